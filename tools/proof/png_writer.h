#ifndef TESSEL_TOOLS_PROOF_PNG_WRITER_H
#define TESSEL_TOOLS_PROOF_PNG_WRITER_H

#include <string>

#include "proof/canvas.h"

namespace tessel::pcl {

// Writes the canvas as a greyscale PNG through tessel-render's encoder.
// Throws std::runtime_error on failure.
void write_png(const std::string& path, const Canvas& canvas);

}  // namespace tessel::pcl

#endif
