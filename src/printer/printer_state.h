#ifndef TESSEL_PRINTER_PRINTER_STATE_H
#define TESSEL_PRINTER_PRINTER_STATE_H

#include <memory>
#include <optional>
#include <string>

#include "printer/font.h"
#include "printer/output_stream.h"
#include "printer/paper.h"
#include "settings/settings.h"

namespace tessel {

struct PrinterState {
  // The vertical motion index command, made once per run.
  std::string vmi_command = "\x1b&l5C";
  std::unique_ptr<OutputStream> output_stream;
  // Whether the once-per-run set-up has gone to output_stream. It is sent
  // with the first file to print, so that a run that finds none adds
  // nothing to the output.
  bool set_up = false;
  // The width and margins of the last horizontal set-up sent.
  std::optional<Layout> last_horizontal_setup;
  FontFile font;
  // The paper the pages are made for.
  Paper paper = Paper::letter;
};

}  // namespace tessel

#endif
