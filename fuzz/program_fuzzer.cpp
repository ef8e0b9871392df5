// The whole program, in process on the in-memory OS, on arbitrary "input.txt" bytes. It
// either writes exactly one well-formed line and ends with 0 and nothing on standard
// output, or ends with one well-formed run-time error line and its number, or stops at an
// invalid floating-point operation before "output.txt" is touched. Which of these it is
// must agree with the plain reading of input_model.h: 106 exactly when a value is no
// valid number.
//
// The processor fault is caught here rather than by the run-time's handler, which would
// end the fuzzer's own process: the harness loads the run's control word around the run
// and turns the fault into a jump back. The software extended arithmetic traps the same
// fault, and its handler jumps back too.
#include <setjmp.h>
#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/input_model.h"
#include "fuzz/run_faults.h"
#include "program/triangle_area.h"
#include "runtime/fault_table.h"
#include "runtime/finalization.h"
#include "runtime/io_status.h"
#include "runtime/run_state.h"
#include "runtime/run_error.h"
#include "runtime/soft_faults.h"
#include "runtime/startup.h"
#include "tests/support/fake_os.h"
#include "textio/text_channel.h"

namespace {

using test_support::as_text;
using test_support::CallKind;

constexpr std::uint8_t INVALID_OPERATION = 207;

sigjmp_buf fault_return;
volatile std::uint8_t fault_number = 0;

void on_floating_point_fault(int, siginfo_t* info, void*) {
  fault_number = info->si_code == FPE_FLTINV ? INVALID_OPERATION : 0;
  siglongjmp(fault_return, 1);
}

void on_software_fault(softfloat::ExceptionFlags trapped, const void*) {
  fault_number = runtime::map_fault_to_run_error(runtime::fault_of_flags(trapped));
  siglongjmp(fault_return, 1);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Spaces up to a field of 8, an optional '-', digits, '.', two decimals, CR LF.
bool is_area_line(const std::string& line) {
  if (line.size() < 10 || line.size() > 14 || line.compare(line.size() - 2, 2, "\r\n") != 0) {
    return false;
  }
  const std::string field = line.substr(0, line.size() - 2);
  const std::size_t body_start = field.find_first_not_of(' ');
  if (body_start == std::string::npos) return false;
  const std::string body = field.substr(body_start);
  if (field.size() != (body.size() < 8 ? 8 : body.size())) return false;
  std::size_t i = body[0] == '-' ? 1 : 0;
  const std::size_t point = body.size() - 3;
  if (point <= i || body[point] != '.') return false;
  for (; i < body.size(); ++i) {
    if (i != point && !is_digit(body[i])) return false;
  }
  return true;
}

bool is_error_line(const std::string& out, std::uint32_t number) {
  if (out.size() != 31 || out.compare(0, 14, "Runtime error ") != 0 ||
      out.compare(17, 4, " at ") != 0 || out.compare(29, 2, "\r\n") != 0) {
    return false;
  }
  std::string shown = std::to_string(number);
  shown.insert(0, 3 - shown.size(), ' ');
  if (out.compare(14, 3, shown) != 0) return false;
  const std::string location = out.substr(21, 8);
  return location.find_first_not_of("0123456789ABCDEF") == std::string::npos &&
         location != "00000000";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  struct sigaction action {};
  action.sa_sigaction = on_floating_point_fault;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::ModelReading expected = fuzz::model_reading(data, size);

  test_support::FakeOs os;
  os.files["input.txt"].bytes.assign(data, data + size);
  runtime::reset_run_state();
  fault_number = 0;

  // Set between sigsetjmp and a possible jump back: volatile keeps them in memory.
  volatile bool ended = false;
  volatile std::uint32_t status = 0;
  if (sigsetjmp(fault_return, 1) == 0) {
    fuzz::enable_run_faults(on_software_fault);
    textio::start_up();
    try {
      runtime::run_program(program::run_statements);
    } catch (const test_support::ProcessExit& exit) {
      ended = true;
      status = exit.status;
    }
  }
  fuzz::disable_run_faults();
  if (!ended) runtime::run_finalization_steps();  // the jump skipped shut_down

  const std::string out = as_text(os.standard_files[1].bytes);
  const auto output = os.files.find("output.txt");
  FUZZ_CHECK(os.standard_files[2].bytes.empty());
  if (!ended) {
    // A square root of a negative sum or Heron product, before "output.txt" is touched.
    FUZZ_CHECK(fault_number == INVALID_OPERATION);
    FUZZ_CHECK(!expected.failed && expected.values.size() == fuzz::VALUE_COUNT);
    FUZZ_CHECK(output == os.files.end());
    FUZZ_CHECK(os.calls_of(CallKind::create_or_empty).empty());
    return 0;
  }
  if (expected.failed) {
    FUZZ_CHECK(status == textio::INVALID_NUMBER);
    FUZZ_CHECK(is_error_line(out, status));
    FUZZ_CHECK(output == os.files.end());
    return 0;
  }
  FUZZ_CHECK(status == 0);
  FUZZ_CHECK(out.empty());
  FUZZ_CHECK(output != os.files.end() && is_area_line(as_text(output->second.bytes)));
  // The line reaches the file in one write, after the input was closed.
  const auto writes = os.calls_of(CallKind::write);
  FUZZ_CHECK(writes.size() == 1 && writes[0].size == output->second.bytes.size());
  return 0;
}
