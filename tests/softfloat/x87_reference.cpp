/*
 * Runs single x87 instructions through inline assembly and returns each result together with the
 * exception flags it raised. Macros generate the functions, one per shape: two operands, one
 * operand, a move between formats, and a comparison. Each one clears the exception flags, loads
 * its operands, executes the instruction, empties the register stack again and reads the status
 * word. Rounding, precision and masking follow the control word in force, so the caller has to set
 * it beforehand.
 */
#include "tests/softfloat/x87_reference.h"

#include "tests/support/x87_control.h"

namespace x87 {

namespace {

// Drops the rest of the status word, such as the condition codes and the stack top, which would
// otherwise show up as flag differences.
ExceptionFlags flags_of(std::uint16_t status) {
  return static_cast<ExceptionFlags>(status & x87_control::EXCEPTION_FLAGS);
}

// One instruction on st(0) = a and st(1) = b; the result is stored from st(0).
#define X87_BINARY(name, instruction)                         \
  Result<SoftExtended> name(SoftExtended a, SoftExtended b) { \
    SoftExtended r = SoftExtended::from_bits(false, 0, 0);    \
    std::uint16_t status = 0;                                 \
    asm volatile(                                             \
        "fnclex\n\t"                                          \
        "fldt %[b]\n\t"                                       \
        "fldt %[a]\n\t" instruction                           \
        " %%st(1), %%st\n\t"                                  \
        "fstpt %[r]\n\t"                                      \
        "fstp %%st(0)\n\t"                                    \
        "fnstsw %[status]"                                    \
        : [r] "=m"(r), [status] "=m"(status)                  \
        : [a] "m"(a), [b] "m"(b)                              \
        : "st", "st(1)");                                     \
    return {r, flags_of(status)};                             \
  }

// The 80-bit load and store raise no arithmetic exceptions themselves, so the status read at the
// end belongs to the instruction between them. The store pops the only register in use, which
// leaves the stack as it was found.
#define X87_UNARY(name, instruction)                       \
  Result<SoftExtended> name(SoftExtended a) {              \
    SoftExtended r = SoftExtended::from_bits(false, 0, 0); \
    std::uint16_t status = 0;                              \
    asm volatile(                                          \
        "fnclex\n\t"                                       \
        "fldt %[a]\n\t" instruction                        \
        "\n\t"                                             \
        "fstpt %[r]\n\t"                                   \
        "fnstsw %[status]"                                 \
        : [r] "=m"(r), [status] "=m"(status)               \
        : [a] "m"(a)                                       \
        : "st");                                           \
    return {r, flags_of(status)};                          \
  }

// One value loaded and stored again in another format.
#define X87_MOVE(name, To, From, load, store)         \
  Result<To> name(From a) {                           \
    To r{};                                           \
    std::uint16_t status = 0;                         \
    asm volatile("fnclex\n\t" load " %[a]\n\t" store  \
                 " %[r]\n\t"                          \
                 "fnstsw %[status]"                   \
                 : [r] "=m"(r), [status] "=m"(status) \
                 : [a] "m"(a)                         \
                 : "st");                             \
    return {r, flags_of(status)};                     \
  }

// Parity has to be tested first: an unordered comparison sets all three flags, so testing zero
// first would report a NaN as equal. Below means a < b, because a is in st(0) and b in st(1).
Order order_of(bool below, bool zero, bool parity) {
  if (parity) return Order::unordered;
  if (zero) return Order::equal;
  return below ? Order::less : Order::greater;
}

// a compared with b by an instruction that sets the processor's flags.
#define X87_COMPARE(name, instruction)                                                   \
  Result<Order> name(SoftExtended a, SoftExtended b) {                                   \
    bool below = false;                                                                  \
    bool zero = false;                                                                   \
    bool parity = false;                                                                 \
    std::uint16_t status = 0;                                                            \
    asm volatile("fnclex\n\tfldt %[b]\n\tfldt %[a]\n\t" instruction                      \
                 " %%st(1), %%st\n\t"                                                    \
                 "fstp %%st(0)\n\tfnstsw %[status]"                                      \
                 : "=@ccb"(below), "=@ccz"(zero), "=@ccp"(parity), [status] "=m"(status) \
                 : [a] "m"(a), [b] "m"(b)                                                \
                 : "st", "st(1)");                                                       \
    return {order_of(below, zero, parity), flags_of(status)};                            \
  }

}  // namespace

// With a in st(0), fsub gives a - b and fdiv gives a / b. In the moves, either end can raise
// flags: fldl on a denormal or signaling double, fstpl when it rounds to the double format. The
// comparisons differ on quiet NaNs, for which fcomip raises invalid and fucomip does not.
X87_BINARY(add, "fadd")
X87_BINARY(subtract, "fsub")
X87_BINARY(multiply, "fmul")
X87_BINARY(divide, "fdiv")
X87_UNARY(sqrt, "fsqrt")
X87_UNARY(round_to_integer, "frndint")

X87_MOVE(load_int32, SoftExtended, std::int32_t, "fildl", "fstpt")
X87_MOVE(load_double, SoftExtended, std::uint64_t, "fldl", "fstpt")
X87_MOVE(store_double, std::uint64_t, SoftExtended, "fldt", "fstpl")
X87_COMPARE(compare_quiet, "fucomip")
X87_COMPARE(compare_signaling, "fcomip")

}  // namespace x87
