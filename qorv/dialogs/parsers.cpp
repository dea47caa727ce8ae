// Number parsers. Arithmetic is unsigned and wraps at the result's width.
#include "qorv/dialogs/parsers.hpp"

namespace qorv {

namespace {

// The text up to its zero byte.
std::string_view up_to_zero(std::string_view text) {
  // Without a zero byte find gives npos, and substr then keeps the whole view.
  return text.substr(0, text.find('\0'));
}

std::uint32_t decimal_digit(std::uint8_t c) {
  return static_cast<std::uint32_t>(c) - '0';  // wraps for characters below "0"
}

std::uint32_t hex_digit(std::uint8_t c) {
  constexpr std::uint32_t TEN = 10;
  if (c >= 'a' && c <= 'z') return c - ('a' - TEN);
  if (c >= 'A' && c <= 'F') return c - ('A' - TEN);
  if (c >= '0' && c <= '9') return c - std::uint32_t{'0'};
  return c;
}

// Masking at each digit gives the same result as reducing the full number once: "70000" reaches
// 7000, then 70000 & 0xFFFF, which is 4464.
template <typename Digit>
std::uint16_t parse_16(std::string_view text, std::uint32_t base, Digit digit) {
  std::uint32_t value = 0;
  for (char ch : up_to_zero(text)) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c == ' ') continue;
    value = (value * base + digit(c)) & 0xFFFFu;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::uint16_t parse_decimal(std::string_view text) {
  return parse_16(text, 10, decimal_digit);
}

// Shares decimal_digit, so 8 and 9 are not refused: "18" gives 1 * 8 + 8 = 16.
std::uint16_t parse_octal(std::string_view text) {
  return parse_16(text, 8, decimal_digit);
}

std::uint16_t parse_hex(std::string_view text) {
  return parse_16(text, 16, hex_digit);
}

// A blank after the first digit counts as -16: "1 2" goes 1, -6, -58, which wraps to 4294967238.
std::uint32_t parse_long_decimal(std::string_view text) {
  text = up_to_zero(text);
  const std::size_t start = text.find_first_not_of(' ');
  // Text of blanks alone ends here; substr would throw on npos.
  if (start == std::string_view::npos) return 0;
  std::uint32_t value = 0;
  for (char ch : text.substr(start))
    value = value * 10u + decimal_digit(static_cast<std::uint8_t>(ch));
  return value;
}

}  // namespace qorv
