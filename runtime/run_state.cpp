#include "runtime/run_state.h"

#include "platform/thread_local_storage.h"
#include "runtime/fpu_environment.h"
#include "runtime/io_status.h"
#include "runtime/run_error.h"

namespace runtime {

namespace {

PLATFORM_THREAD_LOCAL std::uint32_t pending_io_status = 0;
std::int32_t run_exit_code = 0;
std::uint32_t run_error_location = 0;
std::uint16_t run_fpu_control = DEFAULT_FPU_CONTROL;

}  // namespace

std::uint32_t io_status() { return pending_io_status; }
void set_io_status(std::uint32_t number) { pending_io_status = number; }

std::int32_t exit_code() { return run_exit_code; }
std::uint32_t error_location() { return run_error_location; }
void record_run_error(std::uint8_t number, std::uint32_t location) {
  run_error_location = location;
  run_exit_code = number;
}
void clear_error_location() { run_error_location = 0; }

std::uint16_t fpu_control_word() { return run_fpu_control; }
void set_fpu_control_word(std::uint16_t word) { run_fpu_control = word; }

void reset_directory_run_state() {
  pending_io_status = 0;
  run_exit_code = 0;
  run_error_location = 0;
}

void reset_run_state() {
  reset_directory_run_state();
  run_fpu_control = DEFAULT_FPU_CONTROL;
}

}  // namespace runtime
