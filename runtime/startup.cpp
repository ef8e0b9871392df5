#include "runtime/startup.h"

#include "runtime/fpu_environment.h"
#include "runtime/processor_faults.h"
#include "runtime/run_error.h"

namespace runtime {

void start_up() {
  install_fault_handler();
  start_fpu_environment();
}

void run_program(void (*statements)()) {
  run_guarded(statements);
  shut_down();
}

}  // namespace runtime
