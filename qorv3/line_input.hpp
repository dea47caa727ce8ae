// The typed line that number and name entries read from, as the C runtime's
// standard input buffer: a new line is read (with echo) only when an entry
// needs a character and none is left, and what an entry does not use stays
// for the next entry. Direct key input does not see it.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class Console;
}

namespace qorv3 {

constexpr int END_OF_INPUT = -1;

class LineInput {
 public:
  // The next character, reading a line when none is left; END_OF_INPUT once
  // input has ended.
  int get(platform::Console& console);
  // Gives back the character the last get() returned.
  void unget();
  // What is left of the line.
  std::string rest() const { return line_.substr(pos_); }

 private:
  std::string line_;
  std::size_t pos_ = 0;
  bool ended_ = false;
  bool last_was_char_ = false;
};

// scanf-style conversions. Leading white space (line ends too) is skipped;
// the conversion stops at the first character that does not fit, which
// stays unread. width limits the characters taken (0: no limit), a sign
// and a "0x" prefix included. False when nothing was converted.

// What a number too large for its result becomes.
enum class Overflow {
  WRAP,      // the number modulo 2^64; callers keep the bits their field has
  SATURATE,  // the largest or smallest 64-bit value, so it stays out of range
};

// An optional sign, then digits of the base (8, 10 or 16; base 16 takes an
// optional 0x).
bool scan_number(LineInput& in, platform::Console& console, int base, int width,
                 std::int64_t& value, Overflow overflow = Overflow::WRAP);
// One word of at most width non-blank characters (0: the whole word).
bool scan_word(LineInput& in, platform::Console& console, std::size_t width, std::string& word);

}  // namespace qorv3
