#ifndef TESSEL_RENDER_PNG_ENCODER_H
#define TESSEL_RENDER_PNG_ENCODER_H

#include "render/output_files.h"

typedef struct _cairo_surface cairo_surface_t;

namespace tessel::render {

// Writes an A1 or A8 cairo image surface as a grayscale PNG (1 or 8 bits a
// pixel), its alpha read as the gray level. cairo's own PNG writer makes
// every picture 8 bits deep and compresses hard, which costs a 300-dpi page
// more than the rest of its drawing; here the compression suits the data.
void encode_png(cairo_surface_t* surface, ByteWriter& out, const char* name);

}  // namespace tessel::render

#endif
