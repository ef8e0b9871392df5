/*
 * Sends a failed run's line to standard output in one of two ways. With an empty prefix, message
 * and line end go straight to the handle; otherwise a LineWriter gathers the masked prefix, the
 * separator, the message and the line end. Its buffer is one static array, so two writers must not
 * be in use at once.
 */
#include "runtime/error_line.h"

#include "platform/os.h"

namespace runtime {

namespace {

constexpr std::uint8_t LINE_END[] = {'\r', '\n'};
constexpr std::uint8_t NAME_SEPARATOR[] = {':', ' '};

// A line of a directory's failure is gathered here and goes out in one write when it fits.
constexpr std::uint32_t LINE_BUFFER_SIZE = 4096;

class LineWriter {
 public:
  explicit LineWriter(platform::Os& os)
      : os_(os), out_(os.standard_handle(platform::StandardHandle::output)) {}

  void append(std::uint8_t byte) {
    // Flushing before the store keeps the index below 4096. The separator, message and line end
    // take 2 + 29 + 2 = 33 bytes, so a prefix of up to 4063 bytes still leaves in one write.
    if (length_ == LINE_BUFFER_SIZE) flush();
    bytes_[length_++] = byte;
  }
  void append(const std::uint8_t* bytes, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) append(bytes[i]);
  }
  void flush() {
    os_.write(out_, bytes_, length_);
    length_ = 0;
  }

 private:
  platform::Os& os_;
  platform::OsHandle out_;
  std::uint32_t length_ = 0;
  // Static: the ending may run on the fault handler's own small stack.
  static inline std::uint8_t bytes_[LINE_BUFFER_SIZE];
};

const std::uint8_t* bytes_of(const ErrorMessage& message) {
  return reinterpret_cast<const std::uint8_t*>(message.text);
}

}  // namespace

std::uint8_t shown_name_byte(std::uint8_t byte) {
  return byte == '\r' || byte == '\n' ? static_cast<std::uint8_t>('?') : byte;
}

void write_error_line(const MessagePrefix& prefix, const ErrorMessage& message) {
  platform::Os& os = platform::os();
  if (prefix.length == 0) {
    const platform::OsHandle out = os.standard_handle(platform::StandardHandle::output);
    os.write(out, bytes_of(message), ERROR_MESSAGE_LENGTH);
    os.write(out, LINE_END, sizeof LINE_END);
    return;
  }
  LineWriter line(os);
  for (std::uint32_t i = 0; i < prefix.length; ++i) line.append(shown_name_byte(prefix.bytes[i]));
  line.append(NAME_SEPARATOR, sizeof NAME_SEPARATOR);
  line.append(bytes_of(message), ERROR_MESSAGE_LENGTH);
  line.append(LINE_END, sizeof LINE_END);
  // The writer has no destructor that flushes: without this call the gathered tail would be lost.
  line.flush();
}

}  // namespace runtime
