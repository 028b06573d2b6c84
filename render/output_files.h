#ifndef TESSEL_RENDER_OUTPUT_FILES_H
#define TESSEL_RENDER_OUTPUT_FILES_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessel::render {

class FdWriter;

// A buffered byte stream to a file descriptor that counts what it wrote.
class ByteWriter {
 public:
  virtual ~ByteWriter() = default;
  void write(std::string_view bytes);
  std::uint64_t offset() const { return offset_ + buffer_.size(); }
  void flush();

 protected:
  virtual void write_out(std::string_view bytes) = 0;

 private:
  std::string buffer_;
  std::uint64_t offset_ = 0;
};

// Output files that appear only when the whole render succeeded: each is
// written under a temporary name beside its final one and renamed by
// commit(); whatever was not committed is removed.
class OutputFiles {
 public:
  OutputFiles();
  ~OutputFiles();
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  // A new file to write; valid until the next call to open().
  ByteWriter& open(const std::string& final_name);
  // Standard output, for a PDF without -o.
  ByteWriter& open_standard_output();
  // Closes the open file and renames every file to its final name.
  void commit();

 private:
  void close_current();

  struct Pending {
    std::string temporary;
    std::string final_name;
  };
  std::vector<Pending> pending_;
  std::unique_ptr<FdWriter> current_;
};

}  // namespace tessel::render

#endif
