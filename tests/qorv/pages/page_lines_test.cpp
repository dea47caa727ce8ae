// Page lines and the header as text: cells of every display mode, the blank
// columns outside the range, the position column of each source, and the
// header's 76 columns.
#include "qorv/pages/page_lines.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/qorv/pages/pages_fixture.hpp"

namespace qorv {
namespace {

// Checks the text of page lines and of the page header without going through the command. SetUp
// points the page slot at the work buffer with the full range and line position 0; each test then
// changes the fields of ps it is about and calls line() or header(). Both format from the current
// state of ps, so display mode, graphics flag, range and bytes have to be set before the call. A
// line is made of a position column, sixteen cells from column 10 on and, in HEX, a text column.
class PageLineTest : public testing::PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    ps.views[PAGE_SLOT].source = ps.work_buffer.address();
    ps.access_mode = PageSource::BUFFER;
    ps.page_start = 0;
    ps.page_end = 65535;
    ps.line_pos = 0;
  }
  std::string line() const { return std::string(format_page_line(ps).view()); }
  std::string header() const { return std::string(format_page_header(ps).view()); }
};

// Cells are 4 columns wide, in HEX 3, so each is compared over its own length. In ASC a control
// code shows as ^ and the character 0x40 higher: 0x1F gives ^_. With graphics on, codes such as
// 0x01 and 0x80 show as themselves, but 0x00 and 0xFF stay as dots.
TEST_F(PageLineTest, EveryCellForm) {
  struct Case {
    DisplayMode mode;
    std::uint8_t byte;
    bool graphics;
    const char* cell;
  };
  const Case cases[] = {
      {DEC, 0, false, "  0 "},    {DEC, 7, false, "  7 "},      {DEC, 255, false, "255 "},
      {OCT, 8, false, " 10 "},    {OCT, 255, false, "377 "},    {HEX, 5, false, " 5 "},
      {HEX, 0xAB, false, "AB "},  {ASC, 0x41, false, " A  "},   {ASC, 0x01, false, " ^A "},
      {ASC, 0x1F, false, " ^_ "}, {ASC, 0x20, false, "' ' "},   {ASC, 0x7E, false, " ~  "},
      {ASC, 0x7F, false, "... "}, {ASC, 0xFE, false, "... "},   {ASC, 0x00, false, "... "},
      {ASC, 0xFF, false, "... "}, {ASC, 0x01, true, " \x01  "}, {ASC, 0x80, true, " \x80  "},
      {ASC, 0x00, true, "... "},  {ASC, 0xFF, true, "... "},    {ASC, 0x20, true, "' ' "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(mode_code(c.mode)) + " " + std::to_string(c.byte));
    ps.views[PAGE_SLOT].display_mode = c.mode;
    ps.graphics_mode = c.graphics ? 1 : 0;
    set_work_byte(0, c.byte);
    EXPECT_EQ(line().substr(10, std::string(c.cell).size()), c.cell);
  }
}

TEST_F(PageLineTest, HexTextColumn) {
  struct Case {
    std::uint8_t byte;
    bool graphics;
    char shown;
  };
  const Case cases[] = {{0x00, false, '.'}, {0xFF, false, '.'},   {0x0A, false, '.'},
                        {0x80, false, '.'}, {0x20, false, ' '},   {0x41, false, 'A'},
                        {0x7E, false, '~'}, {0x0A, true, '\x0A'}, {0x80, true, '\x80'},
                        {0x00, true, '.'},  {0xFF, true, '.'}};
  ps.views[PAGE_SLOT].display_mode = HEX;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.byte));
    ps.graphics_mode = c.graphics ? 1 : 0;
    set_work_byte(3, c.byte);
    const std::string l = line();
    // 10 columns of position, 16 * 3 of cells, 2 blanks and 16 of text make 76. Byte 3 therefore
    // has its text character at column 63.
    ASSERT_EQ(l.size(), 76u);
    EXPECT_EQ(l.substr(58, 2), "  ");
    EXPECT_EQ(l[60 + 3], c.shown);
  }
}

TEST_F(PageLineTest, RangeFrom261To264IsOneLineWithBlankColumnsAround) {
  // The bytes get the values 56 to 71, so those outside the range are not blank themselves and
  // would show up if they were printed. Positions 261 to 264 hold 61 to 64, which is 3D to 40 in
  // hex and =>?@ as text.
  for (std::uint16_t o = 256; o < 272; ++o) set_work_byte(o, static_cast<std::uint8_t>(o - 200));
  ps.page_start = 261;
  ps.page_end = 264;
  ps.line_pos = 256;
  const std::string position = "     256  ";
  ps.views[PAGE_SLOT].display_mode = DEC;
  EXPECT_EQ(line(),
            position + std::string(5 * 4, ' ') + " 61  62  63  64 " + std::string(7 * 4, ' '));
  ps.views[PAGE_SLOT].display_mode = HEX;
  EXPECT_EQ(line(), position + std::string(5 * 3, ' ') + "3D 3E 3F 40 " + std::string(7 * 3, ' ') +
                        "  " + "     =>?@       ");
}

TEST_F(PageLineTest, PositionColumnOfEachSource) {
  struct Case {
    PageSource source;
    std::uint16_t count_base;
    std::uint64_t label_base;
    std::uint32_t line_pos;
    const char* column;
  };
  // A count base of 0 gives decimal positions and 2 gives hex. FILE adds label_base to the line
  // position, and the sum may pass 32 bits: 4294967295 + 16 = 4294967311, which also makes the
  // column wider. ABSOLUTE shows the sector and the offset in it, the offset in hex under either
  // base: 496 is 1F0 in sector 7, 512 is offset 0 of sector 8.
  const Case cases[] = {
      {PageSource::BUFFER, 0, 0, 65520, "   65520  "},
      {PageSource::BUFFER, 2, 0, 65520, "    FFF0  "},
      {PageSource::FILE, 0, 1, 16, "      17  "},
      {PageSource::FILE, 2, 65537, 0, "   10001  "},
      {PageSource::FILE, 0, 4294967295u, 16, "4294967311  "},
      {PageSource::ABSOLUTE, 0, 0, 0, "    7   0 "},
      {PageSource::ABSOLUTE, 0, 0, 496, "    7 1F0 "},
      {PageSource::ABSOLUTE, 2, 0, 512, "    8   0 "},
  };
  ps.page_sector_start = 7;
  ps.sector_bytes = 512;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    ps.access_mode = c.source;
    ps.count_base = c.count_base;
    ps.label_base = c.label_base;
    ps.line_pos = c.line_pos;
    EXPECT_EQ(line().substr(0, std::string(c.column).size()), c.column);
  }
}

TEST_F(PageLineTest, HeaderFillsExactly76ColumnsAndIsCutAfterThem) {
  struct Case {
    PageSource source;
    std::uint16_t count_base;
    const char* name;
    const char* text;
  };
  // The name is set right in 14 columns. One of 30 characters is not shortened but pushes the rest
  // 16 columns to the right, so the cut at 76 falls inside the end value and the page number is
  // lost.
  const Case cases[] = {
      {PageSource::FILE, 0, "A:TESTFILE.QOX",
       "DEC       DISPLAY: ASC  A:TESTFILE.QOX S:         1 E:         5    PG:    3"},
      {PageSource::FILE, 0, "A:ABCDEFGHIJKLMNOPQRSTUVWXYZ01",
       "DEC       DISPLAY: ASC  A:ABCDEFGHIJKLMNOPQRSTUVWXYZ01 S:         1 E:        "},
      {PageSource::FILE, 0, "A:X",
       "DEC       DISPLAY: ASC             A:X S:         1 E:         5    PG:    3"},
      {PageSource::BUFFER, 2, "",
       "HEX       DISPLAY: ASC    BUFFER DUMP  S:0x     105 E:0x     108    PG:    3"},
      {PageSource::ABSOLUTE, 0, "",
       "DEC       DISPLAY: ASC  C: SECTOR  512 S:        10 E:       137    PG:    3"},
  };
  ps.page_number = 3;
  ps.buffer_start = 0x105;
  ps.buffer_end = 0x108;
  ps.page_sector_start = 10;
  ps.page_sector_end = 137;
  ps.sector_bytes = 512;
  ps.abs_drive = {'C', 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ps.access_mode = c.source;
    ps.count_base = c.count_base;
    std::snprintf(ps.file_name.data(), ps.file_name.size(), "%s", c.name);
    const std::string h = header();
    EXPECT_EQ(h.size(), 76u);
    // The expected text is cut as well, because the row with the long name is written out past
    // column 76.
    EXPECT_EQ(h, std::string(c.text).substr(0, 76));
  }
}

}  // namespace
}  // namespace qorv
