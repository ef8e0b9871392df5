#pragma once
// The run-time error number of each processor fault.
#include <cstdint>

#include "platform/fault_codes.h"

namespace runtime {

// The run-time error number of a fault; every code not in the table gives 255. The number
// is final: it does not pass through the table of error kinds.
std::uint8_t map_fault_to_run_error(platform::FaultCode code);

}  // namespace runtime
