#include <gtest/gtest.h>

#include "printer/output_stream.h"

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

TEST(OutputStream, FailureThrowsOnceThenSwallows) {
  auto device = std::make_unique<MemoryDevice>();
  device->fail_after(10);
  OutputStream out(std::move(device));
  out.write_raw(std::string(OutputStream::kBufferSize, 'x'));
  EXPECT_THROW(out.write_raw("y"), OutputFailure);
  EXPECT_TRUE(out.broken());
  EXPECT_NO_THROW(out.write_raw(std::string(OutputStream::kBufferSize * 2, 'z')));
  EXPECT_FALSE(out.close());
}

}  // namespace
}  // namespace tessel
