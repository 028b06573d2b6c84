#ifndef TESSEL_RENDER_PNG_ENCODER_H
#define TESSEL_RENDER_PNG_ENCODER_H

#include "render/output_files.h"

typedef struct _cairo_surface cairo_surface_t;

namespace tessel::render {

// A grayscale picture in memory: height rows of stride bytes, one byte a
// pixel, 0 black to 255 white.
struct GrayPicture {
  int width = 0;
  int height = 0;
  int stride = 0;
  const unsigned char* data = nullptr;
};

// Writes the picture as a grayscale PNG with its resolution (dpi) in a pHYs
// chunk. A picture that holds only black and white is written one bit a
// pixel; others 8 bits. The compression is chosen for pages of text: within
// a few percent of what `optipng -o2` makes of them. The name is for
// messages.
void encode_png(const GrayPicture& picture, int dpi, ByteWriter& out, const char* name);

// The same for an A1 or A8 cairo image surface, its alpha read as the gray
// level.
void encode_png(cairo_surface_t* surface, int dpi, ByteWriter& out, const char* name);

}  // namespace tessel::render

#endif
