// Page mode: entries, the page header and cells, paging, input type changes
// inside it, printing, and where the list starts afterwards.
#include "qorv3/page_mode.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "qorv3/command_loop.hpp"
#include "qorv3/main_screen.hpp"
#include "tests/qorv3/qorv3_fixture.hpp"
#include "tests/support/case_name.hpp"

namespace qorv3::test {
namespace {

class PageMode : public Qorv3Test {
 protected:
  // start_up() clears the buffer, so the pattern has to be written after it. Adding i / 256 shifts
  // the values by one on each 256-byte page; with i alone all 16 pages would look the same. Byte
  // 512, the first of page 3, holds 2.
  PageMode() {
    start_up(s);
    for (std::size_t i = 0; i < BUFR; ++i) s.buffer[i] = static_cast<std::uint8_t>(i / 256 + i);
  }
  // For scripts that bring page mode to its end. The P command key is passed straight to
  // dispatch(), so the script starts with the answer to the first prompt.
  void command(const std::string& script) {
    console.type(script);
    dispatch(s, 'P');
    EXPECT_TRUE(console.bytes_used_up()) << "unread: " << console.unread_bytes();
  }
  // Runs page mode until the script runs out (the program waits on a page).
  void until_waiting(const std::string& script) {
    console.type(script);
    EXPECT_THROW(dispatch(s, 'P'), ScriptRanOut);
  }
  std::string printed() const {
    const auto bytes = read_file_bytes(dir.file("printer.txt"));
    return {bytes.begin(), bytes.end()};
  }
};

struct RefusedCase {
  const char* entries;
};

class RefusedEntries : public PageMode, public ::testing::WithParamInterface<RefusedCase> {};

// start_up() in the fixture has already cleared the screen once. Its output is thrown away first,
// or the search for the clear sequence would find that one.
TEST_P(RefusedEntries, GoBackToThePromptWithoutRedrawing) {
  console.clear_output();
  command(GetParam().entries);
  EXPECT_EQ(console.output().find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(console.output().find("\r\nPage "), std::string::npos);
}

// A first page outside 1 to 16 is refused at once, with no second answer typed. The count must be
// at least 1 and the last page at most 16: 10 + 8 - 1 and 16 + 2 - 1 both give 17.
INSTANTIATE_TEST_SUITE_P(Table, RefusedEntries,
                         ::testing::Values(RefusedCase{"0\r"}, RefusedCase{"17\r"},
                                           RefusedCase{"-1\r"}, RefusedCase{"10\r8\r"},
                                           RefusedCase{"1\r0\r"}, RefusedCase{"1\r17\r"},
                                           RefusedCase{"16\r2\r"}),
                         test_support::TypedName<&RefusedCase::entries>{});

TEST_F(PageMode, SecondPromptFollowsTheFirstAnswer) {
  until_waiting("3\r");
  EXPECT_EQ(trimmed(24), "Page to start with (1-16)? 3");
  EXPECT_EQ(trimmed(25), "How many pages to list?");
}

// Page 16 starts at byte (16 - 1) * 256 = 3840, and its 16 rows of 16 bytes fill screen rows 6 to
// 21. A row is a 13-character label and 16 cells of 4, 77 columns in all, so the last cell stands
// in columns 74 to 77.
TEST_F(PageMode, LastPageShowsTheEndOfTheBuffer) {
  until_waiting("16\r1\r");
  EXPECT_EQ(trimmed(1), "");
  EXPECT_EQ(trimmed(2), "Page 16 of 16.");
  EXPECT_EQ(trimmed(3), "DRIVE = ?   LRN =    0");
  EXPECT_EQ(trimmed(4), "");
  EXPECT_EQ(trimmed(5), "");
  std::string first = "[Byte 3840]  ";
  for (int i = 0; i < 16; ++i) first += format("%3d ", (3840 + i + 15) & 0xFF);
  EXPECT_EQ(row(6).substr(0, 77), first);
  EXPECT_EQ(text(21, 1, 13), "[Byte 4080]  ");
  EXPECT_EQ(text(21, 74, 77), format("%3d ", (4095 + 15) & 0xFF));
  EXPECT_EQ(trimmed(24),
            "<I>nput type change         <P>rint this page         <ESC> to exit page mode");
  // One past the last byte of the buffer, 4095.
  EXPECT_EQ(s.entry_value, 4096);
  EXPECT_EQ(s.entry_c, 16);
}

// The second number in the header is the last page of the listing, not the count: 2 + 3 - 1 = 4.
// The file part appears here because file access is on.
TEST_F(PageMode, HeaderWithFileAccessAndARecord) {
  s.file_access = 1;
  s.drive = 1;
  s.record_number = 37;
  until_waiting("2\r3\r");
  EXPECT_EQ(trimmed(2), "Page  2 of  4.          FILE: ??????????.???         start/read:  0/0");
  EXPECT_EQ(trimmed(3), "DRIVE = B   LRN =   37");
}

// The file name is not padded, so start/read moves left when the name is shorter.
TEST_F(PageMode, HeaderShowsTheLastFileDialogue) {
  s.file_access = 1;
  s.file_name = "A:DATA.BIN";
  s.start_byte = 90;
  s.transfer_count = 10;
  until_waiting("1\r1\r");
  EXPECT_EQ(trimmed(2), "Page  1 of  1.          FILE: A:DATA.BIN         start/read:  90/10");
}

struct CellCase {
  InputType type;
  std::uint8_t value;
  const char* cell;
};

// Needs no program state, since page_cell() works from the type and the byte alone.
class Cells : public ::testing::TestWithParam<CellCase> {};

TEST_P(Cells, AreFourCharacters) {
  EXPECT_EQ(page_cell(GetParam().type, GetParam().value), GetParam().cell);
}

// ASC cells show control codes as a caret and the character 64 higher, so 1 becomes ^A. Escape,
// delete and the blank have forms of their own, and the tested codes from 128 up give dots.
INSTANTIATE_TEST_SUITE_P(
    Table, Cells,
    ::testing::Values(CellCase{InputType::DEC, 7, "  7 "}, CellCase{InputType::DEC, 255, "255 "},
                      CellCase{InputType::HEX, 255, " FF "}, CellCase{InputType::HEX, 10, "  A "},
                      CellCase{InputType::OCT, 8, " 10 "}, CellCase{InputType::ASC, 32, "' ' "},
                      CellCase{InputType::ASC, 27, "esc "}, CellCase{InputType::ASC, 127, "del "},
                      CellCase{InputType::ASC, 1, " ^A "}, CellCase{InputType::ASC, 0, " ^@ "},
                      CellCase{InputType::ASC, 200, "... "}, CellCase{InputType::ASC, 128, "... "},
                      CellCase{InputType::ASC, 'x', " x  "}),
    [](const auto& info) {
      return test_support::indexed_name(
          std::string(status_name(info.param.type)) + std::to_string(info.param.value), info.index);
    });

TEST(PageCells, NumbersAreThoseOfPrintf) {
  const std::pair<InputType, const char*> types[] = {
      {InputType::DEC, "%3d "}, {InputType::HEX, "%3X "}, {InputType::OCT, "%3o "}};
  for (const auto& [type, fmt] : types) {
    for (int b = 0; b < 256; ++b) {
      char want[8];
      std::snprintf(want, sizeof want, fmt, b);
      EXPECT_EQ(page_cell(type, static_cast<std::uint8_t>(b)), want) << fmt << " " << b;
    }
  }
}

// The two blanks bring up pages 2 and 3. The x comes after the last page and ends page mode,
// leaving entry_a at 4, one past that page.
TEST_F(PageMode, KeysWalkThePagesAndTheLastKeyEnds) {
  command("1\r3\r  x");
  EXPECT_EQ(s.entry_a, 4);
  EXPECT_EQ(s.entry_b, 3);
  // Back on the main screen, the list from the first byte of page 3.
  EXPECT_EQ(text(4, 39, 42), " 512");
  // The position ends 18 past the byte on the list's first row, here 530.
  EXPECT_EQ(s.list_position, 512 + 18);
  EXPECT_EQ(s.page_mode_active, 0);
  EXPECT_EQ(s.print_request, 0);
}

// Pages 5 to 8 are asked for and the blank moves on to page 6, so Escape leaves the list at (6 -
// 1) * 256 = 1280.
TEST_F(PageMode, EscapeLeavesWithTheListAtThePageShown) {
  command("5\r4\r \x1b");
  EXPECT_EQ(text(4, 39, 42), "1280");
  EXPECT_EQ(s.list_position, 1280 + 18);
}

// The script stops after the H, so the redraw comes from the type change and not from a further
// key. Byte 256 holds 256 + 1, cut to 8 bits, which makes 1 the first cell.
TEST_F(PageMode, InputTypeChangeShowsTheSamePageAgain) {
  until_waiting("2\r1\rIH");
  EXPECT_EQ(s.input_type, InputType::HEX);
  EXPECT_EQ(trimmed(2), "Page  2 of  2.");
  std::string first = "[Byte  256]  ";
  for (int i = 0; i < 16; ++i) first += format("%3X ", (256 + i + 1) & 0xFF);
  EXPECT_EQ(row(6).substr(0, 77), first);
  // The main screen's field is rewritten only when page mode ends.
  EXPECT_EQ(console.output().find("Input is: \x1b[7m"), std::string::npos);
  EXPECT_EQ(s.page_mode_active, 1);
}

TEST_F(PageMode, InputTypeChangeThenEndRedrawsTheFrameInTheNewType) {
  command("1\r1\rIO\x1b");
  EXPECT_EQ(s.page_mode_active, 0);
  EXPECT_EQ(text(20, 58, 72), "Input is:  OCT ");
}

// Two blanks lead to page 3, whose first byte is 512. The printed copy has the header and the 16
// rows with \r\n line ends, but not the key help row.
TEST_F(PageMode, PrintSendsTheSamePageAndTheNextKeyGoesOn) {
  until_waiting("1\r5\r  P");
  // The screen still shows page 3; nothing else was drawn over it.
  EXPECT_EQ(trimmed(2), "Page  3 of  5.");
  std::string expected = "\r\nPage  3 of  5.\r\nDRIVE = ?   LRN =    0\r\n\r\n\r\n";
  for (int r = 0; r < 16; ++r) {
    expected += format("[Byte %4d]  ", 512 + r * 16);
    for (int i = 0; i < 16; ++i) expected += format("%3d ", (512 + r * 16 + i + 2) & 0xFF);
    expected += "\r\n";
  }
  EXPECT_EQ(printed(), expected);
  EXPECT_EQ(s.print_request, 0);
}

// After printing, the page still waits for a key; the k then moves on to page 4 as it would have
// done without the P.
TEST_F(PageMode, PrintThenNextPage) {
  until_waiting("1\r5\r  Pk");
  EXPECT_EQ(trimmed(2), "Page  4 of  5.");
}

// The printer file comes into being with the first print, so paging alone must not create it.
TEST_F(PageMode, NothingPrintedMeansNoPrinterFile) {
  command("1\r2\r\x1b");
  EXPECT_FALSE(std::filesystem::exists(dir.file("printer.txt")));
}

// The directory in the path does not exist, so opening fails. The message takes the place of the
// key help, stays within 79 columns and leaves the page on the screen.
TEST_F(PageMode, PrinterThatCannotBeOpenedSaysSoOnTheKeyHelpRow) {
  pc.devices.printer = std::make_unique<platform::Printer>(dir.file("no-such-dir/printer.txt"));
  until_waiting("1\r1\rP");
  EXPECT_EQ(trimmed(24).substr(0, 47), "Printer: cannot open: No such file or directory");
  EXPECT_LE(trimmed(24).size(), 79u);
  EXPECT_EQ(trimmed(2), "Page  1 of  1.");
}

TEST_F(PageMode, PagesAppendToThePrinterFile) {
  command("1\r1\rP\x1b");
  command("1\r1\rP\x1b");
  const std::string p = printed();
  // For each page: a line break, the 14-character page line and its break, the 22-character drive
  // line with three breaks, then 16 rows of 77 characters and a break. That is 46 + 1264 = 1310
  // bytes, and twice that shows the second run did not overwrite the first.
  EXPECT_EQ(p.size(), 2 * (2 + 14 + 2 + 22 + 6 + 16 * (77 + 2)));
}

}  // namespace
}  // namespace qorv3::test
