#pragma once
#include <cstdint>

namespace runtime {

constexpr std::uint32_t ERROR_MESSAGE_LENGTH = 29;

// The run-time error line without its line end: "Runtime error NNN at XXXXXXXX", the
// number right-aligned in three columns, the location as eight upper-case hex digits.
struct ErrorMessage {
  char text[ERROR_MESSAGE_LENGTH];
};

ErrorMessage compose_error_message(std::uint8_t number, std::uint32_t location);

}  // namespace runtime
