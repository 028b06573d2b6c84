#ifndef TESSEL_PRINTER_PRINTER_STATE_H
#define TESSEL_PRINTER_PRINTER_STATE_H

#include <memory>
#include <optional>
#include <string>

#include "job/settings.h"
#include "platform/byte_source.h"
#include "printer/output_stream.h"

namespace tessel {

struct PrinterState {
  // The vertical motion index command, made once per run.
  std::string vmi_command = "\x1b&l5C";
  std::unique_ptr<OutputStream> output_stream;
  // The width and margins of the last horizontal set-up sent.
  std::optional<Layout> last_horizontal_setup;
  std::unique_ptr<ByteSource> font_stream;
  std::string font_path;
  // The font file's bytes, read and checked whole before anything is sent.
  std::string font_bytes;
};

}  // namespace tessel

#endif
