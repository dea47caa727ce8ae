// The error box: one message in a framed box mid-screen, until a key.
#pragma once

#include <cstdint>
#include <string_view>

#include "qorv/shell/program_state.hpp"

namespace qorv {

using ErrorCode = std::uint16_t;

struct ErrorMessage {
  int column;  // interior column of the box where the text starts
  std::string_view text;
};

// The message of a code; codes without one of their own give "UNDEFINED ERROR!".
ErrorMessage error_message(ErrorCode code);

// 100 plus a DOS error number: the code of a failed absolute disk read or write.
constexpr ErrorCode disk_error_code(std::uint8_t dos_error) {
  return static_cast<ErrorCode>(100 + dos_error);
}

// Shows the box for the code, waits for one key (consumed) and restores the
// screen beneath.
void show_error(ProgramState& ps, ErrorCode code);

}  // namespace qorv
