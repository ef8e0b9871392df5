#pragma once

namespace trace {

// The text files' start-up, then the report of a failure's step.
void start_layers();

// The statements of triangle_area, the same calls on the same library code, with the
// trace lines of every step; the area's line is kept in memory, not written to a file.
// Returns only when every step succeeded.
void run_traced_statements();

}  // namespace trace
