// The error box: one message in a framed box mid-screen, until a key.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/host/result.hpp"
#include "qorv/shell/program_state.hpp"

namespace qorv {

using ErrorCode = std::uint16_t;

// The codes that commands raise.
namespace err {
constexpr ErrorCode OUT_OF_MEMORY = 1;
constexpr ErrorCode DELETE_A_VIEW_FIRST = 2;
constexpr ErrorCode DATA_ERROR = 9;
constexpr ErrorCode OPEN_A_WINDOW = 13;
constexpr ErrorCode LEFT_WINDOW_UNASSIGNED = 14;
constexpr ErrorCode RIGHT_WINDOW_UNASSIGNED = 15;
constexpr ErrorCode STREAM_POSITIONING = 20;
constexpr ErrorCode STREAM_READ = 21;
constexpr ErrorCode INVALID_DISK_DRIVE = 22;
constexpr ErrorCode BUFFER_BOUNDARY = 23;
constexpr ErrorCode PAST_EOF = 24;
constexpr ErrorCode PATTERN_NOT_FOUND = 25;
// 100 plus a DOS disk error number.
constexpr ErrorCode DISK_WRITE_PROTECTED = 100;
constexpr ErrorCode DRIVE_NOT_READY = 102;
constexpr ErrorCode BAD_DISK_FORMATTING = 107;
constexpr ErrorCode SECTOR_NOT_FOUND = 108;
constexpr ErrorCode WRITING_ERROR = 110;
constexpr ErrorCode READING_ERROR = 111;
// DIFFERENCE: the two views hold the same bytes all the way round.
constexpr ErrorCode NO_DIFFERENCE_FOUND = 26;
}  // namespace err

struct ErrorMessage {
  int column;  // interior column of the box where the text starts
  std::string_view text;
};

// The message of a code; codes without one of their own give "UNDEFINED ERROR!".
ErrorMessage error_message(ErrorCode code);

// 100 plus a DOS error number: the code of a failed absolute disk read or write.
constexpr ErrorCode disk_error_code(std::uint8_t dos_error) {
  constexpr int DISK_ERRORS = 100;
  return static_cast<ErrorCode>(DISK_ERRORS + dos_error);
}
constexpr ErrorCode disk_error_code(platform::DosError dos_error) {
  return disk_error_code(static_cast<std::uint8_t>(dos_error));
}

// The code of a drive that failed: no such drive is an invalid one (22);
// any other failure is 100 plus its DOS error number.
constexpr ErrorCode drive_error_code(platform::DosError dos_error) {
  return dos_error == platform::DosError::UNKNOWN_UNIT ? err::INVALID_DISK_DRIVE
                                                       : disk_error_code(dos_error);
}

// Shows the box for the code, waits for one key (consumed) and restores the
// screen beneath.
void show_error(ProgramState& ps, ErrorCode code);

}  // namespace qorv
