// The terminal primitives every command uses: text and ANSI sequences out
// (rows 1-25 and columns 1-80, row first), direct keys in, and typed numbers
// and byte values read from the line input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "qorv3/terminal_state.hpp"

namespace qorv3 {

// printf into a string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The console driver's sequences that the commands write.
constexpr std::string_view ERASE_TO_ROW_END = "\x1b[K";
constexpr std::string_view REVERSE_VIDEO = "\x1b[7m";
constexpr std::string_view NORMAL_VIDEO = "\x1b[0m";
constexpr std::string_view CLEAR_SCREEN = "\x1b[2J";  // the cursor stays

// The row of the prompts and of the messages that answer them.
constexpr int PROMPT_ROW = 24;

void print(TerminalState& s, std::string_view text);
void move_cursor(TerminalState& s, int row, int col);
void clear_screen(TerminalState& s);
// Prints text, then erases the rest of its row.
void print_to_row_end(TerminalState& s, std::string_view text);
// Prints the message of a command that failed, and notes the failure.
void tell_failure(TerminalState& s, std::string_view text);
// The same at the start of the prompt row.
void prompt(TerminalState& s, std::string_view text);

// One direct console read without echo: the waiting byte, or 0 when none is
// waiting (a key without a character gives 0, then its scan code).
std::uint8_t poll_key(TerminalState& s);
// The next non-zero byte of direct console input; waits for it.
std::uint8_t wait_key(TerminalState& s);

// The three conversions of enter_number: "%d", "%x" and "%o".
enum class NumberFormat { DEC, HEX, OCT };

// Reads a 16-bit number into field. When nothing converts (or input has
// ended) the field keeps its value and one pending character is dropped.
void enter_number(TerminalState& s, NumberFormat f, std::int16_t& field);
// Reads a byte value into entry_value in the current input type.
void enter_value(TerminalState& s);

}  // namespace qorv3
