#pragma once
// An entry point on x86-64 whose frame holds the fault handler: its unwind information
// names take_exception as the handler of its frame, which lasts for the whole run and lies
// outside every other, and gives as the handler's data where the frame goes on once the
// stack is unwound to it: a call of hand_over_fault. The entry point sets
// entry_gave_handler_frame, then calls `body`, which does not return.
//
// After the unwind the frames inside the entry point's are gone for the system, but their
// memory still holds them, and the run-time may go back into them (the frame of the
// statements, or of the loop over many directories, whose next fault must find its way
// out through them to this handler again). So hand_over_fault runs below the stack
// pointer of the fault, fault_stack_pointer, where nothing lives; after a stack overflow,
// which leaves no room there, it runs on top of the entry point's frame.
//
// The system calls an entry point as any function is called: the stack is 16-byte aligned
// less the return address, and the frame's 40 bytes (32 of them the callee's spill area)
// align it again for the calls it makes.
#define HANDLER_ENTRY(name, body)                     \
  asm("  .text\n"                                     \
      "  .globl " #name "\n"                          \
      "  .def " #name "; .scl 2; .type 32; .endef\n"  \
      "  .seh_proc " #name "\n" #name ":\n"           \
      "  subq $40, %rsp\n"                            \
      "  .seh_stackalloc 40\n"                        \
      "  .seh_endprologue\n"                          \
      "  .seh_handler take_exception, @except\n"      \
      "  .seh_handlerdata\n"                          \
      "  .rva " #name "_after_unwind\n"               \
      "  .text\n"                                     \
      "  movb $1, entry_gave_handler_frame(%rip)\n"   \
      "  call " #body "\n" #name "_after_unwind:\n"   \
      "  movq fault_stack_pointer(%rip), %rax\n"      \
      "  testq %rax, %rax\n"                          \
      "  jz 1f\n"                                     \
      "  andq $-16, %rax\n"                           \
      "  leaq -64(%rax), %rsp\n"                      \
      "1:\n"                                          \
      "  call hand_over_fault\n"                      \
      "  int3\n"                                      \
      "  .seh_endproc\n")

extern "C" bool entry_gave_handler_frame;
// The stack pointer at the fault being handed over; 0 after a stack overflow.
extern "C" unsigned long long fault_stack_pointer;
