// Byte lines: interior columns 0 to 25 of a view's row.
#include "qorv/views/view_line.hpp"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(ViewLine, BufferFormColumns) {
  // The arguments are memory form, offset, byte and graphics. 65 is 101 in octal and 41 in
  // hexadecimal.
  const std::string line = format_view_line(false, 0, 65, false);
  ASSERT_EQ(line.size(), 26u);
  EXPECT_EQ(line, "     0   65  101  41   A  ");
  EXPECT_EQ(line.substr(1, 5), "    0");
  EXPECT_EQ(line.substr(8, 3), " 65");
  EXPECT_EQ(line.substr(13, 3), "101");
  EXPECT_EQ(line.substr(18, 2), "41");
  EXPECT_EQ(line[23], 'A');
}

TEST(ViewLine, MemoryFormAndSmallHex) {
  EXPECT_EQ(format_view_line(true, 65535, 7, false), "<65535>   7    7   7   ^G ");
  EXPECT_EQ(format_view_line(true, 12, 255, false), "<   12> 255  377  FF      ");
  // The comparison stops before the character column, where graphics would put the raw byte 10, a
  // line feed.
  EXPECT_EQ(format_view_line(false, 300, 10, true).substr(0, 22), "   300   10   12   A  ");
}

TEST(ViewLine, CharacterColumn) {
  struct Case {
    std::uint8_t byte;
    bool graphics;
    const char* want;
  };
  // 0 and 255 are blank and a space is quoted in both modes. Without graphics, 1 to 31 become a
  // caret and the code plus 64 (1 gives ^A, 31 gives ^_), and codes from 127 to 254 become dots;
  // with graphics the byte itself is shown.
  const Case cases[] = {
      {0, false, "    "},   {0, true, "    "},    {255, false, "    "},   {255, true, "    "},
      {32, false, "' ' "},  {32, true, "' ' "},   {1, false, " ^A "},     {31, false, " ^_ "},
      {7, true, " \x07  "}, {33, false, " !  "},  {126, true, " ~  "},    {127, false, "... "},
      {200, false, "... "}, {254, false, "... "}, {200, true, " \xC8  "}, {127, true, " \x7F  "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(character_column(c.byte, c.graphics), c.want) << int(c.byte) << " " << c.graphics;
}

}  // namespace
}  // namespace qorv
