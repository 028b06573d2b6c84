#ifndef TESSEL_RENDER_VERSION_H
#define TESSEL_RENDER_VERSION_H

namespace tessel::render {

// The release this program belongs to, as "0.1.0".
extern const char* const kVersion;

}  // namespace tessel::render

#endif
