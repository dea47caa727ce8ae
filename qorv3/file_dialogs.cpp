// The file dialogues. Entries are scanf-style reads of the typed line that
// leave the line as it was when nothing converts.
#include "qorv3/file_dialogs.hpp"

#include <algorithm>
#include <limits>
#include <span>

#include "platform/pc.hpp"
#include "qorv3/main_screen.hpp"
#include "qorv3/terminal_io.hpp"

namespace qorv3 {
namespace {

// Where a dialogue starts on its cleared screen (rows and columns from 1).
constexpr int DIALOGUE_ROW = 1, DIALOGUE_COL = 3;
constexpr int COUNT_DIGITS = 4;  // "%4d"
constexpr const char* IO_ERROR = "\nAn error (seek/read) has occurred - closing file.";

// The file name is the whole word typed, however long (a host path may
// be): what follows it on the line stays for the next entry.
void enter_file_name(TerminalState& s) {
  constexpr std::size_t WHOLE_WORD = 0;
  std::string word;
  if (scan_word(s.line_input, s.console, WHOLE_WORD, word)) s.file_name = word;
}

// The starting byte as typed, never wrapped: a number past the 32 bits of
// the field (or past 64 bits) stays beyond the file's limits, so the checks
// refuse it. The field keeps it held to its own range; when nothing was
// typed, the field's value stands.
std::int64_t enter_start_byte(TerminalState& s) {
  std::int64_t v = 0;
  if (!scan_number(s.line_input, s.console, 10, 0, v, Overflow::SATURATE)) return s.start_byte;
  s.start_byte = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  return v;
}

void enter_byte_count(TerminalState& s) {
  std::int64_t v = 0;
  if (scan_number(s.line_input, s.console, 10, COUNT_DIGITS, v))
    s.byte_count = static_cast<std::uint16_t>(v);
}

// How a dialogue's checks and transfer ended: with the error message, or
// straight on to closing the file.
enum class Outcome { IO_FAILED, CLOSE };

constexpr std::int64_t LAST_START_BYTE = std::numeric_limits<std::int32_t>::max();

// The file's length as it was opened a moment ago, 64 bits wide; the
// starting byte keeps its 32-bit field, so the first 2 GiB of a longer file
// are reachable. False when the file has no length (a failure as a seek's).
bool measure(TerminalState& s) {
  const platform::Result<std::int64_t> length = s.pc.files().length_when_opened(s.file_handle);
  if (!length) return false;
  s.file_length = *length;
  print(s, format("\nThe file is %lld bytes in length\n", static_cast<long long>(s.file_length)));
  return true;
}

// Refuses a starting byte past the highest the dialogue allows (the file's
// length for a write, the last byte for a read, and no further than the
// field can hold), with its message.
bool start_too_far(TerminalState& s, std::int64_t start, std::int64_t highest) {
  const std::int64_t most = std::min(highest, LAST_START_BYTE);
  if (start <= most) return false;
  tell_failure(s, format("\nMaximum starting byte is %lld", static_cast<long long>(most)));
  return true;
}

Outcome read_range(TerminalState& s) {
  platform::FileService& f = s.pc.files();
  if (!measure(s)) return Outcome::IO_FAILED;
  print(s, "\nStarting byte: ");
  const std::int64_t start = enter_start_byte(s);
  if (start_too_far(s, start, s.file_length - 1)) return Outcome::CLOSE;
  if (start < 0) {
    tell_failure(s, "\nMinimum byte is 0");
    return Outcome::CLOSE;
  }
  print(s, "\nNumber of bytes to read: ");
  enter_byte_count(s);
  if (s.byte_count == 0) {
    tell_failure(s, "\nMinimum # bytes is 1!");
    return Outcome::CLOSE;
  }
  if (static_cast<std::int64_t>(s.start_byte) + s.byte_count > s.file_length)
    s.byte_count = static_cast<std::uint16_t>(s.file_length - s.start_byte);
  if (s.byte_count > BUFR) {
    tell_failure(s, "\nMaximum is BUFR!");
    return Outcome::CLOSE;
  }
  if (!f.seek_set(s.file_handle, s.start_byte)) return Outcome::IO_FAILED;
  const platform::FileIo got =
      f.read(s.file_handle, std::span<std::uint8_t>(s.buffer.data(), s.byte_count));
  if (!got.ok()) return Outcome::IO_FAILED;
  s.transfer_count = static_cast<std::int16_t>(got.moved);
  print(s, format("\nDone!  %d bytes read.\n", s.transfer_count));
  return Outcome::CLOSE;
}

Outcome write_range(TerminalState& s) {
  platform::FileService& f = s.pc.files();
  if (!measure(s)) return Outcome::IO_FAILED;
  print(s, "\nStart the write at byte: ");
  const std::int64_t start = enter_start_byte(s);
  if (start_too_far(s, start, s.file_length)) return Outcome::CLOSE;
  if (start < 0) {
    tell_failure(s, "\nMinimum byte is 0");
    return Outcome::CLOSE;
  }
  print(s, "\nNumber of bytes to write: ");
  enter_byte_count(s);
  if (s.byte_count == 0) {
    tell_failure(s, "\nMinimum # bytes is 1!");
    return Outcome::CLOSE;
  }
  if (s.byte_count > BUFR) {
    tell_failure(s, "\nMaximum is BUFR!");
    return Outcome::CLOSE;
  }
  if (!f.seek_set(s.file_handle, s.start_byte)) return Outcome::IO_FAILED;
  print(s, format("\nReady to write to %s; <W>rite?", s.file_name.c_str()));
  if (wait_key(s) != 'W') return Outcome::CLOSE;
  // The bytes go to the file the name names now, or nowhere.
  if (!f.still_named(s.file_handle)) {
    tell_failure(s, format("\n%s was deleted or replaced; nothing written.", s.file_name.c_str()));
    return Outcome::CLOSE;
  }
  const platform::FileIo put =
      f.write(s.file_handle, std::span<const std::uint8_t>(s.buffer.data(), s.byte_count));
  if (!put.ok()) return Outcome::IO_FAILED;
  s.transfer_count = static_cast<std::int16_t>(put.moved);
  print(s, format("\nDone!  %d bytes written.\n", s.transfer_count));
  return Outcome::CLOSE;
}

// One pass of a dialogue after its name prompt: open, range, close.
void run_pass(TerminalState& s, platform::FileAccess access) {
  platform::FileService& f = s.pc.files();
  const platform::Result<int> opened = f.open(s.file_name, access);
  if (!opened) {
    tell_failure(s, format("\nUnable to open %s\n", s.file_name.c_str()));
    return;
  }
  s.file_handle = *opened;
  const Outcome o = access == platform::FileAccess::READ ? read_range(s) : write_range(s);
  if (o == Outcome::IO_FAILED) tell_failure(s, IO_ERROR);
  if (!f.close(s.file_handle)) tell_failure(s, "\nCan't close the file!!!");
  s.file_handle = -1;
}

}  // namespace

void read_file(TerminalState& s) {
  for (;;) {
    clear_screen(s);
    move_cursor(s, DIALOGUE_ROW, DIALOGUE_COL);
    print_to_row_end(s, "\nFile to read: ");
    enter_file_name(s);
    run_pass(s, platform::FileAccess::READ);
    print_to_row_end(s, "\nExit to the command level (<Y>es)?");
    if (wait_key(s) == 'Y') break;
  }
  restore_main_screen(s, 0);
}

void write_file(TerminalState& s) {
  for (;;) {
    clear_screen(s);
    move_cursor(s, DIALOGUE_ROW, DIALOGUE_COL);
    print(s, "\nFile to write to: ");
    enter_file_name(s);
    run_pass(s, platform::FileAccess::WRITE);
    print(s, "\nExit to the command level (<Y>es)?");
    if (wait_key(s) == 'Y') break;
  }
  restore_main_screen(s, 0);
}

}  // namespace qorv3
