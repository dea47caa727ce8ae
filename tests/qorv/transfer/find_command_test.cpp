// FIND over host files and a disk image: the rows it shows, where FROM
// goes on, the read at a hit and the write back to the same place, hits no
// field can name, Esc midway, and a name that keeps reaching its file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/keyboard.hpp"
#include "qorv/views/view_window.hpp"
#include "tests/qorv/scripted_fixture.hpp"

namespace qorv::testing {
namespace {

using platform::key_for_char;
using test_support::read_file_bytes;
using test_support::write_file_bytes;
namespace keys = platform::keys;
using Keys = std::vector<platform::KeyCode>;
using Bytes = std::vector<std::uint8_t>;

const Keys ENTER{keys::ENTER};

class FindCommand : public ScriptedQorvTest {
 protected:
  void SetUp() override {
    ScriptedQorvTest::SetUp();
    open_view_if_none(ps);
    active_slot(ps).display_mode = ASC;
  }
  // A file of n bytes k * 3 (mod 251, so no run of them is a marker), with
  // markers put in at places.
  void make_file(const std::string& name, std::size_t n,
                 std::initializer_list<std::pair<std::size_t, std::string>> marks) {
    Bytes b(n);
    for (std::size_t k = 0; k < n; ++k) b[k] = static_cast<std::uint8_t>(k * 3 % 251);
    for (const auto& [at, text] : marks)
      std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    write_file_bytes(dir.file(name), b);
  }
  // A sparse file of `size` bytes with one marker at `at`; false when the
  // file system will not make it.
  bool make_sparse(const std::string& name, std::uint64_t size, std::uint64_t at,
                   const std::string& text) {
    std::FILE* f = std::fopen(dir.file(name).c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = ::ftruncate(::fileno(f), static_cast<off_t>(size)) == 0 &&
                    ::fseeko(f, static_cast<off_t>(at), SEEK_SET) == 0 &&
                    std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
  }
  // File access: the name (or Enter to keep it), FROM, the pattern.
  static Keys on_file(const Keys& name, const Keys& from, const Keys& pattern) {
    return join({text("F"), name, from, pattern});
  }
  static Keys on_drive(const Keys& from, const Keys& pattern) {
    return join({text("S"), from, pattern});
  }
  std::string work_text(std::uint16_t at, std::size_t n) const {
    std::string t;
    for (std::size_t k = 0; k < n; ++k)
      t += static_cast<char>(work_byte(static_cast<std::uint16_t>(at + k)));
    return t;
  }
};

TEST_F(FindCommand, ShowsTheFileByteOfAHitAndGoesOnOneBytePastIt) {
  make_file("DATA.BIN", 100000, {{70000, "MARK"}, {80000, "MARK"}});
  run(CMD_FIND, join({on_file(field("data.bin"), field("1"), field("MARK")), text("n")}));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(panel_row_at_last_key(2), "FIND");
  EXPECT_EQ(panel_row_at_last_key(4), "FILE ACCESS");
  EXPECT_EQ(panel_row_at_last_key(5), "FILESZ:    100000");
  EXPECT_EQ(panel_row_at_last_key(7), "FROM:             1");
  EXPECT_EQ(panel_row_at_last_key(8), "LENGTH:      4");
  EXPECT_EQ(panel_row_at_last_key(12), "FOUND @:      70001");
  EXPECT_EQ(panel_row_at_last_key(13), "<R>ead?");
  // Declined: nothing was read.
  EXPECT_EQ(work_byte(0), 0);

  // FROM and the pattern left as offered: the next hit, then none.
  run(CMD_FIND, join({on_file(ENTER, ENTER, ENTER), text("n")}));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(panel_row_at_last_key(7), "FROM:         70002");
  EXPECT_EQ(panel_row_at_last_key(12), "FOUND @:      80001");
  run(CMD_FIND, join({on_file(ENTER, ENTER, ENTER), text("x")}));
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0], "PATTERN NOT FOUND!");
}

TEST_F(FindCommand, ReadsAtTheHitSoThatAWriteWithEnterEverywhereGoesBackThere) {
  make_file("DATA.BIN", 100000, {{70000, "MARK"}});
  ps.file_buffer_start = 16;
  run(CMD_FIND, join({on_file(field("data.bin"), field("1"), field("MARK")), text("r"), ENTER}));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(panel_row_at_last_key(7), "");
  EXPECT_EQ(panel_row_at_last_key(11), "XFERED: 30000");
  EXPECT_EQ(panel_row_at_last_key(13), "PAUSED...");
  EXPECT_EQ(work_text(16, 4), "MARK");
  EXPECT_EQ(active_slot(ps).top_byte, 16);
  EXPECT_EQ(ps.file_start, 70001u);
  EXPECT_EQ(ps.file_count, 30000u);
  EXPECT_EQ(ps.file_buffer_start, 16);

  const Bytes before = read_file_bytes(dir.file("DATA.BIN"));
  set_work_byte(16, 'W');
  run(CMD_WRITE, join({text("F"), ENTER, ENTER, ENTER, ENTER, text("w"), ENTER}));
  EXPECT_TRUE(errors().empty());
  Bytes want = before;
  want[70000] = 'W';
  EXPECT_EQ(read_file_bytes(dir.file("DATA.BIN")), want);
}

TEST_F(FindCommand, PatternsInEachModeAndTheirErrors) {
  make_file("DATA.BIN", 1000, {{500, "AB"}});
  struct Case {
    DisplayMode mode;
    const char* typed;
    const char* error;  // empty: found at file byte 501
  };
  const Case cases[] = {
      {HEX, "41 42", ""},
      {HEX, "4142", ""},
      {HEX, "414", "NOT A VALID ENTRY!"},
      {DEC, "65 66", ""},
      {DEC, "65 666", "ENTRY OUT OF RANGE!"},
      {OCT, "101 102", ""},
      {ASC, "AB", ""},
  };
  for (const Case& c : cases) {
    active_slot(ps).display_mode = c.mode;
    const std::string e = c.error;
    run(CMD_FIND, join({on_file(field("data.bin"), field("1"), field(c.typed)),
                        e.empty() ? text("n") : ENTER}));
    if (e.empty()) {
      EXPECT_TRUE(errors().empty()) << c.typed;
      EXPECT_EQ(panel_row_at_last_key(12), "FOUND @:        501") << c.typed;
    } else {
      ASSERT_EQ(errors().size(), 1u) << c.typed;
      EXPECT_EQ(errors()[0], e) << c.typed;
    }
  }
  // The last pattern taken is offered in the mode then active, and taken
  // as offered finds the same bytes.
  active_slot(ps).display_mode = HEX;
  run(CMD_FIND, join({on_file(ENTER, field("1"), ENTER), text("n")}));
  EXPECT_EQ(panel_row_at_last_key(12), "FOUND @:        501");
  // An empty pattern ends the command with no message.
  run(CMD_FIND, on_file(ENTER, field("1"), {keys::DEL, keys::ENTER}));
  EXPECT_TRUE(errors().empty());
}

TEST_F(FindCommand, AHitPastWhatFileStCanNameIsShownAndNotRead) {
  if (!make_sparse("BIG.BIN", 110'000'000, 100'000'000, "MARK"))
    GTEST_SKIP() << "the file system will not make a sparse file";
  run(CMD_FIND, join({on_file(field("big.bin"), field("99999990"), field("MARK")), ENTER}));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(panel_row_at_last_key(12), "FOUND @:  100000001");
  EXPECT_EQ(panel_row_at_last_key(13), "PAUSED...");
  EXPECT_EQ(ps.file_start, 0u);  // FROM is FIND's own
  EXPECT_EQ(work_byte(0), 0);
}

TEST_F(FindCommand, ANumberWiderThanItsColumnGoesOnARowOfItsOwn) {
  if (!make_sparse("HUGE.BIN", 10'000'000'100, 10'000'000'005, "MARK"))
    GTEST_SKIP() << "the file system will not make a 10 GB sparse file";
  run(CMD_FIND, join({on_file(field("huge.bin"), field("9999999990"), field("MARK")), ENTER}));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(panel_row_at_last_key(12), "FOUND @:");
  EXPECT_EQ(panel_row_at_last_key(13), "10000000006");
  EXPECT_EQ(panel_row_at_last_key(14), "PAUSED...");
}

TEST_F(FindCommand, EscMidwayEndsQuietlyAndFromGoesOnWhereItStopped) {
  make_file("DATA.BIN", 4 << 20, {{(4 << 20) - 4, "MARK"}});
  // A key typed while it searches is dropped; Esc a few blocks in stops it.
  const int polls = front_end().polls();
  front_end().add_timed([&] { return front_end().polls() >= polls + 2; }, key_for_char('q'));
  front_end().add_timed([&] { return front_end().polls() >= polls + 4; }, keys::ESC);
  run(CMD_FIND, on_file(field("data.bin"), field("1"), field("MARK")));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(front_end().timed_left(), 0u);
  ASSERT_TRUE(ps.find_resume.set);
  const std::uint64_t stopped = ps.find_resume.next;
  EXPECT_GT(stopped, 0u);
  EXPECT_LT(stopped, (4u << 20) - 4);
  run(CMD_FIND, join({on_file(ENTER, ENTER, ENTER), text("n")}));
  EXPECT_EQ(panel_row_at_last_key(7),
            "FROM:    " + std::string(10 - std::to_string(stopped + 1).size(), ' ') +
                std::to_string(stopped + 1));
  EXPECT_EQ(panel_row_at_last_key(12), "FOUND @:    4194301");
}

class FindOnDrive : public FindCommand {
 protected:
  void make_image(std::size_t sectors,
                  std::initializer_list<std::pair<std::size_t, std::string>> marks) {
    make_file("a.img", sectors * 512, marks);
  }
};

TEST_F(FindOnDrive, ShowsTheSectorAndByteAndGoesOnInsideTheSameSector) {
  make_image(64, {{5 * 512 + 10, "MARK"}, {5 * 512 + 300, "MARK"}});
  run(CMD_FIND, join({on_drive(field("0"), field("MARK")), text("n")}));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(panel_row_at_last_key(5), "SECTOR ACCESS");
  EXPECT_EQ(panel_row_at_last_key(6), "DRIVE: A");
  EXPECT_EQ(panel_row_at_last_key(10), "BYTE/EA:   512");
  EXPECT_EQ(panel_row_at_last_key(12), "FOUND @:          5");
  EXPECT_EQ(panel_row_at_last_key(13), "OFFSET:          10");
  EXPECT_EQ(panel_row_at_last_key(14), "<R>ead?");
  run(CMD_FIND, join({on_drive(ENTER, ENTER), text("n")}));
  EXPECT_EQ(panel_row_at_last_key(7), "FROM:             5");
  EXPECT_EQ(panel_row_at_last_key(13), "OFFSET:         300");
  // FROM typed anew starts at the sector's first byte.
  run(CMD_FIND, join({on_drive(field("5"), ENTER), text("n")}));
  EXPECT_EQ(panel_row_at_last_key(13), "OFFSET:          10");
}

TEST_F(FindOnDrive, ReadsFromTheHitsSectorSoThatAWriteGoesBackThere) {
  make_image(64, {{5 * 512 + 300, "MARK"}});
  ps.sector_buffer_start = 1000;
  run(CMD_FIND, join({on_drive(field("0"), field("MARK")), text("R")}));
  EXPECT_TRUE(errors().empty());
  // As many sectors as the buffer from BUFF ST and the drive hold.
  EXPECT_EQ(ps.sector_start, 5);
  EXPECT_EQ(ps.sector_count, 59);
  EXPECT_EQ(ps.sector_buffer_start, 1000);
  EXPECT_EQ(active_slot(ps).top_byte, 1300);
  EXPECT_EQ(work_text(1300, 4), "MARK");
  // What the read brought is where VALUES looks for a byte's sector.
  EXPECT_EQ(ps.last_read.from, LastRead::From::SECTORS);
  EXPECT_EQ(ps.last_read.first_sector, 5u);
  EXPECT_EQ(ps.last_read.first, 1000u);
  EXPECT_EQ(ps.last_read.count, 59u * 512);

  const Bytes before = read_file_bytes(dir.file("a.img"));
  set_work_byte(1300, 'W');
  run(CMD_WRITE, join({text("S"), ENTER, ENTER, ENTER, text("w")}));
  EXPECT_TRUE(errors().empty());
  Bytes want = before;
  want[5 * 512 + 300] = 'W';
  EXPECT_EQ(read_file_bytes(dir.file("a.img")), want);
}

TEST_F(FindOnDrive, AHitPastSector65535IsShownAndNotRead) {
  if (!make_sparse("a.img", 70001ull * 512, 70000ull * 512 + 7, "MARK"))
    GTEST_SKIP() << "the file system will not make a sparse file";
  run(CMD_FIND, join({on_drive(field("65000"), field("MARK")), ENTER}));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(panel_row_at_last_key(12), "FOUND @:      70000");
  EXPECT_EQ(panel_row_at_last_key(13), "OFFSET:           7");
  EXPECT_EQ(panel_row_at_last_key(14), "PAUSED...");
  EXPECT_EQ(ps.sector_start, 0);
  EXPECT_EQ(work_byte(7), 0);
}

TEST_F(FindCommand, ANameLeftAsOfferedReachesTheFileTheLastOneReached) {
  write_file_bytes(dir.file("ab.bin"), Bytes{'l', 'o', 'w', 'e', 'r'});
  write_file_bytes(dir.file("AB.BIN"), Bytes{'U', 'P', 'P', 'E', 'R', 'C', 'A', 'S', 'E', '!'});
  run(CMD_READ,
      join({text("F"), field("ab.bin"), field("1"), field("5"), field("0"), text("r"), ENTER}));
  EXPECT_EQ(work_text(0, 5), "lower");
  EXPECT_EQ(std::string(ps.file_name.data()), "AB.BIN");
  // FIND offers AB.BIN and, left so, searches ab.bin.
  run(CMD_FIND, join({on_file(ENTER, field("1"), field("we")), text("n")}));
  EXPECT_EQ(panel_row_at_last_key(5), "FILESZ:         5");
  EXPECT_EQ(panel_row_at_last_key(12), "FOUND @:          3");
  // WRITE with every prompt left as offered writes to ab.bin.
  set_work_byte(0, 'L');
  run(CMD_WRITE, join({text("F"), ENTER, ENTER, ENTER, ENTER, text("w"), ENTER}));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(read_file_bytes(dir.file("ab.bin")), (Bytes{'L', 'o', 'w', 'e', 'r'}));
  EXPECT_EQ(read_file_bytes(dir.file("AB.BIN")).size(), 10u);
  // Typed anew, AB.BIN is the other file.
  run(CMD_READ, join({text("F"), field("AB.BIN"), ENTER, ENTER, ENTER, text("r"), ENTER}));
  EXPECT_EQ(panel_row_at_last_key(5), "FILESZ:        10");
}

}  // namespace
}  // namespace qorv::testing
