/*
 * Maps the operand kind that unpack finds to the public class. Both NaN kinds share one class,
 * while finite values are split by their denormal flag.
 */
#include "runtime/soft_extended.h"
#include "runtime/soft_operand.h"

namespace runtime {

SoftClass classify(SoftExtended x) {
  const Operand o = unpack(x);
  switch (o.kind) {
    case OperandKind::zero:
      return SoftClass::zero;
    case OperandKind::finite:
      return o.denormal ? SoftClass::denormal : SoftClass::normal;
    case OperandKind::infinity:
      return SoftClass::infinity;
    case OperandKind::quiet_nan:
    case OperandKind::signaling_nan:
      return SoftClass::nan;
    case OperandKind::unsupported:
      // Shares the return below the switch.
      break;
  }
  return SoftClass::unsupported;
}

}  // namespace runtime
