#pragma once
// The x87 control word around a harness's call into the run-time: the run's word, so that
// faults stay enabled as in the run, then the process's own again. One file per processor.
#include <cstdint>

namespace fuzz {

// Clears the pending exception flags and loads `word`. Without an x87 unit it does
// nothing: the software arithmetic has the run's faults built in.
void load_control_word(std::uint16_t word);

}  // namespace fuzz
