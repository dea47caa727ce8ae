// The field editor. Window positions are the kit's: csr_col counts from the
// frame's left edge, so a field's cursor is on the interior while csr_col is
// at most the window's width.
#include "qorv/dialogs/field_input.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "qorv/screen/bios_services.hpp"

namespace qorv {

namespace {

constexpr std::uint8_t ENTER_CHAR = 13;
constexpr std::uint8_t BACKSPACE_CHAR = 8;
constexpr std::uint8_t DEL_CHAR = 127;

bool is_digit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}
bool is_letter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool mode_accepts(int mode, std::uint8_t c, std::string_view charset) {
  if (mode == FIELD_NAME) return c >= platform::ascii::SPACE && c != platform::ascii::DEL;
  if (c < platform::ascii::SPACE || c >= platform::ascii::DEL) return false;
  switch (mode) {
    case FIELD_ANY:
      return true;
    case FIELD_SIGNED:
      return is_digit(c) || c == '+' || c == '-';
    case FIELD_NUMBER:
      return is_digit(c) || c == '+' || c == '-' || c == '.';
    case FIELD_LETTERS:
    case FIELD_UPPER:
      return is_letter(c);
    case FIELD_CHARSET:
      return charset.find(static_cast<char>(c)) != std::string_view::npos;
    default:
      return false;
  }
}

// The text being edited, its length and how many of its last characters were
// stored past the window's right edge without being shown.
struct Field {
  Window w;
  std::span<char> text;
  int count = 0;
  int hidden = 0;
  bool changed = false;  // a key took a character away or added one

  void erase_last() {
    changed = true;
    if (hidden > 0)
      --hidden;
    else
      wn_backspace(w);
    text[static_cast<std::size_t>(--count)] = 0;
  }
  void append(std::uint8_t c) {
    changed = true;
    text[static_cast<std::size_t>(count++)] = static_cast<char>(c);
    text[static_cast<std::size_t>(count)] = 0;
    if (w->csr_col <= w->width)
      wn_printf(w, "%c", c);
    else
      ++hidden;
  }
};

long long magnitude(int n) {
  return n < 0 ? -static_cast<long long>(n) : n;
}

}  // namespace

char* wn_getz(WindowKit& kit, Window w, std::span<char> text, int mode, std::string_view charset,
              int max_len) {
  bool changed = false;
  return wn_getz(kit, w, text, mode, charset, max_len, changed);
}

namespace {

// Starts the field as mode and max_len say: empty, or going on after the
// text it holds; the first key when the mode takes text[0] as one.
std::optional<KeyCode> start_field(Field& field, int mode, int max_len) {
  const std::span<char> text = field.text;
  const Window w = field.w;
  if (mode < 0) {
    const KeyCode first = platform::make_key(0, static_cast<std::uint8_t>(text[0]));
    text[0] = 0;
    return first;
  }
  if (max_len >= 0) {
    text[0] = 0;
    return std::nullopt;
  }
  // Go on after the text the field holds. Whatever of it lies past the
  // right edge is not on the screen; the cursor waits just past the edge.
  field.count = static_cast<int>(std::find(text.begin(), text.end() - 1, 0) - text.begin());
  text[static_cast<std::size_t>(field.count)] = 0;
  const int beyond = w->csr_col - 1 - w->width;
  if (beyond > 0) {
    field.hidden = std::min(beyond, field.count);
    wn_locate(w, w->csr_row - 1, w->width);
  }
  return std::nullopt;
}

}  // namespace

char* wn_getz(WindowKit& kit, Window w, std::span<char> text, int mode, std::string_view charset,
              int max_len, bool& changed) {
  if (!wn_activate(kit, w)) return nullptr;
  wn_check_handle(kit, w, "wn_getz");
  if (text.empty()) return nullptr;  // not even the zero byte fits

  const long long capacity = static_cast<long long>(text.size()) - 1;
  const int limit = static_cast<int>(std::min(magnitude(max_len), capacity));
  Field field{w, text};
  std::optional<KeyCode> first_key = start_field(field, mode, max_len);
  const long long field_mode = magnitude(mode);

  for (;;) {
    const KeyCode key = first_key ? *first_key : read_key(w->kit->pc());
    first_key.reset();
    std::uint8_t c = platform::key_char(key);
    if (c == 0 && platform::key_scan(key) == platform::scan::DEL) c = DEL_CHAR;
    if (field_mode != FIELD_NAME)
      c &= platform::ascii::SEVEN_BITS;  // a name keeps the PC's characters from 128 up
    if (c == 0) continue;                // function, cursor and Alt keys

    if (c == ENTER_CHAR) {
      changed = field.changed;
      wn_printf(w, "\r\n");
      return text.data();
    }
    if (c == BACKSPACE_CHAR) {
      if (field.count > 0) field.erase_last();
      continue;
    }
    if (c == DEL_CHAR && field.count > 0) {
      while (field.count > 0) field.erase_last();
      continue;
    }
    if (c < platform::ascii::SPACE) continue;  // Esc, Tab, control letters

    if (field_mode == FIELD_UPPER) c = platform::ascii::upper(c);
    const bool accepted =
        field_mode <= FIELD_NAME && mode_accepts(static_cast<int>(field_mode), c, charset);
    if (!accepted || field.count >= limit) {
      wn_printf(w, "\a");
      continue;
    }
    field.append(c);
  }
}

}  // namespace qorv
