// The platform's handler hands each fault to handle_processor_fault on a stack of its
// own. It resets the floating-point unit, leaves the handler for the frame of
// run_guarded, and the run ends there through terminate_with_run_error. It never returns
// into the faulting code: for most faults that would only run the faulting instruction
// again.
#include "runtime/processor_faults.h"

#include <cstdint>

#include "platform/processor_faults.h"
#include "runtime/code_location.h"
#include "runtime/fault_table.h"
#include "runtime/fpu_environment.h"
#include "runtime/run_error.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace runtime {

namespace {

// The frame of run_guarded, as the compiler's non-local goto keeps it: frame pointer,
// resume address, stack pointer and two words of its own.
void* fault_frame[5];
// Set while that frame is live; a fault takes it once.
volatile bool fault_frame_live = false;
std::uint8_t fault_number = 0;
std::uint32_t fault_location = 0;

[[noreturn]] void enter_fault_frame() {
  fault_frame_live = false;
#if defined(__SANITIZE_ADDRESS__)
  __asan_handle_no_return();  // the frames left behind keep no poisoned stack
#endif
  __builtin_longjmp(fault_frame, 1);
}

}  // namespace

void handle_processor_fault(platform::FaultCode code, const void* instruction) {
  reset_fpu();
  fault_number = map_fault_to_run_error(code);
  fault_location = code_location(instruction);
  if (fault_frame_live) enter_fault_frame();
  terminate_with_run_error(fault_number, fault_location);
}

void install_fault_handler() { platform::install_fault_handler(handle_processor_fault); }

void remove_fault_handler() { platform::remove_fault_handler(); }

void end_with_arithmetic_fault(std::uint8_t number, std::uint32_t location) {
  if (!platform::fault_handler_installed()) {
    platform::raise_unhandled_arithmetic_fault();
    return;
  }
  reset_fpu();
  terminate_with_run_error(number, location);
}

void reset_fault_handling() {
  fault_frame_live = false;
  platform::restore_fault_handling();
}

void run_guarded(void (*statements)()) {
  // The compiler's frame keeps registers only, and costs no system call.
  if (__builtin_setjmp(fault_frame) != 0) terminate_with_run_error(fault_number, fault_location);
  fault_frame_live = true;
  statements();
  fault_frame_live = false;
}

}  // namespace runtime
