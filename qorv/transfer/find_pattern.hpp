// The byte pattern of FIND as the user types it in a view's display mode,
// and its text in a mode, to offer it again. A pattern is at most
// PATTERN_CHARS characters of text and so at most that many bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qorv/shell/error_box.hpp"
#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr int PATTERN_CHARS = 50;

// The bytes of a typed pattern, or the error that refuses it: HEX takes two
// digits a byte, with blanks allowed between bytes (a group of an odd
// count of digits: error 3); DEC and OCT take numbers separated by blanks
// (one over 255: error 4); ASC takes every character as one byte. A text
// with no byte in it gives no bytes and no error.
struct ParsedPattern {
  std::vector<std::uint8_t> bytes;
  ErrorCode error = 0;  // 0 when the text was taken
};
ParsedPattern parse_pattern(std::string_view text, DisplayMode mode);

// The characters a pattern field takes in a mode (the blank among them);
// empty for ASC, whose field takes every character.
std::string pattern_charset(DisplayMode mode);

// The text that parse_pattern turns back into exactly these bytes in the
// mode, in at most PATTERN_CHARS characters (HEX and the numbers blank
// separated where that fits); none when it cannot be written so (too long,
// or an ASC byte the field cannot take).
std::optional<std::string> pattern_text(const std::vector<std::uint8_t>& bytes, DisplayMode mode);

}  // namespace qorv
