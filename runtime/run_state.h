#pragma once
// The state of one run, in one value: everything that a run reads or changes from its
// start to its end. A run over many directories gives it its initial value at each
// directory in one assignment (begin_run), so that nothing of one directory's run can
// reach the next: there is no list of fields to reset, and none to forget. What belongs to
// the process stays outside it: the control word that start-up chose, the start-up steps,
// the installed fault handler and the directory loop's own place.
//
// The run-time reads and changes it through the functions of io_status.h, run_error.h and
// processor_faults.h; only the ending and the fault path use run_state() itself.
#include <cstdint>

#include "runtime/non_local_frame.h"

namespace runtime {

// Where a run is. The fault handler reads it: a control-C ends a run that is running, and
// is only noted once the run has begun to end.
enum class RunStage : std::uint8_t {
  running,  // from the run's start until it begins to end
  ended,    // it has begun to end (a check failed, a fault was taken, its statements
            // returned), or it has ended and no other has begun
};

// What stands before the message of a failed run: nothing for a run of its own, the
// operand's name in a run over many directories. Asked for only when a message is due.
struct MessagePrefix {
  const std::uint8_t* bytes = nullptr;
  std::uint32_t length = 0;
};
using MessagePrefixSource = MessagePrefix (*)();

struct RunState {
  RunStage stage = RunStage::running;
  // The pending I/O error number; 0 while none is pending. The latest failure wins, and
  // nothing but the run's start sets it back to 0.
  std::uint32_t io_status = 0;
  // The run-time error number once the run ends with one; 0 otherwise.
  std::int32_t exit_code = 0;
  // The location shown in the message; non-zero while a message is due.
  std::uint32_t error_location = 0;
  // The frame of run_guarded, which a fault goes back to while it is live, and the fault
  // carried across that jump.
  NonLocalFrame fault_frame{};
  bool fault_frame_live = false;
  std::uint8_t fault_number = 0;
  std::uint32_t fault_location = 0;
  // Where the end of the run goes on: nullptr ends the process; a run over many
  // directories names the frame of its loop.
  NonLocalFrame* continuation = nullptr;
  MessagePrefixSource message_prefix = nullptr;
  // The exit status that the run ended with, for the loop that goes on after it.
  std::uint32_t end_status = 0;
};

// The state of the running run. A process starts with RunState{}: one run, running.
RunState& run_state();

// Starts a run with `initial` as its whole state. The run is closed to control-C until
// the whole value stands, and running from then on.
void begin_run(const RunState& initial);

// Marks the run as having begun to end: from here on the fault handler starts no ending.
void begin_ending();
// Whether it has, as the fault handler reads it.
bool run_has_begun_to_end();

// Puts the state back as a process starts with it, and the control word back to
// DEFAULT_FPU_CONTROL. Only for tests and fuzz targets that simulate several runs in one
// process; it touches neither channels nor the unit itself.
void reset_run_state();

}  // namespace runtime
