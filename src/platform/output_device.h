#ifndef TESSEL_PLATFORM_OUTPUT_DEVICE_H
#define TESSEL_PLATFORM_OUTPUT_DEVICE_H

#include <memory>
#include <string>
#include <string_view>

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
};

// "prn" and "lpt1".."lpt3" in any letter case name the print spooler.
bool names_print_spooler(std::string_view name);

// Opens the output named by the user; nullptr when it cannot be opened.
std::unique_ptr<OutputDevice> open_output_device(const std::string& name);

}  // namespace tessel

#endif
