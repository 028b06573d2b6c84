#ifndef TESSEL_RENDER_PDF_INFO_H
#define TESSEL_RENDER_PDF_INFO_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessel::render {

// What the PDF's document information says about it. The producer is this
// program and its version; the creation date is given only when the caller
// fixes it, so that the same stream gives the same bytes.
struct DocumentInfo {
  std::string title;                               // UTF-8
  std::optional<std::int64_t> creation_time;       // seconds since 1970, UTC
};

// The body of the information dictionary, << ... >>.
std::string info_dictionary(const DocumentInfo& info);

// A PDF text string: a literal string when the text is printable ASCII,
// otherwise UTF-16BE with its byte order mark (bytes that are not UTF-8
// become U+FFFD).
std::string text_string(std::string_view utf8);

// "D:YYYYMMDDHHmmSSZ", or nothing for a time outside the years 0-9999.
std::optional<std::string> pdf_date(std::int64_t seconds);

}  // namespace tessel::render

#endif
