#ifndef TESSEL_PLATFORM_TEXT_LOCALE_H
#define TESSEL_PLATFORM_TEXT_LOCALE_H

namespace tessel {

// Takes the character type locale from the environment (LC_ALL, LC_CTYPE,
// LANG) and says whether text there is UTF-8. Called once at start.
bool adopt_text_locale();

}  // namespace tessel

#endif
