// triangle_area: reads six integers from "input.txt" and writes the area of the triangle
// they describe to "output.txt". Reads no arguments; prints nothing unless it fails.
#include "program/triangle_area.h"
#include "runtime/startup.h"
#include "textio/text_channel.h"

int main() {
  runtime::start_up(textio::start_up);
  runtime::run_program(program::run_statements);
}
