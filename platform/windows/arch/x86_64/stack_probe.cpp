// The stack probe that the compiler calls in the prologue of a function whose frame is a
// page or more (___chkstk_ms, with the frame's size in %rax): it touches each page of the
// new frame from the top down, so that the guard page below the committed stack moves
// down page by page. It keeps every register but the flags.
//
// The compiler's library has the same routine without unwind information. A stack
// overflow faults inside it, and the system's dispatch, finding no function-table entry
// there, would take its frame for a leaf's and read the saved %rax as the return address:
// this one's entry says that it pushed %rcx and %rax, so the walk goes on to its caller.
// It is linked in place of the library's (platform/windows/arch/x86_64/CMakeLists.txt).
asm("  .text\n"
    "  .globl ___chkstk_ms\n"
    "  .def ___chkstk_ms; .scl 2; .type 32; .endef\n"
    "  .seh_proc ___chkstk_ms\n"
    "___chkstk_ms:\n"
    "  pushq %rcx\n"
    "  .seh_pushreg %rcx\n"
    "  pushq %rax\n"
    "  .seh_pushreg %rax\n"
    "  .seh_endprologue\n"
    // %rcx: the caller's stack pointer before the call; the new frame ends %rax below it.
    "  leaq 24(%rsp), %rcx\n"
    "1:\n"
    "  cmpq $0x1000, %rax\n"
    "  jb 2f\n"
    "  subq $0x1000, %rcx\n"
    "  orq $0, (%rcx)\n"
    "  subq $0x1000, %rax\n"
    "  jmp 1b\n"
    "2:\n"
    "  subq %rax, %rcx\n"
    "  orq $0, (%rcx)\n"
    "  popq %rax\n"
    "  popq %rcx\n"
    "  ret\n"
    "  .seh_endproc\n");
