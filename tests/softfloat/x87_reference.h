#pragma once
// The x87 unit of this machine as the oracle for the software extended arithmetic. Each
// function loads its operands from memory, runs the one instruction under test, stores
// the result to memory and reads the six exception flags that the instruction raised.
// Requires the unit under x87_control::ALL_MASKED, so that no exception traps.
#include <cstdint>

#include "softfloat/exception_flags.h"
#include "softfloat/soft_extended.h"

namespace x87 {

using softfloat::ExceptionFlags;
using softfloat::SoftExtended;

template <typename T>
struct Result {
  T value;
  ExceptionFlags flags;  // at the same bits as the unit's status word
};

Result<SoftExtended> add(SoftExtended a, SoftExtended b);       // fadd
Result<SoftExtended> subtract(SoftExtended a, SoftExtended b);  // fsub: a - b
Result<SoftExtended> multiply(SoftExtended a, SoftExtended b);  // fmul
Result<SoftExtended> divide(SoftExtended a, SoftExtended b);    // fdiv: a / b
Result<SoftExtended> sqrt(SoftExtended a);                      // fsqrt
Result<SoftExtended> round_to_integer(SoftExtended a);          // frndint
Result<SoftExtended> load_int32(std::int32_t i);                // fild m32
Result<SoftExtended> load_double(std::uint64_t bits);           // fld m64
Result<std::uint64_t> store_double(SoftExtended a);             // fstp m64: the bits

// The outcome of comparing a with b.
enum class Order : std::uint8_t { less, equal, greater, unordered };
Result<Order> compare_quiet(SoftExtended a, SoftExtended b);      // fucomi
Result<Order> compare_signaling(SoftExtended a, SoftExtended b);  // fcomi

}  // namespace x87
