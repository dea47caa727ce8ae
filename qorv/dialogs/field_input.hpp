// The field editor: edits a zero-terminated text at a window's cursor.
#pragma once

#include <span>
#include <string_view>

#include "qorv/screen/window_kit.hpp"

namespace qorv {

// Field modes: which of the characters 32 to 126 a field accepts.
constexpr int FIELD_ANY = 1;      // every character
constexpr int FIELD_SIGNED = 2;   // digits, "+" and "-"
constexpr int FIELD_NUMBER = 3;   // digits, "+", "-" and "."
constexpr int FIELD_LETTERS = 4;  // letters
constexpr int FIELD_UPPER = 5;    // letters, lower case stored and shown as upper case
constexpr int FIELD_CHARSET = 6;  // the characters of the caller's charset
// A file name: every character of 32 to 126 and the PC's characters 128 to
// 255 (accented letters and the like), which the host spells in UTF-8.
constexpr int FIELD_NAME = 7;

// Edits text in window w, one of the kit's, until Enter and returns text.data(), or null (text
// untouched) when w cannot be raised. A negative mode takes text[0] as the
// first key and starts empty; a negative max_len keeps the text and goes on
// after it. The text holds at most |max_len| characters and never more than
// text.size() - 1, so the zero byte always fits in the caller's buffer.
// charset is read in mode 6 only. Esc does not cancel; an empty text is no
// entry.
char* wn_getz(WindowKit& kit, Window w, std::span<char> text, int mode, std::string_view charset,
              int max_len);
// As above; on Enter, changed tells whether any key changed the text
// (a field left as it was offered is not changed).
char* wn_getz(WindowKit& kit, Window w, std::span<char> text, int mode, std::string_view charset,
              int max_len, bool& changed);

}  // namespace qorv
