// The faults of the software extended arithmetic end the run as the x87 unit's do,
// located at the faulting operation.
#include "runtime/code_location.h"
#include "runtime/extended.h"
#include "runtime/processor_faults.h"
#include "runtime/soft_exceptions.h"

namespace runtime {

namespace {

void take_fault(std::uint8_t number, const void* operation) {
  end_with_arithmetic_fault(number, code_location(operation));
}

}  // namespace

void start_extended_arithmetic() { soft_extended_fault_hook = take_fault; }

}  // namespace runtime
