#pragma once
// On Linux processor faults arrive as signals. This maps a signal, as the handler sees
// it, onto the fault code of the same meaning.
#include <cstdint>

#include "platform/fault_codes.h"

namespace platform {

struct SignalReport {
  int signal;
  int code;                         // si_code: above 0 when the processor or kernel raised it
  std::uintptr_t fault_address;     // si_addr
  std::uintptr_t stack_pointer;     // of the interrupted code
  const std::uint8_t* instruction;  // the interrupted instruction; read only for a
                                    // general-protection fault, when it was fetched
};

// The fault code of a signal; UNLISTED_FAULT for one that means none of the listed
// faults, and for a fault signal that another process sent.
FaultCode fault_of_signal(const SignalReport& report);

}  // namespace platform
