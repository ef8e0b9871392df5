// The entry point of a program linked without a C library, on 32-bit x86. GCC compiles
// for a stack 16-byte aligned at every call; the i386 ABI promises only 4 bytes at the
// entry, so the entry aligns the stack itself, then pushes the kernel's stack (the argument
// count and the arguments) as start_program's argument and calls it.
asm(R"(
  .text
  .global _start
  .type _start, @function
_start:
  xorl %ebp, %ebp
  movl %esp, %eax
  andl $-16, %esp
  subl $12, %esp
  pushl %eax
  call start_program
  hlt
  .size _start, . - _start
)");
