// qorv's field editor under any keys: the first bytes choose the mode, the
// digit set and the length, every further two bytes are one key (scan code,
// character), and Enter ends the field. The text stays terminated and
// within its length, holds only what the mode takes, and nothing outside
// the field's window changes on the screen.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/pc.hpp"
#include "qorv/dialogs/field_input.hpp"
#include "qorv/screen/window_kit.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tests/support/screen_snapshot.hpp"

namespace {

bool taken_by(int mode, char c, std::string_view charset) {
  const auto u = static_cast<unsigned char>(c);
  if (mode == qorv::FIELD_NAME) return u >= 32 && u != 127;
  if (u < 32 || u > 126) return false;
  const bool digit = u >= '0' && u <= '9';
  const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  switch (mode) {
    case qorv::FIELD_ANY:
      return true;
    case qorv::FIELD_SIGNED:
      return digit || u == '+' || u == '-';
    case qorv::FIELD_NUMBER:
      return digit || u == '+' || u == '-' || u == '.';
    case qorv::FIELD_LETTERS:
      return letter;
    case qorv::FIELD_UPPER:
      return u >= 'A' && u <= 'Z';
    case qorv::FIELD_CHARSET:
      return charset.find(c) != std::string_view::npos;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int mode = 1 + data[0] % 8;  // 8 is a mode that takes nothing
  const bool continue_text = (data[1] & 0x80) != 0;
  const bool first_key_read = (data[1] & 0x40) != 0;
  const int max_len = 1 + data[2] % 90;  // may exceed the text's room
  const int width = 1 + data[3] % 40;
  static constexpr std::string_view CHARSET = "0123456789ABCDEFabcdef";

  // One PC for every input (making one maps 1 MiB); each input starts from
  // a fresh screen and an empty keyboard.
  static platform::Pc pc(std::make_unique<platform::FakeClock>());
  pc.keys.clear();
  pc.video.set_mode(platform::MODE_CO80);
  qorv::WindowKit kit(pc);
  qorv::Window w = qorv::wn_open(kit, 5, 3, width, 3, 0x17, 0x71);
  FUZZ_CHECK(w != nullptr);
  const std::vector<platform::Cell> before = test_support::screen_cells(pc);

  std::array<char, 80> text{};
  std::strcpy(text.data(), "12AB");
  for (std::size_t i = 4; i + 1 < size; i += 2)
    pc.keys.push(platform::make_key(data[i], data[i + 1]));
  pc.keys.push(platform::keys::ENTER);
  if (first_key_read) text[0] = static_cast<char>(data[size - 1]);

  const int m = first_key_read ? -mode : mode;
  const int len = continue_text && !first_key_read ? -max_len : max_len;
  char* got = qorv::wn_getz(kit, w, text, m, CHARSET, len);
  FUZZ_CHECK(got == text.data());
  const std::size_t n = std::strlen(text.data());
  FUZZ_CHECK(n < text.size());
  FUZZ_CHECK(n <= static_cast<std::size_t>(std::max(max_len, continue_text ? 4 : 0)));
  for (std::size_t i = continue_text && !first_key_read ? 4 : 0; i < n; ++i)
    FUZZ_CHECK(taken_by(mode, text[i], CHARSET));

  for (int r = 0; r < platform::SCREEN_ROWS; ++r)
    for (int c = 0; c < platform::SCREEN_COLS; ++c) {
      const bool inside = r >= 5 && r <= 5 + 3 + 1 && c >= 3 && c <= 3 + width + 1;
      if (!inside) FUZZ_CHECK(pc.video.cell(r, c) == test_support::cell_of(before, r, c));
    }
  qorv::wn_close(kit, w);
  return 0;
}
