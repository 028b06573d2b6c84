#ifndef TESSEL_RENDER_PNG_ENCODER_H
#define TESSEL_RENDER_PNG_ENCODER_H

#include "render/output_files.h"

typedef struct _cairo_surface cairo_surface_t;

namespace tessel::render {

// Writes an A1 or A8 cairo image surface as a grayscale PNG, its alpha read
// as the gray level, with its resolution (dpi) in a pHYs chunk. A picture
// that holds only black and white is written one bit a pixel, whatever the
// surface's format; others 8 bits. The compression is chosen for pages of
// text: within a few percent of what `optipng -o2` makes of them.
void encode_png(cairo_surface_t* surface, int dpi, ByteWriter& out, const char* name);

}  // namespace tessel::render

#endif
