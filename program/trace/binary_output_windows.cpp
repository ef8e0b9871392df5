// On Windows the C run-time writes standard output in text mode, a line feed as CR LF.
// The trace's bytes are the same on every system: its standard output is put into
// binary mode before main runs.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

[[maybe_unused]] const int binary_standard_output = _setmode(_fileno(stdout), _O_BINARY);

}  // namespace
