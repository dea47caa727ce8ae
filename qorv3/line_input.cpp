// Line input and the scanf-style conversions on it.
#include "qorv3/line_input.hpp"

#include <limits>

#include "platform/console/console.hpp"

namespace qorv3 {
namespace {

bool is_space(int c) {
  // The range from tab to carriage return includes the line feed, so a line end counts as white
  // space.
  return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr int NOT_A_DIGIT = 99;  // larger than the digits of any base

// Letters give 10 to 15 whatever the base; the caller compares with its base, so an 'a' ends a
// decimal number.
int digit_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return NOT_A_DIGIT;
}

// Skips white space; gives the first other character (already taken).
int skip_space(LineInput& in, platform::Console& console) {
  // Crosses line ends, so a blank entry makes the scan wait for another line.
  int c = in.get(console);
  while (c != END_OF_INPUT && is_space(c)) c = in.get(console);
  return c;
}

}  // namespace

// Hands out the held line one character at a time and reads another when it is used up. Once the
// console gives no line, ended_ stays set and the console is not asked again.
int LineInput::get(platform::Console& console) {
  last_was_char_ = false;
  if (pos_ >= line_.size()) {
    if (ended_) return END_OF_INPUT;
    auto line = console.read_line();
    if (!line) {
      ended_ = true;
      line_.clear();
      pos_ = 0;
      return END_OF_INPUT;
    }
    line_ = std::move(*line);
    pos_ = 0;
    if (line_.empty()) return get(console);
  }
  last_was_char_ = true;
  // The cast keeps bytes above 127 from turning negative.
  return static_cast<unsigned char>(line_[pos_++]);
}

void LineInput::unget() {
  // Goes back one character at most, and not at all after END_OF_INPUT.
  if (last_was_char_ && pos_ > 0) --pos_;
  last_was_char_ = false;
}

// The width counts the sign and a 0x prefix too: with base 10 and width 4, "-12345" gives -123 and
// leaves "45". On false, value is untouched, but a sign already read stays taken.
bool scan_number(LineInput& in, platform::Console& console, int base, int width,
                 std::int64_t& value, Overflow overflow) {
  int c = skip_space(in, console);
  int taken = 0;
  const auto full = [&] { return width != 0 && taken >= width; };
  bool negative = false;
  std::uint64_t v = 0;
  bool too_big = false;  // the magnitude went past 2^64 - 1
  const auto result = [&] {
    if (overflow == Overflow::SATURATE) {
      constexpr std::uint64_t MAX = std::numeric_limits<std::int64_t>::max();
      // The negative side reaches one further, to a magnitude of 2^63.
      if (negative && (too_big || v > MAX + 1)) return std::numeric_limits<std::int64_t>::min();
      if (!negative && (too_big || v > MAX)) return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(negative ? ~v + 1 : v);
  };
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++taken;
    if (full()) return false;
    c = in.get(console);
  }
  bool any = false;
  // The zero counts as a digit, so "0x" with no digits after it still gives 0.
  if (base == 16 && c == '0') {
    any = true;
    ++taken;
    if (full()) {
      value = 0;
      return true;
    }
    c = in.get(console);
    if (c == 'x' || c == 'X') {
      ++taken;
      if (full()) {
        value = 0;
        return true;
      }
      c = in.get(console);
    }
  }
  while (c != END_OF_INPUT && digit_value(c) < base) {
    const auto d = static_cast<unsigned>(digit_value(c));
    const auto b = static_cast<unsigned>(base);
    // Tests before multiplying, as v itself wraps. In base 10, 1844674407370955161 may still take
    // a 5, but a 6 would make 2^64.
    if (v > (std::numeric_limits<std::uint64_t>::max() - d) / b) too_big = true;
    v = v * b + d;
    any = true;
    ++taken;
    if (full()) {
      value = result();
      return true;
    }
    c = in.get(console);
  }
  // Puts back the character that ended the number; the returns at full width skip this because
  // they have read nothing beyond it.
  in.unget();
  if (!any) return false;
  value = result();
  return true;
}

bool scan_word(LineInput& in, platform::Console& console, std::size_t width, std::string& word) {
  int c = skip_space(in, console);
  if (c == END_OF_INPUT) return false;
  std::string w;
  while (c != END_OF_INPUT && !is_space(c)) {
    w += static_cast<char>(c);
    // A width of 0 never matches, as w has at least one character here, so the word is unlimited.
    if (w.size() == width) break;
    c = in.get(console);
  }
  // At full width c is the word's own last character and must not be put back: width 3 on "abcd"
  // gives "abc" and leaves "d".
  if ((width == 0 || w.size() < width) && c != END_OF_INPUT) in.unget();
  word = w;
  return true;
}

}  // namespace qorv3
