#ifndef TESSEL_PLATFORM_OUTPUT_DEVICE_H
#define TESSEL_PLATFORM_OUTPUT_DEVICE_H

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_identity.h"

namespace tessel {

// Where the PCL stream goes: a file, standard output or the print spooler.
class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  // False when the bytes could not be delivered.
  virtual bool write(const char* data, size_t size) = 0;
  // Ends the output; false when the device reports a failure at the end
  // (a spooler that exits with an error, a file that cannot be flushed).
  virtual bool close() = 0;
  // Why the device failed, when it can say more than that it did: a
  // spooler's reason for refusing the job. Empty otherwise.
  virtual std::string failure() const { return {}; }
  // The file the stream goes into, when it is a regular file, which could
  // be read back while it grows.
  virtual std::optional<FileIdentity> identity() const { return std::nullopt; }
  // A write failed because the pipe's reader has gone (EPIPE).
  virtual bool reader_gone() const { return false; }
};

// "prn" and "lpt1".."lpt3" in any letter case name the print spooler.
bool names_print_spooler(std::string_view name);

// "-", or a name for the file that standard output already is (such as
// /dev/stdout): the stream then goes to standard output itself, and the
// console moves aside.
bool names_standard_output(const std::string& name);

// Opens the output named by the user; nullptr when it cannot be opened.
std::unique_ptr<OutputDevice> open_output_device(const std::string& name);

}  // namespace tessel

#endif
