// Numbers and cursor moves written by hand, against printf's forms.
#include "platform/console/number_text.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

namespace platform {
namespace {

// The width comes before the number because the format's "*" takes its argument first.
std::string printed(const char* fmt, long long n, int width) {
  char out[64];
  std::snprintf(out, sizeof out, fmt, width, n);
  return out;
}

TEST(NumberText, DecimalsAreThoseOfPrintf) {
  // LLONG_MIN is the hard case: its magnitude does not fit in a long long, so it cannot simply be
  // negated.
  const long long values[] = {0,    7,     -7,     9,     10,      99,      100,       4095,
                              9999, 10000, -32768, 32767, INT_MIN, INT_MAX, LLONG_MIN, LLONG_MAX};
  for (const long long n : values) {
    for (const int width : {0, 1, 2, 3, 4, 25}) {
      // The leading "x" shows that the number is appended and that padding counts from the number,
      // not from the start of the string.
      std::string out = "x";
      append_decimal(out, n, width);
      std::string want = "x";
      want += printed("%*lld", n, width);
      EXPECT_EQ(out, want) << n << " in " << width;
    }
  }
}

TEST(NumberText, CursorMovesAreThoseOfPrintf) {
  // Zero, negative and extreme positions are written as they stand, with no clamping to a screen.
  const int values[] = {1, 9, 10, 24, 25, 80, 0, -1, INT_MAX, INT_MIN};
  for (const int row : values) {
    for (const int col : values) {
      std::string out;
      append_cursor_move(out, row, col);
      char want[64];
      std::snprintf(want, sizeof want, "\x1b[%d;%dH", row, col);
      EXPECT_EQ(out, want) << row << ";" << col;
    }
  }
}

}  // namespace
}  // namespace platform
