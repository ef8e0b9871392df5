/*
 * Finds a fault code by linear search in a constant table and returns the number beside it.
 * Several codes may share a number, as both divide-by-zero codes share 200.
 */
#include "runtime/fault_table.h"

namespace runtime {

namespace {

using platform::FaultCode;

struct FaultNumber {
  FaultCode code;
  std::uint8_t number;
};

// One row per code: the search stops at the first match, so a second row for the same code would
// have no effect.
constexpr FaultNumber FAULT_NUMBERS[] = {
    {platform::STATUS_INTEGER_DIVIDE_BY_ZERO, 200}, {platform::STATUS_FLOAT_DIVIDE_BY_ZERO, 200},
    {platform::STATUS_ARRAY_BOUNDS_EXCEEDED, 201},  {platform::STATUS_STACK_OVERFLOW, 202},
    {platform::STATUS_FLOAT_OVERFLOW, 205},         {platform::STATUS_FLOAT_UNDERFLOW, 206},
    {platform::STATUS_FLOAT_DENORMAL_OPERAND, 206}, {platform::STATUS_FLOAT_INVALID_OPERATION, 207},
    {platform::STATUS_FLOAT_INEXACT_RESULT, 207},   {platform::STATUS_FLOAT_STACK_CHECK, 207},
    {platform::STATUS_INTEGER_OVERFLOW, 215},       {platform::STATUS_ACCESS_VIOLATION, 216},
    {platform::STATUS_CONTROL_C_EXIT, 217},         {platform::STATUS_PRIVILEGED_INSTRUCTION, 218},
};

// No row uses 255, so it stays distinct from every listed fault.
constexpr std::uint8_t UNLISTED_FAULT_NUMBER = 255;

}  // namespace

std::uint8_t map_fault_to_run_error(FaultCode code) {
  for (const FaultNumber& entry : FAULT_NUMBERS) {
    if (entry.code == code) return entry.number;
  }
  return UNLISTED_FAULT_NUMBER;
}

}  // namespace runtime
