#include "job/run.h"

#include "platform/output_device.h"
#include "printer/printer.h"

namespace tessel {

std::string close_failure(const OutputStream& output) {
  std::string why = output.failure();
  return why.empty() ? kWriteFailed : why + "\n";
}

// A reader of standard output that goes away (`tessel -Z- f | head`) has
// had all it wanted: the run ends at once, with nothing more to say.
bool Run::reader_left() const {
  const auto& out = printer_.output_stream;
  return out && out->reader_gone() && names_standard_output(settings_.output_name);
}

// A job that printed all it could is handed over whole even when its code
// is 1 because some named file was not there; any other failure leaves the
// job unfinished.
int Run::end(Ending ending) {
  if (!ending.message.empty()) {
    if (reader_left()) return 1;
    console_.write(ending.message);
  }
  bool restored = restore_printer(printer_);
  if (reader_left()) return 1;
  if (!restored) {
    if (ending.code == 0) console_.write(kWriteFailed);
    ending.code = 1;
    ending.deliver = false;
  }
  if (ending.deliver) {
    input_.input_stream.finish();
    if (printer_.output_stream && !printer_.output_stream->close()) {
      if (reader_left()) return 1;
      console_.write(close_failure(*printer_.output_stream));
      printer_.output_stream.reset();
      ending.code = 1;
    }
  }
  if (ending.code == 1) {
    console_.write("\npress any key to continue");
    console_.press_any_key();
  }
  return ending.code;
}

}  // namespace tessel
