#ifndef TESSEL_TOOLS_PROOF_PNG_WRITER_H
#define TESSEL_TOOLS_PROOF_PNG_WRITER_H

#include <string>

#include "proof/canvas.h"

namespace tessel::pcl {

// Writes the canvas as a greyscale PNG: one bit a pixel when it holds only
// black and white, eight otherwise. Throws std::runtime_error on failure.
void write_png(const std::string& path, const Canvas& canvas);

}  // namespace tessel::pcl

#endif
