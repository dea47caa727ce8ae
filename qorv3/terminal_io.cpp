// Terminal output, direct keys and typed numbers.
#include "qorv3/terminal_io.hpp"

#include <cstdarg>
#include <cstdio>

#include "platform/console/console.hpp"
#include "platform/console/number_text.hpp"

namespace qorv3 {

// Carries text and cursor sequences to the console through print, and brings keys and typed
// numbers back in. Direct keys come straight from the console, while enter_number reads the typed
// line kept in line_input; enter_value picks one of the two ways by input_type.
std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  // The measuring pass uses up its argument list, so the writing pass needs one of its own.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  // The extra 1 is room for the terminator: 5 characters need a size of 6.
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  va_end(args);
  return out;
}

void print(TerminalState& s, std::string_view text) {
  s.console.write(text);
}

void move_cursor(TerminalState& s, int row, int col) {
  std::string out;
  platform::append_cursor_move(out, row, col);
  print(s, out);
}

void clear_screen(TerminalState& s) {
  print(s, CLEAR_SCREEN);
}

void print_to_row_end(TerminalState& s, std::string_view text) {
  print(s, text);
  print(s, ERASE_TO_ROW_END);
}

void tell_failure(TerminalState& s, std::string_view text) {
  s.command_failed = true;
  print(s, text);
}

void prompt(TerminalState& s, std::string_view text) {
  move_cursor(s, PROMPT_ROW, 1);
  print_to_row_end(s, text);
}

std::uint8_t poll_key(TerminalState& s) {
  return s.console.poll_key();
}

std::uint8_t wait_key(TerminalState& s) {
  return s.console.wait_key();
}

void enter_number(TerminalState& s, NumberFormat f, std::int16_t& field) {
  const int base = f == NumberFormat::DEC ? 10 : f == NumberFormat::HEX ? 16 : 8;
  std::int64_t v = 0;
  if (scan_number(s.line_input, s.console, base, 0, v)) {
    // Keeps the low 16 bits: 65535 is stored as -1, 40000 as -25536.
    field = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
  } else {
    // Without this, a character that does not fit would stop the next number entry as well.
    s.line_input.get(s.console);
  }
}

void enter_value(TerminalState& s) {
  switch (s.input_type) {
    case InputType::DEC:
      enter_number(s, NumberFormat::DEC, s.entry_value);
      break;
    case InputType::HEX:
      enter_number(s, NumberFormat::HEX, s.entry_value);
      break;
    case InputType::OCT:
      enter_number(s, NumberFormat::OCT, s.entry_value);
      break;
    case InputType::ASC:
      // A single key is the value here, with no Enter.
      s.entry_value = wait_key(s);
      break;
  }
}

}  // namespace qorv3
