// The software arithmetic's exception flags as faults: the flags a control word traps,
// and the run-time error number that the trapped flags of one operation end the run with,
// through the fault table of the x87 unit's faults.
#include "runtime/soft_faults.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/fault_table.h"

namespace {

using softfloat::ExceptionFlags;
using softfloat::FLAG_DENORMAL;
using softfloat::FLAG_DIVIDE_BY_ZERO;
using softfloat::FLAG_INEXACT;
using softfloat::FLAG_INVALID;
using softfloat::FLAG_OVERFLOW;
using softfloat::FLAG_UNDERFLOW;

struct UnmaskedCase {
  std::uint16_t control_word;
  ExceptionFlags unmasked;
};

constexpr UnmaskedCase UNMASKED_CASES[] = {
    {0x1332, FLAG_INVALID | FLAG_DIVIDE_BY_ZERO | FLAG_OVERFLOW},  // the run's word
    {0x133F, 0},
    {0x037F, 0},  // a process's own word
    {0x1300, softfloat::ALL_FLAGS},
    {0xFFC0, softfloat::ALL_FLAGS},  // only bits 0 to 5 are masks
    {0x003E, FLAG_INVALID},
    {0x001F, FLAG_INEXACT},
    {0x002D, FLAG_DENORMAL | FLAG_UNDERFLOW},
};

TEST(SoftFaults, ControlWordUnmasksTheFlagsOfItsClearMaskBits) {
  for (const UnmaskedCase& c : UNMASKED_CASES) {
    SCOPED_TRACE(testing::Message() << "control word 0x" << std::hex << c.control_word);
    EXPECT_EQ(runtime::unmasked_flags(c.control_word), c.unmasked);
  }
}

struct TrappedCase {
  const char* name;
  ExceptionFlags trapped;
  platform::FaultCode fault;
  std::uint8_t number;
};

// Where one operation raises several, the x87 unit's order decides.
constexpr TrappedCase TRAPPED_CASES[] = {
    {"invalid", FLAG_INVALID, platform::STATUS_FLOAT_INVALID_OPERATION, 207},
    {"division by zero", FLAG_DIVIDE_BY_ZERO, platform::STATUS_FLOAT_DIVIDE_BY_ZERO, 200},
    {"overflow", FLAG_OVERFLOW, platform::STATUS_FLOAT_OVERFLOW, 205},
    {"underflow", FLAG_UNDERFLOW, platform::STATUS_FLOAT_UNDERFLOW, 206},
    {"denormal", FLAG_DENORMAL, platform::STATUS_FLOAT_DENORMAL_OPERAND, 206},
    {"inexact", FLAG_INEXACT, platform::STATUS_FLOAT_INEXACT_RESULT, 207},
    {"overflow, inexact", FLAG_OVERFLOW | FLAG_INEXACT, platform::STATUS_FLOAT_OVERFLOW, 205},
    {"underflow, inexact", FLAG_UNDERFLOW | FLAG_INEXACT, platform::STATUS_FLOAT_UNDERFLOW, 206},
    {"invalid, denormal", FLAG_INVALID | FLAG_DENORMAL, platform::STATUS_FLOAT_INVALID_OPERATION,
     207},
    {"denormal, division by zero", FLAG_DENORMAL | FLAG_DIVIDE_BY_ZERO,
     platform::STATUS_FLOAT_DENORMAL_OPERAND, 206},
    {"division by zero, overflow", FLAG_DIVIDE_BY_ZERO | FLAG_OVERFLOW,
     platform::STATUS_FLOAT_DIVIDE_BY_ZERO, 200},
    {"none", 0, platform::UNLISTED_FAULT, 255},
};

TEST(SoftFaults, TrappedFlagsGiveTheFirstFaultAndItsNumber) {
  for (const TrappedCase& c : TRAPPED_CASES) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runtime::fault_of_flags(c.trapped), c.fault);
    EXPECT_EQ(runtime::map_fault_to_run_error(runtime::fault_of_flags(c.trapped)), c.number);
  }
}

}  // namespace
