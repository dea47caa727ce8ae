// Record dialogues and DOS disk error messages; rows and columns from 1.
#include "qorv3/records.hpp"

#include <array>
#include <limits>
#include <span>

#include "platform/pc.hpp"
#include "qorv3/line_input.hpp"
#include "qorv3/main_screen.hpp"
#include "qorv3/terminal_io.hpp"

namespace qorv3 {
namespace {

constexpr int DRIVE_ROW = 6, RECORD_ROW = 8, QUESTION_ROW = 12, MESSAGE_ROW = 20;
constexpr int PROMPT_COL = 10;
constexpr std::uint8_t DRIVES = 6;  // A to F

// The message of each failure status of the absolute disk read and write
// (the DOS device error codes 0 to 12).
constexpr std::array<const char*, 13> DISK_ERROR_MESSAGES{
    "Disk write protected!",     // write protected
    "Disk I/O error!",           // unknown unit
    "Disk not ready!",           // not ready
    "Disk I/O error!",           // unknown command
    "Data error!",               // data (CRC) error
    "Disk I/O error!",           // bad request length
    "Seek error!",               // seek error
    "Disk I/O error!",           // unknown media
    "Record not found",          // sector not found
    "Disk I/O error!",           // out of paper
    "Write fault!",              // write fault
    "Disk I/O error!",           // read fault
    "Unidentified disk error!",  // general failure
};
static_assert(DISK_ERROR_MESSAGES.size() ==
              static_cast<std::size_t>(platform::DosError::GENERAL_FAILURE) + 1);

// Reads the record number as enter_number does ("%d", low 16 bits kept).
// A number past 16 bits names no record: it is refused with the message of
// a record beyond the disk, the field keeps its value, and false says that
// nothing is to be transferred.
bool enter_record_number(TerminalState& s) {
  std::int64_t v = 0;
  if (!scan_number(s.line_input, s.console, 10, 0, v, Overflow::SATURATE)) {
    s.line_input.get(s.console);
    return true;
  }
  if (v > std::numeric_limits<std::uint16_t>::max() ||
      v < std::numeric_limits<std::int16_t>::min()) {
    show_disk_error(s, static_cast<int>(platform::DosError::SECTOR_NOT_FOUND));
    return false;
  }
  s.record_number = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
  return true;
}

// Asks for the drive; false when the key names no drive A..F.
bool ask_drive(TerminalState& s, const char* prompt) {
  move_cursor(s, DRIVE_ROW, PROMPT_COL);
  print_to_row_end(s, prompt);
  s.command_key = wait_key(s);
  std::uint8_t key = s.command_key;
  if (key > 'Z') key = static_cast<std::uint8_t>(key - 32);
  const auto d = static_cast<std::uint8_t>(key - 'A');
  if (d >= DRIVES) return false;
  print(s, std::string(1, static_cast<char>('A' + d)));
  s.drive = d;
  return true;
}

}  // namespace

platform::Status absolute_read(TerminalState& s, int drive, std::uint16_t record) {
  return s.pc.disks().read_sector(drive, record, std::span<std::uint8_t>(s.buffer));
}

platform::Status absolute_write(TerminalState& s, int drive, std::uint16_t record) {
  return s.pc.disks().write_sector(drive, record, std::span<const std::uint8_t>(s.buffer));
}

int failure_status(const platform::Status& st) {
  return static_cast<int>(st.code()) & 0x0F;
}

const char* disk_error_message(int status) {
  if (status < 0 || static_cast<std::size_t>(status) >= DISK_ERROR_MESSAGES.size()) return "";
  return DISK_ERROR_MESSAGES[static_cast<std::size_t>(status)];
}

void show_disk_error(TerminalState& s, int status) {
  s.command_failed = true;
  if (*disk_error_message(status) == '\0') return;
  move_cursor(s, MESSAGE_ROW, PROMPT_COL);
  print(s, disk_error_message(status));
  wait_key(s);
}

void write_record(TerminalState& s) {
  for (;;) {
    if (!ask_drive(s, "Write to drive (letter only): ")) break;
    move_cursor(s, RECORD_ROW, PROMPT_COL);
    print_to_row_end(s, "logical record number: ");
    if (!enter_record_number(s)) break;
    if (s.record_number < 0) continue;
    move_cursor(s, QUESTION_ROW, PROMPT_COL);
    print(s, format("About to write to logical record %d; <W>rite?", s.record_number));
    s.command_key = wait_key(s);
    if (s.command_key == 'W') {
      const platform::Status st =
          absolute_write(s, s.drive, static_cast<std::uint16_t>(s.record_number));
      if (!st) show_disk_error(s, failure_status(st));
    }
    break;
  }
  restore_main_screen(s, 0);
}

void read_record(TerminalState& s) {
  for (;;) {
    if (!ask_drive(s, "Read from drive (letter only): ")) break;
    move_cursor(s, RECORD_ROW, PROMPT_COL);
    print_to_row_end(s, "Logical record number: ");
    if (!enter_record_number(s)) break;
    if (s.record_number < 0) continue;
    move_cursor(s, QUESTION_ROW, PROMPT_COL);
    print(s, "Depress any key when ready...");
    if (wait_key(s) == KEY_ESCAPE) continue;
    const platform::Status st =
        absolute_read(s, s.drive, static_cast<std::uint16_t>(s.record_number));
    if (!st) show_disk_error(s, failure_status(st));
    break;
  }
  restore_main_screen(s, 0);
}

}  // namespace qorv3
