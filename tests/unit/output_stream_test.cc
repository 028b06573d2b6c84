#include <gtest/gtest.h>

#include "printer/output_stream.h"
#include "support/memory_device.h"

namespace tessel {
namespace {

TEST(OutputStream, TextGetsCrBeforeEveryLfRawDoesNot) {
  auto device = std::make_unique<MemoryDevice>();
  MemoryDevice* memory = device.get();
  OutputStream out(std::move(device));
  out.write_text("\na\n\nb");
  out.write_raw("\n\r\n");
  out.put_raw('\n');
  out.flush();
  EXPECT_EQ(memory->bytes(), "\r\na\r\n\r\nb\n\r\n\n");
}

// Buffers are written in the background, so a failure shows at the next
// hand-over or at the latest when the stream is flushed; from then on the
// stream stays broken and takes no more bytes to the device.
TEST(OutputStream, FailureBreaksTheStreamForGood) {
  for (size_t fail_after : {size_t{0}, size_t{10}, OutputStream::kBufferSize + 5}) {
    auto device = std::make_unique<MemoryDevice>();
    device->fail_after(fail_after);
    MemoryDevice* memory = device.get();
    OutputStream out(std::move(device));
    out.write_raw(std::string(3 * OutputStream::kBufferSize, 'x'));
    EXPECT_FALSE(out.flush()) << fail_after;
    EXPECT_TRUE(out.broken());
    size_t delivered = memory->bytes().size();
    out.write_raw(std::string(OutputStream::kBufferSize * 2, 'z'));
    EXPECT_FALSE(out.flush());
    EXPECT_FALSE(out.close());
    EXPECT_EQ(memory->bytes().size(), delivered);
  }
}

TEST(OutputStream, EveryByteArrivesInOrderAcrossBuffers) {
  auto device = std::make_unique<MemoryDevice>();
  MemoryDevice* memory = device.get();
  OutputStream out(std::move(device));
  std::string expected;
  for (int i = 0; i < 200000; ++i) {
    std::string piece = std::to_string(i) + (i % 7 == 0 ? "\n" : " ");
    out.write_text(piece);
    expected += i % 7 == 0 ? std::to_string(i) + "\r\n" : piece;
  }
  EXPECT_TRUE(out.close());
  EXPECT_EQ(memory->bytes(), expected);
  EXPECT_TRUE(memory->closed());
}

}  // namespace
}  // namespace tessel
