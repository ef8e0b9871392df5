/*
 * Walks a zero-terminated UTF-16 command line by a cursor that the caller holds, and turns UTF-16
 * text into UTF-8. The position from skip_program_name is the first cursor for
 * split_next_argument, and each call leaves the cursor where the next one resumes. Nothing is kept
 * between calls but that cursor.
 */
#include "platform/windows/command_line.h"

namespace platform {

namespace {

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

// Appends one unit, dropping those beyond the buffer: a Windows command line is at most
// 32767 units, so a buffer of that size never drops one.
void put(char16_t c, char16_t* out, std::uint32_t capacity, std::uint32_t* length) {
  // The last unit stays free, so the terminating 0 still fits after an argument that was cut
  // short.
  if (*length + 1 < capacity) out[(*length)++] = c;
}

}  // namespace

const char16_t* skip_program_name(const char16_t* line) {
  bool quoted = false;
  for (; *line != u'\0'; ++line) {
    if (*line == u'"') {
      quoted = !quoted;
    } else if (!quoted && is_blank(*line)) {
      break;
    }
  }
  return line;
}

bool split_next_argument(const char16_t** cursor, char16_t* out, std::uint32_t capacity,
                         std::uint32_t* length) {
  const char16_t* p = *cursor;
  while (is_blank(*p)) ++p;
  *length = 0;
  if (*p == u'\0') {
    *cursor = p;
    // Only the end of the line gives false: an empty quoted argument gives true with length 0.
    return false;
  }
  bool quoted = false;
  for (;;) {
    std::uint32_t backslashes = 0;
    while (*p == u'\\') {
      ++p;
      ++backslashes;
    }
    bool literal = true;
    if (*p == u'"') {
      // Three backslashes and a quote: the count is odd, so literal stays true, 3 / 2 puts one
      // backslash, then the quote itself is put.
      if (backslashes % 2 == 0) {
        if (quoted && p[1] == u'"') {
          ++p;  // "" inside quotes: one literal double quote
        } else {
          literal = false;
          quoted = !quoted;
        }
      }
      backslashes /= 2;
    }
    for (; backslashes > 0; --backslashes) put(u'\\', out, capacity, length);
    // Tested after the backslashes are put, so those that end an argument are kept.
    if (*p == u'\0' || (!quoted && is_blank(*p))) break;
    if (literal) put(*p, out, capacity, length);
    ++p;
  }
  out[*length] = u'\0';
  *cursor = p;
  return true;
}

std::uint32_t encode_utf8(const char16_t* text, std::uint32_t length, std::uint8_t* out) {
  std::uint32_t written = 0;
  for (std::uint32_t i = 0; i < length; ++i) {
    std::uint32_t code = text[i];
    const bool high = code >= 0xD800 && code <= 0xDBFF;
    const bool low = code >= 0xDC00 && code <= 0xDFFF;
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80. A pair takes
    // four bytes for two units, so three bytes a unit is the most needed.
    if (high && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (high || low) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      out[written++] = static_cast<std::uint8_t>(code);
    } else if (code < 0x800) {
      out[written++] = static_cast<std::uint8_t>(0xC0 | (code >> 6));
      out[written++] = static_cast<std::uint8_t>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out[written++] = static_cast<std::uint8_t>(0xE0 | (code >> 12));
      out[written++] = static_cast<std::uint8_t>(0x80 | ((code >> 6) & 0x3F));
      out[written++] = static_cast<std::uint8_t>(0x80 | (code & 0x3F));
    } else {
      out[written++] = static_cast<std::uint8_t>(0xF0 | (code >> 18));
      out[written++] = static_cast<std::uint8_t>(0x80 | ((code >> 12) & 0x3F));
      out[written++] = static_cast<std::uint8_t>(0x80 | ((code >> 6) & 0x3F));
      out[written++] = static_cast<std::uint8_t>(0x80 | (code & 0x3F));
    }
  }
  return written;
}

}  // namespace platform
