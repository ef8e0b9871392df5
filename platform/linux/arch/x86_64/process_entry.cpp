// The entry point of a program linked without a C library, on x86-64. The kernel leaves
// the stack 16-byte aligned with argc on top; the call below pushes the return address as
// a normal call would, so start_program sees the usual alignment. start_program takes
// the kernel's stack, the argument count and the arguments, as its argument.
asm(R"(
  .text
  .global _start
  .type _start, @function
_start:
  xor %ebp, %ebp
  mov %rsp, %rdi
  and $-16, %rsp
  call start_program
  hlt
  .size _start, . - _start
)");
