#include "runtime/error_message.h"

namespace runtime {

namespace {

constexpr char MESSAGE_TEMPLATE[] = "Runtime error     at 00000000";
static_assert(sizeof(MESSAGE_TEMPLATE) - 1 == ERROR_MESSAGE_LENGTH);

// Zero-based positions of the last digit of each field.
constexpr int NUMBER_LAST_DIGIT = 16;
constexpr int LOCATION_LAST_DIGIT = 28;

}  // namespace

ErrorMessage compose_error_message(std::uint8_t number, std::uint32_t location) {
  ErrorMessage message;
  for (std::uint32_t i = 0; i < ERROR_MESSAGE_LENGTH; ++i) message.text[i] = MESSAGE_TEMPLATE[i];

  // At least one digit each; unwritten positions keep the template's spaces and zeros.
  int position = NUMBER_LAST_DIGIT;
  do {
    message.text[position--] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);

  position = LOCATION_LAST_DIGIT;
  do {
    message.text[position--] = "0123456789ABCDEF"[location & 0xF];
    location >>= 4;
  } while (location != 0);
  return message;
}

}  // namespace runtime
