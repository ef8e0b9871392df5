// The exceptions of the software extended arithmetic end the run as the x87 unit's faults
// do: the same fault codes, the same table of numbers, located at the faulting operation.
#include "runtime/extended_soft.h"

#include "runtime/code_location.h"
#include "runtime/fault_table.h"
#include "runtime/fpu_environment.h"
#include "runtime/processor_faults.h"
#include "runtime/soft_faults.h"

namespace runtime {

namespace {

void take_fault(softfloat::ExceptionFlags trapped, const void* operation) {
  end_with_arithmetic_fault(map_fault_to_run_error(fault_of_flags(trapped)),
                            code_location(operation));
}

}  // namespace

void start_extended_arithmetic() {
  softfloat::set_traps({unmasked_flags(fpu_control_word()), take_fault});
}

}  // namespace runtime
