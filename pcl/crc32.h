#ifndef TESSEL_PCL_CRC32_H
#define TESSEL_PCL_CRC32_H

#include <cstdint>
#include <span>

namespace tessel::pcl {

// The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320).
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

}  // namespace tessel::pcl

#endif
