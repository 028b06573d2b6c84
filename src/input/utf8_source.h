#ifndef TESSEL_INPUT_UTF8_SOURCE_H
#define TESSEL_INPUT_UTF8_SOURCE_H

#include <cstddef>
#include <memory>

#include "input/utf8_text.h"
#include "platform/byte_source.h"

namespace tessel {

// Reads a file's bytes through a Utf8Text. Reads must ask for at least
// Utf8Text::kMaxGlyphBytes bytes.
class Utf8Source : public ByteSource {
 public:
  Utf8Source(std::unique_ptr<ByteSource> raw, std::shared_ptr<Utf8Text> text);
  ssize_t read(char* data, size_t size) override;

 private:
  size_t held() const { return held_end_ - held_start_; }
  // Makes room for size bytes behind the held ones, which move to the
  // front; returns where they go.
  char* room_behind_held(size_t size);
  void hold(const char* from, size_t n);
  size_t decode_held(char* out, size_t room);
  bool read_held(size_t size);

  std::unique_ptr<ByteSource> raw_;
  std::shared_ptr<Utf8Text> text_;
  // Bytes read and not yet decoded: what did not fit into the reader's
  // buffer, or a sequence that the end of a read cut in two.
  std::unique_ptr<char[]> held_;
  size_t held_capacity_ = 0;
  size_t held_start_ = 0;
  size_t held_end_ = 0;
  bool raw_ended_ = false;
  // The text has shown a byte that is not ASCII: it is read to the side.
  bool decoding_ = false;
};

}  // namespace tessel

#endif
