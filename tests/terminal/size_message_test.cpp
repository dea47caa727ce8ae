// The text the curses front end shows on a terminal smaller than 80x25.
#include <gtest/gtest.h>

#include "platform/terminal/curses/curses_front_end.hpp"

namespace platform::terminal {
namespace {

using Lines = std::vector<std::string>;

// Columns come first in the arguments, as in the text. This version takes neither a program name
// nor a closing clause.
TEST(SizeMessage, Text) {
  EXPECT_EQ(CursesFrontEnd::size_message(60, 20),
            "qorv needs a terminal of at least 80 x 25; this one is 60 x 20");
}

// The text is 62 characters, so it fits in 79 columns.
TEST(SizeMessage, OneLineWhenItFits) {
  EXPECT_EQ(CursesFrontEnd::size_message_lines(79, 25),
            Lines{"qorv needs a terminal of at least 80 x 25; this one is 79 x 25"});
}

// Here the same 62 characters are two too many, so the text breaks after the semicolon.
TEST(SizeMessage, ClausesOnLinesOfTheirOwnWhenNarrow) {
  EXPECT_EQ(CursesFrontEnd::size_message_lines(60, 20),
            (Lines{"qorv needs a terminal of at least 80 x 25;", "this one is 60 x 20"}));
}

// Adding "terminal" to "qorv needs a" would make 21 characters, one over the width.
TEST(SizeMessage, WordWrappedWhenNarrower) {
  const Lines lines = CursesFrontEnd::size_message_lines(20, 10);
  EXPECT_EQ(lines,
            (Lines{"qorv needs a", "terminal of at least", "80 x 25;", "this one is 20 x 10"}));
  for (const auto& line : lines) EXPECT_LE(line.size(), 20u);
}

}  // namespace
}  // namespace platform::terminal
