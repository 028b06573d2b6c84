#ifndef TESSEL_RENDER_RENDER_ERROR_H
#define TESSEL_RENDER_RENDER_ERROR_H

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tessel::render {

// Anything that stops a render: a command we do not draw, a stream that
// breaks off, a file we cannot write. The message is complete as it is
// shown after the program's name.
class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "WHAT at byte OFFSET", the form every complaint about the stream takes.
inline RenderError stream_error(const std::string& what, std::uint64_t offset) {
  return RenderError(what + " at byte " + std::to_string(offset));
}

// A read of the input stream that failed with errno.
inline RenderError input_error(int error) {
  return RenderError(std::string("cannot read the input: ") + std::strerror(error));
}

}  // namespace tessel::render

#endif
