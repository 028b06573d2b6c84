/*
 * Writes a Canvas to a PNG file with tessel-render's encoder. A GrayPicture is pointed at the
 * canvas pixels, and the encoder writes through FileWriter. RenderError from the encoder or from a
 * failed write is rethrown as std::runtime_error, and the stream state is checked once more at the
 * end.
 */
#include "proof/png_writer.h"

#include <fstream>
#include <stdexcept>

#include "render/png_encoder.h"
#include "render/render_error.h"

namespace tessel::pcl {
namespace {

// The file the picture goes to.
class FileWriter : public render::ByteWriter {
 public:
  explicit FileWriter(const std::string& path)
      : out_(path, std::ios::binary | std::ios::trunc) {}
  bool good() const { return out_.good(); }

 private:
  void write_out(std::string_view bytes) override {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out_) throw render::RenderError("write failed");
  }
  std::ofstream out_;
};

// The charts are for people to look at on a screen.
constexpr int kScreenDpi = 96;

}  // namespace

void write_png(const std::string& path, const Canvas& canvas) {
  FileWriter out(path);
  render::GrayPicture picture;
  picture.width = canvas.width;
  picture.height = canvas.height;
  // The stride equals the width because the canvas stores one byte per pixel, row after row.
  picture.stride = canvas.width;
  picture.data = canvas.grey.data();
  try {
    render::encode_png(picture, kScreenDpi, out, path.c_str());
    out.flush();
  } catch (const render::RenderError& error) {
    throw std::runtime_error(error.what());
  }
  // This catches a stream failure that no write reported, such as a file that could not be opened.
  if (!out.good()) throw std::runtime_error("cannot write " + path);
}

}  // namespace tessel::pcl
