// The PAGE OPERATIONS command's setup form: what it shows, how each setting
// changes, and how the selection moves. Rows are interior rows of the page
// window.
#include "qorv/pages/page_setup.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "qorv/app/dispatch.hpp"
#include "tests/qorv/pages/pages_fixture.hpp"

namespace qorv {
namespace {

using testing::PagesTest;
namespace keys = platform::keys;

// Drives the setup form with keys and checks both what it shows and what it stores in ps. The form
// starts with row 1 selected, so a test reaches a row with row - 1 Down keys; Space then edits or
// changes the setting and Esc leaves the form. Keys given to press are used first, and
// at_next_wait steps run after them in order, each making its checks before it hands over its key.
// Nothing happens until run_command, so keys and steps have to be queued before it. value() and
// selected() read the window, not the stored settings.
class PageSetupTest : public PagesTest {
 protected:
  std::string value(int row, int n) const { return page_text(row, SETTING_VALUE_COLUMN, n); }
  bool selected(int row) const { return page_attr(row, SETTING_LABEL_COLUMN) == ps.highlight_attr; }
  // Runs the keys in the form, then Esc.
  void in_form(const std::vector<platform::KeyCode>& ks) {
    press_all(ks);
    press({keys::ESC});
    run_command();
  }
};

TEST_F(PageSetupTest, FormShowsEverySettingAndWherePageBufferLies) {
  // Indexed by interior row; the first entry only fills place 0, as the settings begin at row 1.
  const char* rows[] = {
      "",
      "              PRINTER:   OFF",
      "          PAGE LENGTH:   59",
      "          LEFT MARGIN:    0",
      "           PERF. SKIP:    5",
      "            FILE NAME:   A:TESTFILE.QOX",
      "         BUFFER START:       0",
      "           BUFFER END:   65535",
      "           FILE START:          1",
      "             FILE END:          5",
      "         SECTOR START:          0",
      "           SECTOR END:          0",
      "           ABS. DRIVE:   A",
      "          ACCESS MODE:   BUFFER",
      "        SHOW BYTE CNT:   DEC",
      "         DISPLAY MODE:   ASC",
      "            FILE DUMP:   OFF",
  };
  char help[80];
  // The help line ends with the address of the page buffer. Its segment is known only at run time,
  // so the expected text has to be built here.
  std::snprintf(help, sizeof help,
                "         \x17-Select field,  SPACE-to edit, END-end setup       (%4X:%4X)",
                static_cast<unsigned>(ps.page_buffer.segment), 0u);
  at_next_wait(
      [&] {
        EXPECT_EQ(text_at(1, 33, 14), "PAGE OPERATION");
        EXPECT_EQ(page_row(0), "");
        for (int r = 1; r <= 16; ++r) EXPECT_EQ(page_row(r), rows[r]) << r;
        EXPECT_EQ(page_row(19), help);
        EXPECT_TRUE(selected(1));
        EXPECT_FALSE(selected(2));
        EXPECT_EQ(page_attr(1, 25), ps.text_attr);  // "OFF"
      },
      keys::SPACE);
  // The Space given in the step before has switched the printer on, and the changed value now
  // stands in the highlight attribute.
  at_next_wait([&] { EXPECT_EQ(page_attr(1, 25), ps.highlight_attr); }, keys::ESC);  // "ON "
  run_command();
  EXPECT_NE(ps.page_buffer.segment, ps.work_buffer.segment);
  EXPECT_EQ(ps.page_buffer.address(), platform::linear(ps.page_buffer.segment, 0));
}

// Start and end are kept in order by changing the number just entered, not the other one. A start
// that breaks the rule falls back to its lowest value, 1 for a file and 0 for a buffer or sector.
// An end that breaks it becomes the lowest one allowed: the start itself for files and sectors,
// start + 1 for the buffer, so an end of 100 with a start of 100 becomes 101.
TEST_F(PageSetupTest, NumberEntriesFollowTheirRules) {
  struct Case {
    const char* what;
    std::function<void(ProgramState&)> before;
    int row;
    const char* entry;
    std::function<std::uint32_t(const ProgramState&)> field;
    std::uint32_t want;
  };
  const auto none = [](ProgramState&) {};
  const auto file_start = [](const ProgramState& s) { return s.page_file_start; };
  const auto file_end = [](const ProgramState& s) { return s.page_file_end; };
  const auto buf_start = [](const ProgramState& s) -> std::uint32_t { return s.buffer_start; };
  const auto buf_end = [](const ProgramState& s) -> std::uint32_t { return s.buffer_end; };
  const auto sec_start = [](const ProgramState& s) { return s.page_sector_start; };
  const auto sec_end = [](const ProgramState& s) { return s.page_sector_end; };
  // Buffer positions have 16 bits, so 70000 is stored as 70000 - 65536 = 4464. An entry left empty
  // counts as 0 and then follows the same rules: the perforation skip stays 0, while a file start
  // becomes 1.
  const Case cases[] = {
      {"file start 0", none, setting::FILE_START, "0", file_start, 1},
      {"file start above end", none, setting::FILE_START, "9", file_start, 1},
      {"file start", none, setting::FILE_START, "3", file_start, 3},
      {"file start cleared", none, setting::FILE_START, "", file_start, 1},
      {"file end below start", [](ProgramState& s) { s.page_file_start = 3; }, setting::FILE_END,
       "2", file_end, 3},
      {"file end", none, setting::FILE_END, "99999999", file_end, 99999999},
      {"buffer start at end", none, setting::BUFFER_START, "65535", buf_start, 0},
      {"buffer start of 70000", none, setting::BUFFER_START, "70000", buf_start, 4464},
      {"buffer end at start", [](ProgramState& s) { s.buffer_start = 100; }, setting::BUFFER_END,
       "100", buf_end, 101},
      {"buffer end of 0", none, setting::BUFFER_END, "0", buf_end, 1},
      {"buffer end", none, setting::BUFFER_END, "264", buf_end, 264},
      {"sector start above end", none, setting::SECTOR_START, "9", sec_start, 0},
      {"sector start", [](ProgramState& s) { s.page_sector_end = 20; }, setting::SECTOR_START, "9",
       sec_start, 9},
      {"sector end below start", [](ProgramState& s) { s.page_sector_start = 5; },
       setting::SECTOR_END, "3", sec_end, 5},
      {"page length", none, setting::PAGE_LENGTH, "99",
       [](const ProgramState& s) -> std::uint32_t { return s.page_length; }, 99},
      {"left margin", none, setting::LEFT_MARGIN, "8",
       [](const ProgramState& s) -> std::uint32_t { return s.left_margin; }, 8},
      {"perforation skip cleared", none, setting::PERF_SKIP, "",
       [](const ProgramState& s) -> std::uint32_t { return s.perf_skip; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_page_defaults(ps);  // set_defaults would also forget the open view
    // This has to follow the reset to defaults, which would otherwise undo the case's own start or
    // end value.
    c.before(ps);
    const int row = c.row;
    const std::uint32_t want = c.want;
    // This step is queued before the keys but runs after them, once the entry is finished. It
    // compares the corrected number, not the typed one.
    at_next_wait(
        [&, row, want] {
          // The stored value is shown again, in the text attribute.
          const int width = row <= setting::PERF_SKIP ? 2 : row <= setting::BUFFER_END ? 5 : 8;
          char shown[16];
          std::snprintf(shown, sizeof shown, "%*u", width, want);
          EXPECT_EQ(value(row, width), shown);
          // Numbers are set right in their field from column 25 on, so the field's last column
          // holds a digit even when the rest is blank.
          EXPECT_EQ(page_attr(row, 25 + width - 1), ps.text_attr);
        },
        keys::ESC);
    press_all(set_number(row, c.entry));
    run_command();
    EXPECT_EQ(c.field(ps), c.want);
  }
}

// The digit too many is dropped with one beep and the digits before it stand: 123 in a field of
// two gives 12.
TEST_F(PageSetupTest, EntryTakesNoMoreDigitsThanItsField) {
  struct Case {
    int row;
    const char* typed;
    std::uint32_t want;
  };
  const Case cases[] = {{setting::PAGE_LENGTH, "123", 12},
                        {setting::FILE_END, "123456789", 12345678}};
  for (const Case& c : cases) {
    set_page_defaults(ps);  // set_defaults would also forget the open view
    const int beeps = pc.beeps();
    in_form(set_number(c.row, c.typed));
    EXPECT_EQ(pc.beeps() - beeps, 1);
    EXPECT_EQ(c.row == setting::PAGE_LENGTH ? ps.page_length : ps.page_file_end, c.want);
  }
}

TEST_F(PageSetupTest, ShownValueIsEditedInPlace) {
  // FILE START shows "       1"; Backspace takes the 1 and 2 goes after the blanks.
  std::vector<platform::KeyCode> ks(setting::FILE_START - 1, keys::DOWN);
  ks.insert(ks.end(), {keys::SPACE, keys::BACKSPACE, platform::key_for_char('2'), keys::ENTER});
  ps.page_file_end = 10;
  in_form(ks);
  // The blanks left in front of the new digit do not change the value.
  EXPECT_EQ(ps.page_file_start, 2u);
}

TEST_F(PageSetupTest, ChoicesGoRoundWithSpace) {
  struct Case {
    int row;
    std::vector<const char*> shown;  // after each Space
  };
  // Each list is one full round from the start value, so its last entry is the start value again;
  // the checks after the loop rest on that. The shorter texts are padded to the longest, to show
  // that nothing of the value before is left behind.
  const Case cases[] = {
      {setting::ACCESS_MODE, {"FILE    ", "ABSOLUTE", "BUFFER  "}},
      {setting::DISPLAY_MODE, {"DEC", "OCT", "HEX", "ASC"}},
      {setting::BYTE_COUNT, {"HEX", "DEC"}},
      {setting::PRINTER, {"ON ", "OFF"}},
      {setting::FILE_DUMP, {"ON ", "OFF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    press_all(std::vector<platform::KeyCode>(static_cast<std::size_t>(c.row - 1), keys::DOWN));
    press({keys::SPACE});
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      const std::string want = c.shown[i];
      // The step runs later, inside run_command, when this pass of the loop is over; want must
      // therefore be captured by copy. The Space pressed above brings the first value and each
      // step but the last hands over the next Space, so a list of n values gets n of them.
      at_next_wait([&, want] { EXPECT_EQ(value(c.row, static_cast<int>(want.size())), want); },
                   i + 1 < c.shown.size() ? keys::SPACE : keys::ESC);
    }
    run_command();
  }
  // The last Space brought each back to its start value.
  EXPECT_EQ(ps.access_mode, PageSource::BUFFER);
  EXPECT_EQ(ps.views[PAGE_SLOT].display_mode, ASC);
  EXPECT_EQ(ps.count_base, 0);
  EXPECT_FALSE(ps.printer_on);
  EXPECT_FALSE(ps.file_dump);
}

// The field holds one character and starts out filled with the present letter. A new letter fits
// only after Backspace; a digit is refused with a beep and leaves room for the letter that
// follows.
TEST_F(PageSetupTest, DriveLetterIsALetterInUpperCase) {
  const std::vector<platform::KeyCode> to_drive(setting::ABS_DRIVE - 1, keys::DOWN);
  struct Case {
    std::vector<platform::KeyCode> typed;
    char want;
    int beeps;
  };
  const Case cases[] = {
      {{keys::BACKSPACE, platform::key_for_char('c')}, 'C', 0},
      {{keys::BACKSPACE, platform::key_for_char('1'), platform::key_for_char('d')}, 'D', 1},
      {{platform::key_for_char('e')}, 'A', 1},  // the letter there fills the field
      {{keys::DEL}, 'A', 0},                    // nothing entered: the letter stays
  };
  for (const Case& c : cases) {
    ps.abs_drive = {'A', 0};
    // A fresh copy for each case, since the Space, the typed keys and Enter are added to it.
    std::vector<platform::KeyCode> ks = to_drive;
    ks.push_back(keys::SPACE);
    ks.insert(ks.end(), c.typed.begin(), c.typed.end());
    ks.push_back(keys::ENTER);
    const int beeps = pc.beeps();
    in_form(ks);
    EXPECT_EQ(ps.abs_drive[0], c.want);
    EXPECT_EQ(ps.abs_drive[1], 0);
    EXPECT_EQ(pc.beeps() - beeps, c.beeps);
  }
}

TEST_F(PageSetupTest, FileNameIsStoredInUpperCase) {
  std::vector<platform::KeyCode> ks(setting::FILE_NAME - 1, keys::DOWN);
  ks.insert(ks.end(), {keys::SPACE, keys::DEL});
  for (platform::KeyCode k : typed("a:data~1.bin")) ks.push_back(k);
  ks.push_back(keys::ENTER);
  // Del empties the field before the new name is typed. That name is two characters shorter than
  // A:TESTFILE.QOX, so the two blanks show that the end of the old one was wiped.
  at_next_wait([&] { EXPECT_EQ(value(setting::FILE_NAME, 14), "A:DATA~1.BIN  "); }, keys::ESC);
  press_all(ks);
  run_command();
  EXPECT_STREQ(ps.file_name.data(), "A:DATA~1.BIN");  // only a to z change
}

TEST_F(PageSetupTest, SelectionGoesRoundAndOtherKeysLeaveIt) {
  const auto only_selected = [&](int row) {
    // The returned check outlives this call, so row is captured by copy.
    return [&, row] {
      for (int r = 1; r <= 16; ++r) EXPECT_EQ(selected(r), r == row) << r;
    };
  };
  // Each step sees the effect of the key handed over by the step before it: Up from row 1 gives
  // row 16, and Down from there gives row 1 again. The last three keys before Esc leave the
  // selection on row 2.
  at_next_wait(only_selected(1), keys::UP);
  at_next_wait(only_selected(16), keys::DOWN);
  at_next_wait(only_selected(1), keys::DOWN);
  at_next_wait(only_selected(2), platform::key_for_char('x'));
  at_next_wait(only_selected(2), keys::LEFT);
  at_next_wait(only_selected(2), keys::HOME);
  at_next_wait(only_selected(2), keys::ESC);
  run_command();
}

TEST_F(PageSetupTest, CommandOpensAViewFirstAndEscGivesItBack) {
  // The letter Q is 81 in decimal, 121 in octal and 51 in hex, which makes the view's first line
  // easy to recognise once the form is gone.
  set_work_byte(0, 'Q');
  at_next_wait(
      [&] {
        EXPECT_EQ(ps.active_view, 1);
        EXPECT_EQ(text_at(1, 33, 14), "PAGE OPERATION");
      },
      keys::ESC);
  EXPECT_EQ(dispatch_command(ps, CMD_PAGE_OPERATIONS), 0);
  // Esc has closed the page window and cleared its slot, while the view that the command opened
  // first stays on the screen.
  EXPECT_EQ(ps.views[PAGE_SLOT].window, nullptr);
  EXPECT_EQ(text_at(2, 2, 26), "     0   81  121  51   Q  ");  // the view is back
  EXPECT_EQ(text_at(1, 3, 5), "BBYTE");
}

TEST_F(PageSetupTest, APageWindowThatCannotOpenFailsTheRun) {
  // The main window, the command panel and the view that the command opens
  // first: the page window would be the fourth.
  ps.kit.set_max_windows(3);
  // The command reports the failure by throwing RunEnd, so a normal return has to fail the test.
  try {
    page_operations_command(ps);
    FAIL() << "the command went on";
  } catch (const platform::RunEnd& end) {
    EXPECT_EQ(end.why, platform::RunEnd::Why::FAILED);
    EXPECT_EQ(end.message, "cannot open the page window");
  }
  // The view opened before the page window stays the active one even though the command failed.
  EXPECT_EQ(ps.active_view, 1);
}

}  // namespace
}  // namespace qorv
