// Record dialogues and DOS disk error messages; rows and columns from 1.
#include "qorv3/records.hpp"

#include <span>

#include "platform/pc.hpp"
#include "qorv3/main_screen.hpp"
#include "qorv3/terminal_io.hpp"

namespace qorv3 {
namespace {

int status_of(const platform::DiskStatus& st) {
  return st.ok ? TRANSFER_OK : static_cast<int>(st.error) & 0x0F;
}

// Asks for the drive; false when the key names no drive A..F.
bool ask_drive(TerminalState& s, const char* prompt) {
  move_cursor(s, 6, 10);
  print(s, prompt);
  s.command_key = wait_key(s);
  std::uint8_t key = s.command_key;
  if (key > 'Z') key = static_cast<std::uint8_t>(key - 32);
  const auto d = static_cast<std::uint8_t>(key - 'A');
  if (d > 5) return false;
  print(s, std::string(1, static_cast<char>('A' + d)));
  s.drive = d;
  return true;
}

}  // namespace

int absolute_read(TerminalState& s, int drive, int record) {
  return status_of(s.pc.disks().read_sector(drive, static_cast<std::uint16_t>(record),
                                            std::span<std::uint8_t>(s.buffer)));
}

int absolute_write(TerminalState& s, int drive, int record) {
  return status_of(s.pc.disks().write_sector(drive, static_cast<std::uint16_t>(record),
                                             std::span<const std::uint8_t>(s.buffer)));
}

const char* disk_error_message(int status) {
  switch (status) {
    case 0:
      return "Disk write protected!";
    case 2:
      return "Disk not ready!";
    case 4:
      return "Data error!";
    case 6:
      return "Seek error!";
    case 8:
      return "Record not found";
    case 10:
      return "Write fault!";
    case 12:
      return "Unidentified disk error!";
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
    case 11:
      return "Disk I/O error!";
    default:
      return "";
  }
}

void show_disk_error(TerminalState& s, int status) {
  if (status < 0 || status > 12) return;
  move_cursor(s, 20, 10);
  print(s, disk_error_message(status));
  wait_key(s);
}

void write_record(TerminalState& s) {
  for (;;) {
    if (!ask_drive(s, "Write to drive (letter only): \x1b[K")) break;
    move_cursor(s, 8, 10);
    print(s, "logical record number: \x1b[K");
    enter_number(s, NumberFormat::DEC, s.record_number);
    if (s.record_number < 0) continue;
    move_cursor(s, 12, 10);
    print(s, format("About to write to logical record %d; <W>rite?", s.record_number));
    s.command_key = wait_key(s);
    if (s.command_key == 'W') show_disk_error(s, absolute_write(s, s.drive, s.record_number));
    break;
  }
  restore_main_screen(s, 0);
}

void read_record(TerminalState& s) {
  for (;;) {
    if (!ask_drive(s, "Read from drive (letter only): \x1b[K")) break;
    move_cursor(s, 8, 10);
    print(s, "Logical record number: \x1b[K");
    enter_number(s, NumberFormat::DEC, s.record_number);
    if (s.record_number < 0) continue;
    move_cursor(s, 12, 10);
    print(s, "Depress any key when ready...");
    if (wait_key(s) == KEY_ESCAPE) continue;
    const int status = absolute_read(s, s.drive, s.record_number);
    if (status <= 200) show_disk_error(s, status);
    break;
  }
  restore_main_screen(s, 0);
}

}  // namespace qorv3
