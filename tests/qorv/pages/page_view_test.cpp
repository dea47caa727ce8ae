// The page view over its three sources: what each shows, paging and
// scrolling, continuous scrolling and its pace, failures of the file and
// sector reads, and the file dump. Rows are interior rows of the page window.
#include "qorv/pages/page_view.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "tests/qorv/pages/pages_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace qorv {
namespace {

using testing::PagesTest;
namespace keys = platform::keys;

// Drives the page command through its settings form and page view, and checks screen and state
// wherever the program waits for a key. Keys from press() are already queued and are used first,
// so an End there opens the view from the form. The at_next_wait() steps then run in the order
// given, each checking before it hands over its key. A typical script ends with two Escs, one back
// to the form and one out of the command. run_command() comes last, because it starts the program
// and fails on keys or steps left over.
class PageViewTest : public PagesTest {
 protected:
  // The cast is unchecked. It holds because this fixture is built on the default FakeClock of
  // QorvTest.
  std::uint32_t ticks() { return static_cast<platform::FakeClock&>(pc.clock()).now(); }
  // Message text on screen row 10, with col counted from screen column 21, so col 7 reads from
  // screen column 28. These are screen coordinates, unlike the interior ones of page_text().
  std::string box(int col, int n) const { return text_at(10, 21 + col, n); }
  bool form_shown() const { return page_text(1, 8, 15) == "      PRINTER: "; }
  // The decimal label in front of row r.
  unsigned long label(int r) const { return std::stoul(page_text(r, 0, 8)); }

  // The default modulo of 251 keeps the pattern out of step with 16-byte lines, 256-byte pages and
  // 65,536-byte blocks. Offset 65536 holds 25 rather than 0, so data taken from the wrong block or
  // line shows up as a wrong value.
  static std::vector<std::uint8_t> bytes_of(std::size_t n, unsigned modulo = 251) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i % modulo);
    return v;
  }
};

TEST_F(PageViewTest, BufferRangeInsideOneLineNeverMoves) {
  // The range is widened to whole 16-byte lines for paging: 261 goes down to 256, and 264 goes up
  // to the exclusive bottom 272.
  ps.buffer_start = 261;
  ps.buffer_end = 264;
  ps.views[PAGE_SLOT].display_mode = DEC;
  // Fills the whole line, not just the range, so that a byte shown outside 261..264 would be
  // noticed. Offset 261 holds 261 - 200 = 61, the first value expected on screen.
  for (std::uint16_t o = 256; o < 272; ++o) set_work_byte(o, static_cast<std::uint8_t>(o - 200));
  const auto same_page = [&] {
    EXPECT_EQ(page_row(4), "     256                       61  62  63  64");
    EXPECT_EQ(page_row(5), "");
    EXPECT_EQ(ps.page_top, 256u);
    EXPECT_EQ(ps.page_bottom, 272u);
  };
  // PgDn, PgUp, Down (which then waits at once), Up, End and Home.
  for (platform::KeyCode k :
       {keys::PGDN, keys::PGUP, keys::DOWN, keys::UP, keys::END, keys::HOME, keys::ESC})
    at_next_wait(same_page, k);
  // The Esc that ended the loop only went back to the form; this one leaves the command.
  at_next_wait([] {}, keys::ESC);
  press({keys::END});
  run_command();
}

TEST_F(PageViewTest, PagingThroughTheWholeBuffer) {
  ps.views[PAGE_SLOT].display_mode = HEX;
  // Builds the check for a page that starts at offset first. The value is captured by copy because
  // the check runs later, inside run_command(), when this call's parameter is gone. Sixteen lines
  // of 16 bytes make a page, so the last line is 240 past the first and the bottom is 256 past it.
  const auto top_is = [&](unsigned long first) {
    return [&, first] {
      EXPECT_EQ(label(4), first);
      EXPECT_EQ(label(19), first + 240);
      EXPECT_EQ(ps.page_top, first);
      EXPECT_EQ(ps.page_bottom, first + 256);
      EXPECT_FALSE(pc.video.cursor_on_screen());  // hidden after every step
    };
  };
  at_next_wait(top_is(0), keys::PGDN);
  at_next_wait(top_is(256), keys::END);
  // The last full page starts at 65536 - 256 = 65280, and PgDn there must leave it in place. The
  // PgUp after it goes back one page, to 65280 - 256 = 65024.
  at_next_wait(top_is(65280), keys::PGDN);  // no further
  at_next_wait(top_is(65280), keys::PGUP);
  at_next_wait(top_is(65024), keys::HOME);
  at_next_wait(top_is(0), keys::PGUP);  // no further
  at_next_wait(top_is(0), keys::ALT_G);
  at_next_wait(
      [&] {
        // Alt-G switches the mode and its status text without moving the page, so the first label
        // is still 0.
        EXPECT_EQ(ps.graphics_mode, 1);
        EXPECT_EQ(text_at(24, 3, 10), " GM: ON  /");
        EXPECT_EQ(label(4), 0u);
      },
      keys::ESC);
  at_next_wait([] {}, keys::ESC);
  press({keys::END});
  run_command();
}

TEST_F(PageViewTest, ColumnHeadingsStandAboveTheCells) {
  struct Case {
    DisplayMode mode;
    const char* headings;
  };
  const Case cases[] = {
      {DEC, "           0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F"},
      {HEX, "           0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F   0123456789ABCDEF"},
  };
  // Both modes put the heading 0 in column 11, which is why one attribute check serves for both.
  // After that a DEC cell takes four columns and a HEX cell three.
  for (const Case& c : cases) {
    ps.views[PAGE_SLOT].display_mode = c.mode;
    at_next_wait(
        [&] {
          EXPECT_EQ(page_row(2), c.headings);
          EXPECT_EQ(page_attr(2, 11), ps.highlight_attr);
        },
        keys::ESC);
    at_next_wait([] {}, keys::ESC);
    press({keys::END});
    run_command();
  }
}

TEST_F(PageViewTest, ContinuousScrollingRunsToTheEndAtThePaceOfLeftAndRight) {
  // A page holds 16 lines, so 40 lines leave 40 - 16 = 24 single-line steps, and the last page
  // starts at 24 * 16 = 384.
  ps.buffer_end = 40 * 16 - 1;  // 40 lines: 24 steps to the end
  struct Case {
    std::vector<platform::KeyCode> pace_keys;  // typed ahead, each found by a step
    std::uint32_t least, most;                 // ticks until the end
  };
  // On the fake clock a pause of n ticks takes 2n + 1 of its ticks, and
  // each key read one more.
  const Case cases[] = {
      {{}, 24 * 5, 24 * 5 + 4},                                                 // 2 ticks a step
      {{keys::LEFT, keys::LEFT}, 0, 8},                                         // 1, then none
      {{keys::LEFT, keys::LEFT, keys::LEFT}, 0, 8},                             // never below none
      {std::vector<platform::KeyCode>(5, keys::RIGHT), 19 * 11, 19 * 11 + 10},  // 3, 4, then 5
  };
  // The bounds count a pause only for steps that find no key. With five Rights that leaves 24 - 5
  // = 19 steps at 5 ticks, each taking 2 * 5 + 1 = 11 clock ticks, so at least 209. A pace of none
  // has to skip the pause altogether, since even a pause of 0 ticks would cost one clock tick a
  // step and break the limit of 8.
  for (const Case& c : cases) {
    // End opens the view and Down starts the run. The pace keys must be queued behind them, or the
    // form would take them.
    press({keys::END, keys::DOWN});
    press_all(c.pace_keys);
    const std::uint32_t before = ticks();
    // The program waits again only once the run has reached the end, so this check sees the
    // finished scroll and its total time.
    at_next_wait(
        [&] {
          EXPECT_EQ(ps.page_top, 24u * 16);
          EXPECT_EQ(label(19), 39u * 16);
          const std::uint32_t took = ticks() - before;
          EXPECT_GE(took, c.least);
          EXPECT_LE(took, c.most);
        },
        keys::UP);
    at_next_wait([&] { EXPECT_EQ(label(4), 0u); }, keys::ESC);  // Up ran back to the start
    at_next_wait([] {}, keys::ESC);
    run_command();
  }
}

TEST_F(PageViewTest, SectorRangeIsHeldToWhatFitsAndReadInOneCall) {
  test_support::FakeDisks::Drive drive;
  // The disk has 200 sectors, so sector 137 exists and the cut from 500 comes from the buffer:
  // 65536 / 512 = 128 sectors, which are 10 to 137. Each byte holds its own sector number, which
  // tells where in the buffer a sector landed.
  drive.bytes.resize(200 * 512);
  for (std::size_t i = 0; i < drive.bytes.size(); ++i)
    drive.bytes[i] = static_cast<std::uint8_t>(i / 512);
  disks->drives[0] = drive;
  ps.access_mode = PageSource::ABSOLUTE;
  ps.page_sector_start = 10;
  ps.page_sector_end = 500;
  at_next_wait(
      [&] {
        EXPECT_EQ(ps.page_sector_end, 137u);
        EXPECT_EQ(ps.page_end, 65535u);
        EXPECT_EQ(disks->reads, 1);
        EXPECT_EQ(page_buffer_byte(0), 10);
        EXPECT_EQ(page_buffer_byte(65535), 137);
        EXPECT_EQ(page_text(1, 24, 40), "A: SECTOR  512 S:        10 E:       137");
        EXPECT_EQ(page_text(2, 0, 9), "SECT.|BYT");
        EXPECT_EQ(page_text(4, 0, 14), "    A   0  ^J ");  // byte 10, in ASC
        EXPECT_EQ(ps.label_base, 10u * 512);
      },
      keys::END);
  // The last line starts at buffer offset 65520, which is 127 sectors and 496 bytes. Counted from
  // sector 10 that is sector 137, byte 496, shown in hex as 89 and 1F0.
  at_next_wait([&] { EXPECT_EQ(page_text(19, 0, 10), "   89 1F0 "); }, keys::ESC);
  // The form shows the shortened end too, not the 500 that was asked for.
  at_next_wait([&] { EXPECT_EQ(page_text(11, 25, 8), "     137"); }, keys::ESC);
  press({keys::END});
  run_command();
}

TEST_F(PageViewTest, FailedSectorReadIsToldAndThePageShowsWhatItHolds) {
  test_support::FakeDisks::Drive drive;
  drive.bytes.resize(4 * 512);
  disks->drives[0] = drive;
  disks->forced_error = 8;
  ps.access_mode = PageSource::ABSOLUTE;
  ps.views[PAGE_SLOT].display_mode = DEC;
  // Marks the page buffer beforehand. The 77 is still there after the failed read, which proves
  // that the page shows the old contents.
  pc.memory.write(ps.page_buffer.address(), 77);
  // Space dismisses the message, and the view then opens all the same. A failed file read goes
  // back to the form instead.
  at_next_wait([&] { EXPECT_EQ(box(10, 17), "SECTOR NOT FOUND!"); }, keys::SPACE);
  at_next_wait([&] { EXPECT_EQ(page_text(4, 0, 14), "    0   0  77 "); }, keys::ESC);
  at_next_wait([] {}, keys::ESC);
  press({keys::END});
  run_command();
}

TEST_F(PageViewTest, UnknownOrUnreachableDriveIsToldAndTheFormComesBack) {
  struct Case {
    char drive;
    std::optional<std::uint8_t> size_error;
    int col;
    const char* message;
  };
  for (const Case& c :
       {Case{'B', std::nullopt, 7, "INVALID DISK DRIVE!"}, Case{'A', 2, 10, "DRIVE NOT READY!"}}) {
    SCOPED_TRACE(c.message);
    ps.access_mode = PageSource::ABSOLUTE;
    ps.abs_drive = {c.drive, 0};
    // Set in both cases, so that the error of one case cannot linger into another.
    disks->size_error = c.size_error;
    at_next_wait(
        [&] { EXPECT_EQ(box(c.col, static_cast<int>(std::strlen(c.message))), c.message); },
        keys::SPACE);
    // No page is shown after this failure, so a single Esc from the form ends the command.
    at_next_wait([&] { EXPECT_TRUE(form_shown()); }, keys::ESC);
    press({keys::END});
    run_command();
  }
}

TEST_F(PageViewTest, FileRangesAsReadAndShown) {
  struct Case {
    std::size_t file_size;
    std::uint32_t start, end;
    std::uint32_t end_after, page_end;
    const char* first_line;  // in DEC
  };
  // File positions count from 1 while page_end is an offset from 0, so page_end is end_after -
  // start. Position n holds (n - 1) % 251: position 7 holds 6, and position 1000 holds 999 % 251 =
  // 246.
  const Case cases[] = {
      {100000, 1, 100000, 65536, 65535, "       1    0   1   2   3"},  // cut to 65,536 bytes
      {1000, 1, 5000, 1000, 999, "       1    0   1   2   3"},         // held to the file's end
      {1000, 7, 7, 7, 0, "       7    6            "},                 // one byte
      {1000, 1000, 1000, 1000, 0, "    1000  246            "},        // the last byte alone
  };
  ps.views[PAGE_SLOT].display_mode = DEC;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
    add_file("A:DATA.BIN", bytes_of(c.file_size));
    use_file("A:DATA.BIN");
    ps.page_file_start = c.start;
    ps.page_file_end = c.end;
    at_next_wait(
        [&] {
          EXPECT_EQ(ps.page_file_end, c.end_after);
          EXPECT_EQ(ps.page_end, c.page_end);
          EXPECT_EQ(ps.page_file_size, c.file_size);
          EXPECT_EQ(page_text(4, 0, 25), c.first_line);
        },
        keys::ESC);
    at_next_wait([] {}, keys::ESC);
    press({keys::END});
    run_command();
    // The counts add up over the cases, so a file left open by one case would also fail the later
    // ones.
    EXPECT_EQ(files->opens, files->closes);
  }
}

TEST_F(PageViewTest, FailedFileReadIsToldAndLeavesFileEndAtFileStart) {
  struct Case {
    const char* why;
    std::function<void(test_support::FakeFiles&)> fault;
    std::uint32_t start;
    int column;
    const char* message;
  };
  const Case cases[] = {
      {"missing", [](test_support::FakeFiles& f) { f.files.clear(); }, 1, 12, "DATA ERROR!"},
      {"past the end", [](test_support::FakeFiles&) {}, 1001, 6, "ATTEMPTED TO R/W PAST EOF!"},
      {"no length", [](test_support::FakeFiles& f) { f.fail_length = true; }, 1, 7,
       "STREAM POSITIONING ERROR!"},
      {"no seek", [](test_support::FakeFiles& f) { f.fail_seek = true; }, 1, 7,
       "STREAM POSITIONING ERROR!"},
      {"no read", [](test_support::FakeFiles& f) { f.fail_read = true; }, 1, 7,
       "READ ERROR ON STREAM!"},
  };
  // A new FakeFiles is assigned into the existing object. This clears the faults and counts of the
  // last case, while pc.devices keeps its object and the files pointer stays valid.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    *files = test_support::FakeFiles();
    add_file("A:DATA.BIN", bytes_of(1000));
    use_file("A:DATA.BIN");
    // Must follow add_file(), because the first case works by removing the file again.
    c.fault(*files);
    ps.page_file_start = c.start;
    ps.page_file_end = 2000;
    const std::string message = c.message;
    at_next_wait([&] { EXPECT_EQ(box(c.column, static_cast<int>(message.size())), message); },
                 keys::SPACE);
    at_next_wait(
        [&] {
          EXPECT_TRUE(form_shown());
          // The end of 2000 is pulled back to the start. For the start past the end this gives
          // 1001, although the file has only 1000 bytes.
          EXPECT_EQ(ps.page_file_end, c.start);
          char shown[16];
          std::snprintf(shown, sizeof shown, "%8u", c.start);
          EXPECT_EQ(page_text(9, 25, 8), shown);
        },
        keys::ESC);
    press({keys::END});
    run_command();
    // Holds after a failed length, seek or read as well: a file that was opened must be closed on
    // the error path.
    EXPECT_EQ(files->opens, files->closes);
  }
}

TEST_F(PageViewTest, FileIsOpenedForReadingOnlyAndNeverCreated) {
  test_support::TempDir dir;
  // This destroys the fake file service, so the files pointer of the fixture must not be used in
  // this test from here on.
  pc.devices.files = std::make_unique<platform::HostFiles>(dir.path().string());
  test_support::write_file_bytes(dir.file("ro.bin"), {'h', 'i', '!'});
  // With write permission removed, an ordinary user's open for writing would be refused, so
  // showing the bytes depends on a read-only open.
  ASSERT_EQ(::chmod(dir.file("ro.bin").c_str(), 0444), 0);
  ps.views[PAGE_SLOT].display_mode = ASC;

  use_file("A:RO.BIN");
  at_next_wait([&] { EXPECT_EQ(page_text(4, 0, 22), "       1   h   i   !  "); }, keys::ESC);
  at_next_wait([] {}, keys::ESC);
  press({keys::END});
  run_command();

  use_file("A:NEW.BIN");
  at_next_wait([&] { EXPECT_EQ(box(12, 11), "DATA ERROR!"); }, keys::SPACE);
  at_next_wait([] {}, keys::ESC);
  press({keys::END});
  run_command();
  // Both spellings are checked because the lower-case ro.bin was found under an upper-case name,
  // so a created file could have either.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "NEW.BIN"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "new.bin"));
}

// Dumps a 100,000-byte file to screen and printer. The tests script their keys through front_end
// and call page_operations_command() directly; at_next_wait() must not be used here, since it
// would attach the other front end in its place.
class FileDumpTest : public PageViewTest {
 protected:
  void SetUp() override {
    PageViewTest::SetUp();
    add_file("A:BIG.BIN", bytes_of(FILE_BYTES));
    use_file("A:BIG.BIN");
    ps.file_dump = true;
    ps.printer_on = true;
    ps.views[PAGE_SLOT].display_mode = HEX;
    pc.attach(&front_end);
  }
  // Detaches before front_end is destroyed. It is a member of this class and dies before the base
  // destructor does its own detaching, so pc would otherwise hold a dangling pointer in between.
  void TearDown() override { pc.attach(nullptr); }

  // The byte number and the 16 bytes of a HEX line, read back from its text.
  struct Line {
    unsigned long number;
    std::vector<int> bytes;
  };
  // Cells are two digits wide and start at column 10 + 3c, so cell 1 is at column 13. A blank cell
  // becomes -1, which no byte value can equal.
  static Line parse(const std::string& text) {
    Line l{std::stoul(text.substr(0, 8)), {}};
    for (int c = 0; c < 16; ++c) {
      const std::string cell = text.substr(10 + 3 * static_cast<std::size_t>(c), 2);
      l.bytes.push_back(cell == "  " ? -1 : std::stoi(cell, nullptr, 16));
    }
    return l;
  }
  // Works from the label alone, so it fits both blocks: the line labelled 65537 must begin with
  // 65536 % 251 = 25. Cells past the last byte must be blank.
  void expect_file_bytes(const Line& l) {
    for (int c = 0; c < 16; ++c) {
      const unsigned long n = l.number + static_cast<unsigned long>(c);
      if (n > FILE_BYTES) {
        EXPECT_EQ(l.bytes[static_cast<std::size_t>(c)], -1) << n;
      } else {
        EXPECT_EQ(l.bytes[static_cast<std::size_t>(c)], static_cast<int>((n - 1) % 251)) << n;
      }
    }
  }

  static constexpr std::size_t FILE_BYTES = 100000;
  // Gives scripted keys when the program waits, and at every poll of a fast
  // run checks what the screen shows then.
  test_support::ScriptedFrontEnd front_end;
};

TEST_F(FileDumpTest, ShowsAndPrintsEveryByteInTwoBlocks) {
  // End starts the dump. The program next waits only after both blocks, back in the form, where
  // Esc ends the command.
  front_end.add({keys::END, keys::ESC});
  front_end.at_each_poll = [&](platform::Pc&) {
    // Sixteen consecutive lines, the newest one at the bottom.
    for (int r = PAGE_FIRST_ROW; r <= PAGE_LAST_ROW; ++r) {
      const Line l = parse(page_text(r));
      if (r > PAGE_FIRST_ROW) {
        EXPECT_EQ(l.number, label(r - 1) + 16);
      }
      expect_file_bytes(l);
    }
    // line_pos counts within the block and label_base adds where the block starts, so the sum must
    // match the newest label in either block.
    EXPECT_EQ(label(PAGE_LAST_ROW), ps.line_pos + ps.label_base);
  };
  page_operations_command(ps);
  EXPECT_EQ(front_end.polls(), 6);  // 6,250 lines: one poll each 1,024
  EXPECT_EQ(files->opens, 1);       // one look-up and open for both blocks

  // Back in the form after the second block.
  EXPECT_EQ(ps.page_file_start, 65537u);
  EXPECT_EQ(ps.page_file_end, 100000u);
  EXPECT_EQ(ps.page_file_size, FILE_BYTES);

  // Each printed label must be exactly 16 above the last, which rules out a lost or repeated line,
  // also where the second block begins.
  unsigned long next = 1;
  std::size_t from = 0;
  const std::string& p = printer->printed;
  for (std::size_t at; (at = p.find("\r\n", from)) != std::string::npos; from = at + 2) {
    const std::string line = p.substr(from, at - from);
    if (line.size() < 2 || line.substr(1, 3) == "DEC") continue;  // empty lines, headers
    // A printed line carries one character in front of the screen layout, which is dropped before
    // parsing.
    const Line l = parse(line.substr(1));
    ASSERT_EQ(l.number, next);
    expect_file_bytes(l);
    next += 16;
  }
  // 6,250 lines of 16 bytes bring next to 100,001, so the dump did not stop early.
  EXPECT_EQ(next, FILE_BYTES + 1);
}

TEST_F(FileDumpTest, KeyStopsTheDumpAndEscThereEndsTheCommand) {
  front_end.add(keys::END);
  front_end.at_each_poll = [&](platform::Pc& p) {
    // Queued only once the dump is running; an Esc queued earlier could be read before it. This
    // one Esc must both stop the dump and close the window, as no other key follows End.
    if (front_end.polls() == 1) p.keys.push(keys::ESC);
  };
  page_operations_command(ps);
  EXPECT_EQ(ps.views[PAGE_SLOT].window, nullptr);
  EXPECT_EQ(front_end.polls(), 1);
  EXPECT_EQ(ps.page_file_start, 1u);                           // still the first block
  // With 1,024 lines to a poll this is (16 + 1023) * 16 = 16624, so the dump stops at the very
  // poll that finds the key.
  EXPECT_EQ(ps.page_bottom, (16u + KEY_POLL_LINES - 1) * 16);  // the first page, then 1,023 steps
  EXPECT_TRUE(pc.keys.empty());
}

}  // namespace
}  // namespace qorv
