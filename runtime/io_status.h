#pragma once
#include <cstdint>

namespace runtime {

// The pending I/O error number of the calling thread: 0 while no failure is pending.
// Written only by set_io_status, always with a non-zero number, and never reset.
std::uint32_t io_status();

// Records a failure; the latest one wins.
void set_io_status(std::uint32_t number);

}  // namespace runtime
