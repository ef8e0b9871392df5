#include "softfloat/operand.h"
#include "softfloat/soft_extended.h"

namespace softfloat {

namespace {

// -1, 0 or 1 for the ordered magnitudes of two operands that are zero, finite or infinite.
int compare_magnitudes(const Operand& x, const Operand& y) {
  auto rank = [](const Operand& o) {
    return o.kind == OperandKind::zero ? 0 : o.kind == OperandKind::finite ? 1 : 2;
  };
  if (rank(x) != rank(y)) return rank(x) < rank(y) ? -1 : 1;
  if (x.kind != OperandKind::finite) return 0;
  if (x.exponent != y.exponent) return x.exponent < y.exponent ? -1 : 1;
  if (x.significand != y.significand) return x.significand < y.significand ? -1 : 1;
  return 0;
}

// Neither operand a NaN or unsupported. Zeros are equal whatever their signs.
SoftOrder compare_values(const Operand& x, const Operand& y) {
  const bool x_zero = x.kind == OperandKind::zero;
  const bool y_zero = y.kind == OperandKind::zero;
  if (x_zero && y_zero) return SoftOrder::equal;
  const bool x_negative = x.negative && !x_zero;
  const bool y_negative = y.negative && !y_zero;
  if (x_negative != y_negative) return x_negative ? SoftOrder::less : SoftOrder::greater;
  int c = compare_magnitudes(x, y);
  if (x_negative) c = -c;
  return c < 0 ? SoftOrder::less : c > 0 ? SoftOrder::greater : SoftOrder::equal;
}

// A quiet comparison is invalid only for a signaling NaN or an unsupported encoding; a
// signaling one for every NaN as well.
SoftOrder compare(SoftExtended a, SoftExtended b, bool signaling, const void* operation) {
  const Operand x = unpack(a);
  const Operand y = unpack(b);
  ExceptionFlags raised = 0;
  SoftOrder order = SoftOrder::unordered;
  auto invalid_kind = [signaling](OperandKind k) {
    return k == OperandKind::unsupported || k == OperandKind::signaling_nan ||
           (signaling && k == OperandKind::quiet_nan);
  };
  if (invalid_kind(x.kind) || invalid_kind(y.kind)) {
    raised |= FLAG_INVALID;
  } else if (!is_nan_kind(x.kind) && !is_nan_kind(y.kind)) {
    raised |= denormal_flags(x, y);
    order = compare_values(x, y);
  }
  raise_flags(raised, operation);
  return order;
}

}  // namespace

SoftOrder compare_quiet(SoftExtended a, SoftExtended b) {
  return compare(a, b, false, __builtin_return_address(0));
}

SoftOrder compare_signaling(SoftExtended a, SoftExtended b) {
  return compare(a, b, true, __builtin_return_address(0));
}

}  // namespace softfloat
