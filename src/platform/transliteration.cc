/*
 * Converts single characters to code page 437 through one iconv converter, opened on first use,
 * kept for the object's life and closed in the destructor.
 */
#include "platform/transliteration.h"

#include <iconv.h>

namespace tessel {
namespace {

// The value iconv_open returns on failure.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

}  // namespace

Transliteration::Transliteration() = default;

Transliteration::~Transliteration() {
  if (converter_) iconv_close(static_cast<iconv_t>(converter_));
}

std::optional<std::string> Transliteration::spell(char32_t c) {
  // Opened on first use: loading the converter costs more than a run of
  // text that needs none.
  if (!tried_) {
    // Set before opening, so a failed open is not retried on later calls.
    tried_ = true;
    iconv_t cd = iconv_open("CP437//TRANSLIT", "UTF-32LE");
    converter_ = cd == kNoConverter ? nullptr : cd;
  }
  if (!converter_) return std::nullopt;
  iconv_t cd = static_cast<iconv_t>(converter_);
  // Least significant byte first, as UTF-32LE requires.
  char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                static_cast<char>((c >> 16) & 0xFF), static_cast<char>(c >> 24)};
  char out[32];
  char* in_at = in;
  size_t in_left = sizeof in;
  char* out_at = out;
  size_t out_left = sizeof out;
  // Resets the converter's state so nothing left from an earlier character affects this one; the
  // later call with null input writes any bytes still pending.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  size_t done = iconv(cd, &in_at, &in_left, &out_at, &out_left);
  bool flushed = iconv(cd, nullptr, nullptr, &out_at, &out_left) != static_cast<size_t>(-1);
  if (done == static_cast<size_t>(-1) || in_left != 0 || !flushed) return std::nullopt;
  return std::string(out, static_cast<size_t>(out_at - out));
}

}  // namespace tessel
