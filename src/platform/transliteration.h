#ifndef TESSEL_PLATFORM_TRANSLITERATION_H
#define TESSEL_PLATFORM_TRANSLITERATION_H

#include <optional>
#include <string>

namespace tessel {

// The C library's spelling of a character in code page 437 (iconv with
// //TRANSLIT, by the rules of the locale in force): straight quotes for
// curly ones, "-" for a dash, "EUR" for the euro sign.
class Transliteration {
 public:
  Transliteration();
  ~Transliteration();
  Transliteration(const Transliteration&) = delete;
  Transliteration& operator=(const Transliteration&) = delete;

  // The bytes that stand for c; nothing when the library has no spelling
  // for it (or no converter at all). The spelling may be empty: a
  // combining accent or a zero-width character takes no room.
  std::optional<std::string> spell(char32_t c);

 private:
  void* converter_ = nullptr;  // an iconv_t, or nullptr when none could be made
  bool tried_ = false;
};

}  // namespace tessel

#endif
