#pragma once
#include <cstdint>

namespace runtime {

// The pending I/O error number of the run: 0 while no failure is pending. Written only
// by set_io_status, always with a non-zero number; only the start of a run (a process, or
// a directory of a run over many) gives it 0 again, with the rest of the run's state.
std::uint32_t io_status();

// Records a failure; the latest one wins.
void set_io_status(std::uint32_t number);

}  // namespace runtime
