/*
 * Holds the release string that the build defines as TESSEL_RENDER_VERSION.
 */
#include "render/version.h"

namespace tessel::render {

const char* const kVersion = TESSEL_RENDER_VERSION;

}  // namespace tessel::render
