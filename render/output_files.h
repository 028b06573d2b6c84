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
// commit(); whatever was not committed is removed, also when a signal ends
// the run. A file replaced keeps its mode (and its owner where we may set
// it); a symbolic link is written through, a file with other hard links is
// written into, and a device or FIFO is written to directly.
class OutputFiles {
 public:
  // input_fd is the input's, which no output may overwrite.
  explicit OutputFiles(int input_fd);
  ~OutputFiles();
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  // A new file to write; valid until the next call to open().
  ByteWriter& open(const std::string& final_name);
  // Standard output, for a PDF without -o.
  ByteWriter& open_standard_output();
  // Closes the open file and puts every file in its place.
  void commit();

 private:
  struct Pending {
    std::string temporary;
    std::string path;    // the file the temporary becomes, links followed
    std::string name;    // as given, for messages
    bool write_into = false;  // it has other hard links
  };

  void close_current();
  void place(const Pending& file);

  bool input_known_ = false;
  std::uint64_t input_device_ = 0;
  std::uint64_t input_inode_ = 0;
  std::vector<Pending> pending_;
  std::unique_ptr<FdWriter> current_;
};

}  // namespace tessel::render

#endif
