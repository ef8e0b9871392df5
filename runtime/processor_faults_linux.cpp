#include "runtime/processor_faults.h"

namespace runtime {

void install_fault_handler() {}

void remove_fault_handler() {}

}  // namespace runtime
