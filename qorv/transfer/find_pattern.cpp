#include "qorv/transfer/find_pattern.hpp"

#include "qorv/dialogs/prompts.hpp"

namespace qorv {

namespace {

constexpr unsigned BYTE_MAX = 255;

unsigned hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned>(c - 'A' + 10);
}

// Blank-separated groups of digits, each taken by `take`; stops at the
// first group take refuses and gives its error.
template <typename Take>
ParsedPattern each_group(std::string_view text, Take take) {
  ParsedPattern p;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (const ErrorCode e = take(text.substr(at, end - at), p.bytes); e != 0) return {{}, e};
    at = end;
  }
  return p;
}

ErrorCode take_hex(std::string_view group, std::vector<std::uint8_t>& out) {
  if (group.size() % 2 != 0) return 3;
  for (std::size_t k = 0; k < group.size(); k += 2)
    out.push_back(static_cast<std::uint8_t>(hex_digit(group[k]) * 16 + hex_digit(group[k + 1])));
  return 0;
}

ErrorCode take_number(std::string_view group, unsigned base, std::vector<std::uint8_t>& out) {
  unsigned value = 0;
  for (const char c : group) {
    value = value * base + static_cast<unsigned>(c - '0');
    if (value > BYTE_MAX) return 4;
  }
  out.push_back(static_cast<std::uint8_t>(value));
  return 0;
}

bool ascii_field_takes(std::uint8_t b) {
  return b >= platform::ascii::SPACE && b < platform::ascii::DEL;
}

// The bytes in `base` (16 with two digits each), with or without blanks.
std::string numbers_text(const std::vector<std::uint8_t>& bytes, unsigned base, bool blanks) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  std::string t;
  for (const std::uint8_t b : bytes) {
    if (blanks && !t.empty()) t += ' ';
    std::string n;
    unsigned v = b;
    do {
      n.insert(n.begin(), DIGITS[v % base]);
      v /= base;
    } while (v != 0);
    if (base == 16 && n.size() < 2) n.insert(n.begin(), '0');
    t += n;
  }
  return t;
}

}  // namespace

ParsedPattern parse_pattern(std::string_view text, DisplayMode mode) {
  switch (mode) {
    case HEX:
      return each_group(text, take_hex);
    case DEC:
    case OCT: {
      const unsigned base = mode == DEC ? 10 : 8;
      return each_group(text, [base](std::string_view g, std::vector<std::uint8_t>& out) {
        return take_number(g, base, out);
      });
    }
    case ASC:
      break;
  }
  return {std::vector<std::uint8_t>(text.begin(), text.end()), 0};
}

std::string pattern_charset(DisplayMode mode) {
  if (mode == ASC) return "";
  return std::string(mode_charset(mode)) + " ";
}

std::optional<std::string> pattern_text(const std::vector<std::uint8_t>& bytes, DisplayMode mode) {
  constexpr std::size_t MOST = PATTERN_CHARS;
  if (mode == ASC) {
    for (const std::uint8_t b : bytes)
      if (!ascii_field_takes(b)) return std::nullopt;
    if (bytes.size() > MOST) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
  }
  const unsigned base = mode == HEX ? 16 : mode == DEC ? 10 : 8;
  std::string t = numbers_text(bytes, base, true);
  // Hex digits need no blank between bytes; numbers do.
  if (t.size() > MOST && mode == HEX) t = numbers_text(bytes, base, false);
  if (t.size() > MOST) return std::nullopt;
  return t;
}

}  // namespace qorv
