/*
 * Builds the body of a PDF document information dictionary. text_string writes UTF-8 either as an
 * escaped literal or as hex UTF-16BE, using next_character to decode. pdf_date formats epoch
 * seconds as a UTC PDF date, and info_dictionary joins the producer, title and optional creation
 * date.
 */
#include "render/pdf_info.h"

#include <cstdio>
#include <ctime>

#include "render/version.h"

namespace tessel::render {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The next character of UTF-8 text; a byte that does not start a
// well-formed sequence is taken alone as U+FFFD.
char32_t next_character(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  // Lead bytes 0x80-0xC1 and 0xF5 and up give length 0, since no well-formed sequence starts with
  // them.
  int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
               : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
  if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
    ++at;
    return length == 1 ? lead : kReplacement;
  }
  // Keeps the lead's payload bits: for length 2, 0x7F >> 2 = 0x1F leaves five bits.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so the stray byte is read again as a lead.
      ++at;
      return kReplacement;
    }
    c = c << 6 | (next & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), surrogates and values past
  // U+10FFFF.
  if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
    ++at;
    return kReplacement;
  }
  at += static_cast<std::size_t>(length);
  return c;
}

void append_unit(std::string& to, unsigned unit) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", unit);
  to += hex;
}

}  // namespace

std::string text_string(std::string_view utf8) {
  bool plain = true;
  // Any byte outside space to tilde, including every UTF-8 multibyte byte, forces the hex form.
  for (char c : utf8) plain = plain && c >= ' ' && c <= '~';
  if (plain) {
    std::string literal = "(";
    for (char c : utf8) {
      if (c == '(' || c == ')' || c == '\\') literal += '\\';
      literal += c;
    }
    return literal + ')';
  }
  std::string hex = "<FEFF";
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t c = next_character(utf8, at);
    if (c >= 0x10000) {
      // For example, U+1F600 leaves 0xF600, giving units D83D and DE00.
      c -= 0x10000;
      append_unit(hex, 0xD800 + static_cast<unsigned>(c >> 10));
      append_unit(hex, 0xDC00 + static_cast<unsigned>(c & 0x3FF));
    } else {
      append_unit(hex, static_cast<unsigned>(c));
    }
  }
  return hex + '>';
}

std::optional<std::string> pdf_date(std::int64_t seconds) {
  std::time_t time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  // Also refuses seconds that time_t cannot hold, and keeps %04d at four digits.
  if (static_cast<std::int64_t>(time) != seconds || !gmtime_r(&time, &utc) ||
      utc.tm_year < -1900 || utc.tm_year > 9999 - 1900)
    return std::nullopt;
  char date[32];
  std::snprintf(date, sizeof date, "D:%04d%02d%02d%02d%02d%02dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return date;
}

std::string info_dictionary(const DocumentInfo& info) {
  std::string body = "<< /Producer " + text_string(std::string("tessel-render ") + kVersion) +
                     " /Title " + text_string(info.title);
  if (info.creation_time)
    if (auto date = pdf_date(*info.creation_time)) body += " /CreationDate " + text_string(*date);
  return body + " >>";
}

}  // namespace tessel::render
