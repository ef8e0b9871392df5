/*
 * Starts the run-time in order, then runs the program; shut_down must not return, as run_program
 * is noreturn.
 */
#include "runtime/startup.h"

#include "runtime/fpu_environment.h"
#include "runtime/processor_faults.h"
#include "runtime/run_error.h"

namespace runtime {

void start_up(LayerStartUp start_layers) {
  install_fault_handler();
  start_fpu_environment();
  start_layers();
}

void run_program(void (*statements)()) {
  run_guarded(statements);
  shut_down();
}

}  // namespace runtime
