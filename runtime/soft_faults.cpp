/*
 * One table ties each arithmetic flag to its control-word mask bit and its fault code, and both
 * functions scan it from the top.
 */
#include "runtime/soft_faults.h"

namespace runtime {

namespace {

struct FlagFault {
  softfloat::ExceptionFlags flag;
  std::uint16_t mask;  // its mask bit in the control word
  platform::FaultCode fault;
};

// In the order of fault_of_flags.
constexpr FlagFault FLAG_FAULTS[] = {
    {softfloat::FLAG_INVALID, 0x01, platform::STATUS_FLOAT_INVALID_OPERATION},
    {softfloat::FLAG_DENORMAL, 0x02, platform::STATUS_FLOAT_DENORMAL_OPERAND},
    {softfloat::FLAG_DIVIDE_BY_ZERO, 0x04, platform::STATUS_FLOAT_DIVIDE_BY_ZERO},
    {softfloat::FLAG_OVERFLOW, 0x08, platform::STATUS_FLOAT_OVERFLOW},
    {softfloat::FLAG_UNDERFLOW, 0x10, platform::STATUS_FLOAT_UNDERFLOW},
    {softfloat::FLAG_INEXACT, 0x20, platform::STATUS_FLOAT_INEXACT_RESULT},
};

}  // namespace

softfloat::ExceptionFlags unmasked_flags(std::uint16_t control_word) {
  softfloat::ExceptionFlags unmasked = 0;
  for (const FlagFault& row : FLAG_FAULTS) {
    // A set mask bit suppresses the fault, so 0x3E leaves only invalid operation unmasked.
    if ((control_word & row.mask) == 0) unmasked |= row.flag;
  }
  return unmasked;
}

platform::FaultCode fault_of_flags(softfloat::ExceptionFlags trapped) {
  for (const FlagFault& row : FLAG_FAULTS) {
    // The first matching row wins, so row order is priority: overflow together with inexact gives
    // the overflow fault.
    if ((trapped & row.flag) != 0) return row.fault;
  }
  return platform::UNLISTED_FAULT;
}

}  // namespace runtime
