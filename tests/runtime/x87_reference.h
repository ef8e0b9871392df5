#pragma once
// The x87 unit of this machine as the oracle for the software extended arithmetic. Each
// function loads its operands from memory, runs the one instruction under test, stores
// the result to memory and reads the six exception flags that the instruction raised.
// Requires an X87MaskedScope, so that no exception traps.
#include <cstdint>

#include "runtime/soft_exceptions.h"
#include "runtime/soft_extended.h"

namespace x87 {

using runtime::SoftExceptions;
using runtime::SoftExtended;

// Masks every exception, keeps 64-bit precision and rounding to nearest, and puts the
// control word of the thread back when it ends.
class X87MaskedScope {
 public:
  X87MaskedScope();
  ~X87MaskedScope();
  X87MaskedScope(const X87MaskedScope&) = delete;
  X87MaskedScope& operator=(const X87MaskedScope&) = delete;

 private:
  std::uint16_t saved_control_;
};

template <typename T>
struct Result {
  T value;
  SoftExceptions flags;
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
Result<std::int64_t> store_int64(SoftExtended a);               // fistp m64

// The outcome of comparing a with b.
enum class Order : std::uint8_t { less, equal, greater, unordered };
Result<Order> compare_quiet(SoftExtended a, SoftExtended b);      // fucomi
Result<Order> compare_signaling(SoftExtended a, SoftExtended b);  // fcomi

// fxam: the class in C3, C2, C0 and the sign in C1, as the status word holds them.
std::uint16_t examine(SoftExtended a);

}  // namespace x87
