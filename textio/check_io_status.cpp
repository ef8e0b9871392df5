/*
 * Ends the run if an I/O failure is pending, giving the place this check was called from as the
 * error's location.
 */
#include "runtime/code_location.h"
#include "runtime/io_status.h"
#include "runtime/run_error.h"
#include "textio/text_channel.h"

namespace textio {

void check_io_status() {
  if (runtime::io_status() == 0) return;
  constexpr runtime::ErrorKind PENDING_IO_ERROR = 0;
  runtime::terminate_with_error_kind(PENDING_IO_ERROR,
                                     runtime::code_location(__builtin_return_address(0)));
}

}  // namespace textio
