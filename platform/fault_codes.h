#pragma once
// Processor faults by the exception codes of the original platform. A platform whose
// faults arrive in another form maps them onto these codes by their meaning; on the
// original platform they are the platform's own codes.
#include <cstdint>

namespace platform {

using FaultCode = std::uint32_t;

constexpr FaultCode STATUS_ACCESS_VIOLATION = 0xC0000005;
constexpr FaultCode STATUS_ARRAY_BOUNDS_EXCEEDED = 0xC000008C;
constexpr FaultCode STATUS_FLOAT_DENORMAL_OPERAND = 0xC000008D;
constexpr FaultCode STATUS_FLOAT_DIVIDE_BY_ZERO = 0xC000008E;
constexpr FaultCode STATUS_FLOAT_INEXACT_RESULT = 0xC000008F;
constexpr FaultCode STATUS_FLOAT_INVALID_OPERATION = 0xC0000090;
constexpr FaultCode STATUS_FLOAT_OVERFLOW = 0xC0000091;
constexpr FaultCode STATUS_FLOAT_STACK_CHECK = 0xC0000092;
constexpr FaultCode STATUS_FLOAT_UNDERFLOW = 0xC0000093;
constexpr FaultCode STATUS_INTEGER_DIVIDE_BY_ZERO = 0xC0000094;
constexpr FaultCode STATUS_INTEGER_OVERFLOW = 0xC0000095;
constexpr FaultCode STATUS_PRIVILEGED_INSTRUCTION = 0xC0000096;
constexpr FaultCode STATUS_STACK_OVERFLOW = 0xC00000FD;
constexpr FaultCode STATUS_CONTROL_C_EXIT = 0xC000013A;

// Stands for a report that is none of the faults above.
constexpr FaultCode UNLISTED_FAULT = 0;

}  // namespace platform
