// Copy, exchange and fill on buffer positions 0..4095.
#include "qorv3/buffer_ops.hpp"

#include <algorithm>
#include <utility>

#include "qorv3/byte_list.hpp"
#include "qorv3/terminal_io.hpp"

namespace qorv3 {
namespace {

// Prompts on the prompt row and reads a decimal number into field.
void ask(TerminalState& s, const char* text, std::int16_t& field) {
  prompt(s, text);
  enter_number(s, NumberFormat::DEC, field);
}

// Tests a single position only; the end of a run is checked apart, once its count is known.
bool in_buffer(int n) {
  return n >= 0 && n <= LAST_BYTE;
}

void copy_command(TerminalState& s) {
  ask(s, "Copy byte #? ", s.entry_a);
  if (!in_buffer(s.entry_a)) return;
  ask(s, "To byte #? ", s.entry_b);
  if (!in_buffer(s.entry_b)) return;
  ask(s, "How many? ", s.entry_c);
  // The run with the higher start ends last, so checking it covers both. From 100 to 4000, a count
  // of 96 ends exactly at 4096 and passes, while 97 is refused.
  const int m = std::max(s.entry_a, s.entry_b);
  if (s.entry_c < 0 || m + s.entry_c > BUFR) return;
  s.list_position = s.entry_b;
  s.entry_value = static_cast<std::int16_t>(m);
  copy_bytes(s, s.entry_a, s.entry_b, s.entry_c);
  // Only after the copy, which still needs the count in entry_c; from here on the field holds the
  // higher start.
  s.entry_c = s.entry_value;
  redraw_list(s);
  settle_list(s);
}

void exchange_command(TerminalState& s) {
  ask(s, "Exchange byte #? ", s.entry_a);
  if (!in_buffer(s.entry_a)) return;
  ask(s, "With byte #? ", s.entry_b);
  if (!in_buffer(s.entry_b)) return;
  ask(s, "How many? ", s.entry_c);
  // Set before the count is checked: a refused count still moves the point
  // the next scan starts from.
  s.list_position = s.entry_a;
  const int m = std::max(s.entry_a, s.entry_b);
  if (s.entry_c < 0 || m + s.entry_c > BUFR) return;
  s.entry_value = static_cast<std::int16_t>(m);
  exchange_bytes(s, s.entry_a, s.entry_b, s.entry_c);
  s.entry_c = s.entry_value;
  redraw_list(s);
  settle_list(s);
}

// Unlike copy and exchange, a run that passes the end is shortened, not refused, provided the
// count itself is at most BUFR.
void fill_command(TerminalState& s) {
  ask(s, "Fill the byte at? ", s.entry_a);
  if (!in_buffer(s.entry_a)) return;
  s.list_position = s.entry_a;
  ask(s, "For how many bytes? ", s.entry_b);
  if (s.entry_b < 0 || s.entry_b > BUFR) return;
  // entry_b changes from a count to the position after the last byte: start 4000 with count 200
  // gives 4096, so 96 bytes are filled.
  s.entry_b = static_cast<std::int16_t>(std::min(s.entry_a + s.entry_b, BUFR));
  prompt(s, "Fill with what? ");
  enter_value(s);
  fill_bytes(s, s.entry_a, s.entry_b, static_cast<std::uint8_t>(s.entry_value));
  redraw_list(s);
  settle_list(s);
}

}  // namespace

// Neither this loop nor the two below check bounds; callers must pass runs that lie inside the
// buffer.
void fill_bytes(TerminalState& s, int from, int to, std::uint8_t value) {
  for (int i = from; i < to; ++i) s.buffer[static_cast<std::size_t>(i)] = value;
}

// Copying 4 bytes from 0 to 2 in ABCDEF gives ABABAB, because the later reads meet bytes already
// written.
void copy_bytes(TerminalState& s, int from, int to, int count) {
  for (int i = 0; i < count; ++i)
    s.buffer[static_cast<std::size_t>(to + i)] = s.buffer[static_cast<std::size_t>(from + i)];
}

// Overlapping runs do not simply trade places: first 0, second 1 and count 2 turn ABC into BAC and
// then BCA.
void exchange_bytes(TerminalState& s, int first, int second, int count) {
  for (int i = 0; i < count; ++i)
    std::swap(s.buffer[static_cast<std::size_t>(first + i)],
              s.buffer[static_cast<std::size_t>(second + i)]);
}

// Only the capital letters are matched here. Another key ends the command with the buffer
// unchanged, though command_key keeps it.
void buffer_operations(TerminalState& s) {
  prompt(s, "Do what?  <C>opy, <E>xchange, <F>ill: ");
  s.command_key = wait_key(s);
  switch (s.command_key) {
    case 'C':
      copy_command(s);
      break;
    case 'E':
      exchange_command(s);
      break;
    case 'F':
      fill_command(s);
      break;
    default:
      break;
  }
}

}  // namespace qorv3
