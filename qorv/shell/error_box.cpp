// The box is opened at screen row 8, column 20 with an interior of 38 x 3;
// the message stands on interior row 1.
#include "qorv/shell/error_box.hpp"

#include <array>
#include <utility>

#include "qorv/screen/bios_services.hpp"
#include "qorv/screen/window_kit.hpp"

namespace qorv {

namespace {

struct Entry {
  ErrorCode code;
  ErrorMessage message;
};

// Looked up by code from the top, so the order of rows is free while no code occurs twice. The
// size must follow the rows: with too few, the spare entries would get code 0 and an empty text,
// and code 0 would no longer give UNDEFINED.
constexpr std::array<Entry, 28> MESSAGES{{
    {err::OUT_OF_MEMORY, {11, "OUT OF MEMORY!"}},
    {err::DELETE_A_VIEW_FIRST, {5, "DELETE A WINDOW VIEW FIRST!"}},
    {3, {9, "NOT A VALID ENTRY!"}},
    {4, {9, "ENTRY OUT OF RANGE!"}},
    {5, {10, "PATH NOT FOUND!"}},
    {6, {10, "FILE NOT FOUND!"}},
    {7, {7, "DISK WRITE PROTECTED!"}},
    {8, {10, "DISK NOT READY!"}},
    {err::DATA_ERROR, {12, "DATA ERROR!"}},
    {10, {12, "SEEK ERROR!"}},
    {11, {9, "RECORD NOT FOUND!"}},
    {12, {9, "OTHER DISK ERROR!"}},
    {err::OPEN_A_WINDOW, {9, " OPEN A WINDOW!"}},
    {err::LEFT_WINDOW_UNASSIGNED, {7, "LEFT WINDOW UNASSIGNED!"}},
    {err::RIGHT_WINDOW_UNASSIGNED, {7, "RIGHT WINDOW UNASSIGNED!"}},
    {err::STREAM_POSITIONING, {7, "STREAM POSITIONING ERROR!"}},
    {err::STREAM_READ, {7, "READ ERROR ON STREAM!"}},
    {err::INVALID_DISK_DRIVE, {7, "INVALID DISK DRIVE!"}},
    {err::BUFFER_BOUNDARY, {7, "BUFFER BOUNDRY EXCEEDED!"}},
    {err::PAST_EOF, {6, "ATTEMPTED TO R/W PAST EOF!"}},
    {err::PATTERN_NOT_FOUND, {10, "PATTERN NOT FOUND!"}},
    {err::DISK_WRITE_PROTECTED, {7, "DISK WRITE PROTECTED!"}},
    {err::DRIVE_NOT_READY, {10, "DRIVE NOT READY!"}},
    {err::BAD_DISK_FORMATTING, {7, "BAD DISK FORMATTING!"}},
    {err::SECTOR_NOT_FOUND, {10, "SECTOR NOT FOUND!"}},
    {err::WRITING_ERROR, {11, "WRITING ERROR!"}},
    {err::READING_ERROR, {11, "READING ERROR!"}},
    {err::NO_DIFFERENCE_FOUND, {9, "NO DIFFERENCE FOUND!"}},
}};
constexpr ErrorMessage UNDEFINED{10, "UNDEFINED ERROR!"};

// With its frame the box covers screen rows 8 to 12 and columns 20 to 59. The longest message, 27
// characters from interior column 5, ends at column 31 of 0 to 37.
constexpr int BOX_ROW = 8, BOX_COL = 20, BOX_WIDTH = 38, BOX_HEIGHT = 3;

}  // namespace

ErrorMessage error_message(ErrorCode code) {
  for (const Entry& e : MESSAGES)
    if (e.code == code) return e.message;
  return UNDEFINED;
}

void show_error(ProgramState& ps, ErrorCode code) {
  // colour_display lands in the background bits of the interior and the lowest foreground bit of
  // the frame: 1 gives 0x17 and 0x79, 0 gives 0x07 and 0x78.
  const auto interior = static_cast<std::uint8_t>(ps.colour_display * 16 + 7);
  const auto frame = static_cast<std::uint8_t>(ps.colour_display | 0x78);
  Window box = wn_open(ps.kit, BOX_ROW, BOX_COL, BOX_WIDTH, BOX_HEIGHT, interior, frame);
  // Opening fails when the kit already holds its maximum of windows; the caller then goes on at
  // once, with no message and no key read.
  if (!box) return;
  const ErrorMessage m = error_message(code);
  wn_putsa(box, 1, m.column, m.text, frame);
  hide_cursor(ps.pc);
  read_key(ps.pc);
  wn_close(ps.kit, box);
}

}  // namespace qorv
