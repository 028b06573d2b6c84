#ifndef TESSEL_PLATFORM_CONSOLE_H
#define TESSEL_PLATFORM_CONSOLE_H

#include <string>
#include <string_view>

namespace tessel {

// What the program says to, and hears from, the person running it.
class Console {
 public:
  virtual ~Console() = default;
  virtual void write(std::string_view text) = 0;
  // One key press, echoed; -1 when standard input has ended.
  virtual int read_key() = 0;
  // The wait of a "press any key" prompt: one key, as read_key(), where
  // someone can press one (a terminal); elsewhere it goes on at once, as
  // at the end of input.
  virtual void press_any_key() = 0;
  // One byte of a typed line, not echoed by us; -1 at end of input.
  virtual int read_line_byte() = 0;
  // Console text moves to standard error while the PCL stream uses stdout.
  virtual void use_error_stream(bool on) = 0;
  // Standard input carries text to print: keys and typed lines come from
  // the terminal from now on, or, without one, are at their end.
  virtual void keep_off_standard_input() = 0;
};

// The real console: standard input, standard output or standard error.
class TerminalConsole : public Console {
 public:
  void write(std::string_view text) override;
  int read_key() override;
  void press_any_key() override;
  int read_line_byte() override;
  void use_error_stream(bool on) override { out_fd_ = on ? 2 : 1; }
  void keep_off_standard_input() override;

 private:
  int out_fd_ = 1;
};

// A file name as the console shows it: bytes below 32 as "?", as in the
// page footer, so that a name cannot clear the screen or move the cursor.
std::string printable_name(std::string_view name);

}  // namespace tessel

#endif
