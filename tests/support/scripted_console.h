#ifndef TESSEL_TESTS_SUPPORT_SCRIPTED_CONSOLE_H
#define TESSEL_TESTS_SUPPORT_SCRIPTED_CONSOLE_H

#include <string>

#include "platform/console.h"

namespace tessel {

// A console for tests: keys come from a script, text goes to a string.
class ScriptedConsole : public Console {
 public:
  explicit ScriptedConsole(std::string keys = {}) : keys_(std::move(keys)) {}
  void write(std::string_view text) override { text_ += text; }
  int read_key() override;
  // The script plays a person at a terminal: a key is taken.
  void press_any_key() override { read_key(); }
  int read_line_byte() override;
  void use_error_stream(bool on) override { error_stream_ = on; }
  // As on a system without a terminal: no more keys.
  void keep_off_standard_input() override { off_standard_input_ = true; }

  const std::string& text() const { return text_; }
  bool error_stream() const { return error_stream_; }
  bool off_standard_input() const { return off_standard_input_; }

 private:
  int next();
  std::string keys_;
  size_t next_key_ = 0;
  std::string text_;
  bool error_stream_ = false;
  bool off_standard_input_ = false;
};

}  // namespace tessel

#endif
