// The terminal editor's one record of state, and its constants.
//
// Byte numbers are buffer positions 0..4095; the byte list shows 19 of them
// on screen rows 4..22. Screen rows and columns count from 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "qorv3/line_input.hpp"

namespace platform {
class Console;
class Pc;
}  // namespace platform

namespace qorv3 {

constexpr int BUFR = 4096;
constexpr int LAST_BYTE = BUFR - 1;
constexpr int LIST_LINES = 19;
constexpr int LIST_STEP = 18;
constexpr int LIST_TOP_ROW = 4;
constexpr int LIST_BOTTOM_ROW = LIST_TOP_ROW + LIST_LINES - 1;
constexpr int LIST_COLUMN = 5;         // where a list line is written
constexpr int LIST_RIGHT_COLUMN = 44;  // the list's last column
constexpr std::uint8_t KEY_ESCAPE = 27;
constexpr const char* UNNAMED_FILE = "??????????.???";

enum class InputType : std::int16_t { DEC = 0, HEX = 1, OCT = 2, ASC = 3 };

// " DEC ", " HEX ", " OCT " or " ASC ".
const char* status_name(InputType t);

// Everything of the editor that start-up resets.
struct EditorState {
  std::array<std::uint8_t, BUFR> buffer{};
  InputType input_type = InputType::DEC;
  std::int16_t file_access = 0;
  // The byte the list is anchored at; between commands, the byte on the
  // list's bottom line.
  std::int16_t list_position = 0;
  std::int16_t drive = -2;  // 0 = A ... 5 = F; -2 before any record dialogue
  std::int16_t record_number = 0;
  std::string file_name = UNNAMED_FILE;
  int file_handle = -1;
  std::int64_t file_length = 0;  // the host's length: files may pass 2 GiB
  std::int32_t start_byte = 0;
  std::uint16_t byte_count = 0;
  std::int16_t transfer_count = 0;
  std::int16_t page_mode_active = 0;
  std::int16_t print_request = 0;
  // The printer's path and why it last failed; told when the program ends.
  std::string printer_failure;
  // A command told the user of an error (a message of tell_failure or a
  // DOS error shown): a key script then ends with a failure status.
  bool command_failed = false;
  std::uint8_t command_key = 0;
  // The command loop waits at "COMMAND? ": no command is running.
  bool at_prompt = false;
  std::uint8_t page_key = 0;
  // The numbers the commands read and count with. They keep their values
  // between commands (an entry that converts nothing leaves its field as it
  // was), so each serves several commands:
  //   command     entry_a            entry_b             entry_c        entry_value
  //   E edit      byte number, then  list line edited    -              value typed
  //               each value typed
  //   A advance   byte number        list line drawn     -              -
  //   B C copy    from byte          to byte             count, then    the larger of
  //   B E exch.   byte               with byte           entry_value    the two byte
  //                                                                     numbers
  //   B F fill    first byte         count, then the     -              fill value
  //                                  end (exclusive)
  //   P page      first page, then   count, then the     row of the     next byte
  //               the page listed    last page           page listed    listed
  // enter_value reads into entry_value in every command.
  std::int16_t entry_a = 0;
  std::int16_t entry_b = 0;
  std::int16_t entry_c = 0;
  std::int16_t entry_value = 0;

  // The typed line that entries read from, with its unread rest.
  LineInput line_input;
};

// The editor on a PC: the PC whose devices (disks, files, printer) the
// commands use, and its console (screen and keyboard).
struct TerminalState : EditorState {
  explicit TerminalState(platform::Pc& on);

  platform::Pc& pc;
  platform::Console& console;
};

// Start values of every field (the PC is kept).
void reset_state(TerminalState& s);

}  // namespace qorv3
