#include "runtime/fault_table.h"

namespace runtime {

namespace {

struct FaultNumber {
  FaultCode code;
  std::uint8_t number;
};

constexpr FaultNumber FAULT_NUMBERS[] = {
    {STATUS_INTEGER_DIVIDE_BY_ZERO, 200}, {STATUS_FLOAT_DIVIDE_BY_ZERO, 200},
    {STATUS_ARRAY_BOUNDS_EXCEEDED, 201},  {STATUS_STACK_OVERFLOW, 202},
    {STATUS_FLOAT_OVERFLOW, 205},         {STATUS_FLOAT_UNDERFLOW, 206},
    {STATUS_FLOAT_DENORMAL_OPERAND, 206}, {STATUS_FLOAT_INVALID_OPERATION, 207},
    {STATUS_FLOAT_INEXACT_RESULT, 207},   {STATUS_FLOAT_STACK_CHECK, 207},
    {STATUS_INTEGER_OVERFLOW, 215},       {STATUS_ACCESS_VIOLATION, 216},
    {STATUS_CONTROL_C_EXIT, 217},         {STATUS_PRIVILEGED_INSTRUCTION, 218},
};

constexpr std::uint8_t UNLISTED_FAULT_NUMBER = 255;

}  // namespace

std::uint8_t map_fault_to_run_error(FaultCode code) {
  for (const FaultNumber& entry : FAULT_NUMBERS) {
    if (entry.code == code) return entry.number;
  }
  return UNLISTED_FAULT_NUMBER;
}

}  // namespace runtime
