#include "tests/softfloat/x87_reference.h"

#include "tests/support/x87_control.h"

namespace x87 {

namespace {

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

Order order_of(bool below, bool zero, bool parity) {
  if (parity) return Order::unordered;
  if (zero) return Order::equal;
  return below ? Order::less : Order::greater;
}

}  // namespace

X87_BINARY(add, "fadd")
X87_BINARY(subtract, "fsub")
X87_BINARY(multiply, "fmul")
X87_BINARY(divide, "fdiv")
X87_UNARY(sqrt, "fsqrt")
X87_UNARY(round_to_integer, "frndint")

Result<SoftExtended> load_int32(std::int32_t i) {
  SoftExtended r = SoftExtended::from_bits(false, 0, 0);
  std::uint16_t status = 0;
  asm volatile("fnclex\n\tfildl %[i]\n\tfstpt %[r]\n\tfnstsw %[status]"
               : [r] "=m"(r), [status] "=m"(status)
               : [i] "m"(i)
               : "st");
  return {r, flags_of(status)};
}

Result<SoftExtended> load_double(std::uint64_t bits) {
  SoftExtended r = SoftExtended::from_bits(false, 0, 0);
  std::uint16_t status = 0;
  asm volatile("fnclex\n\tfldl %[d]\n\tfstpt %[r]\n\tfnstsw %[status]"
               : [r] "=m"(r), [status] "=m"(status)
               : [d] "m"(bits)
               : "st");
  return {r, flags_of(status)};
}

Result<std::uint64_t> store_double(SoftExtended a) {
  std::uint64_t bits = 0;
  std::uint16_t status = 0;
  asm volatile("fnclex\n\tfldt %[a]\n\tfstpl %[d]\n\tfnstsw %[status]"
               : [d] "=m"(bits), [status] "=m"(status)
               : [a] "m"(a)
               : "st");
  return {bits, flags_of(status)};
}

Result<Order> compare_quiet(SoftExtended a, SoftExtended b) {
  bool below = false;
  bool zero = false;
  bool parity = false;
  std::uint16_t status = 0;
  asm volatile(
      "fnclex\n\tfldt %[b]\n\tfldt %[a]\n\tfucomip %%st(1), %%st\n\t"
      "fstp %%st(0)\n\tfnstsw %[status]"
      : "=@ccb"(below), "=@ccz"(zero), "=@ccp"(parity), [status] "=m"(status)
      : [a] "m"(a), [b] "m"(b)
      : "st", "st(1)");
  return {order_of(below, zero, parity), flags_of(status)};
}

Result<Order> compare_signaling(SoftExtended a, SoftExtended b) {
  bool below = false;
  bool zero = false;
  bool parity = false;
  std::uint16_t status = 0;
  asm volatile(
      "fnclex\n\tfldt %[b]\n\tfldt %[a]\n\tfcomip %%st(1), %%st\n\t"
      "fstp %%st(0)\n\tfnstsw %[status]"
      : "=@ccb"(below), "=@ccz"(zero), "=@ccp"(parity), [status] "=m"(status)
      : [a] "m"(a), [b] "m"(b)
      : "st", "st(1)");
  return {order_of(below, zero, parity), flags_of(status)};
}

}  // namespace x87
