// READ and WRITE over host files: ranges, limits, names, failures that are
// reported, and what a cancel or a failure leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/journal/journal_undo.hpp"
#include "platform/keyboard.hpp"
#include "tests/qorv/scripted_fixture.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/fake_files.hpp"
#include "tests/support/journal_folder.hpp"
#include "tests/support/replacing_files.hpp"

namespace qorv::testing {
namespace {

using platform::key_for_char;
using test_support::case_name;
using test_support::counting_bytes;
using test_support::read_file_bytes;
using test_support::write_file_bytes;
namespace keys = platform::keys;

// A key script drives the READ and WRITE dialogs, and the tests then look at the work buffer, the
// file, ps.file_count, the panel and the noted error messages. File positions are typed from 1 and
// buffer positions from 0. Because run() expects each key to be taken, a script also states how
// far the dialog gets: one that ends after the name and an ENTER means the command was refused
// there and the ENTER closed the error box. Most tests use host files in the temporary folder; the
// fault table swaps in a fake file layer.
const auto R = key_for_char('R');
const auto W = key_for_char('w');

class FileTransfer : public ScriptedQorvTest {
 protected:
  // The base class comes first because it points the program's files at the folder. Byte k of
  // DATA.BIN holds the value k, so a byte read shows which file position it came from.
  void SetUp() override {
    ScriptedQorvTest::SetUp();
    write_file_bytes(dir.file("DATA.BIN"), counting_bytes(100));
  }
  // READ or WRITE of a file range; `confirm` answers the <R>ead?/<W>rite?
  // question and a final key closes the PAUSED... wait.
  void file_transfer(CommandCode code, std::string_view name, std::string_view start,
                     std::string_view count, std::string_view buffer_start,
                     platform::KeyCode confirm) {
    // The order of the keys is the order of the prompts. field() clears the value shown before
    // typing, so what an earlier command left in a field does not mix in.
    run(code, join({text("F"),
                    field(name),
                    field(start),
                    field(count),
                    field(buffer_start),
                    {confirm, platform::keys::ENTER}}));
  }
  void fill_work(std::uint16_t first, std::size_t n, std::uint8_t v) {
    for (std::size_t k = 0; k < n; ++k) set_work_byte(static_cast<std::uint16_t>(first + k), v);
  }
};

struct ReadCase {
  const char* what;
  const char* start;
  const char* count;
  const char* buffer_start;
  std::uint16_t first_byte;  // file byte (from 0) that lands at BUFF ST
  // What XFER CT must show afterwards; less than the count asked for when the file ends first.
  std::uint32_t moved;
};

class ReadRanges : public FileTransfer, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadRanges, LandAtBuffStAndCountWhatArrived) {
  const ReadCase& c = GetParam();
  // 0xEE does not occur in DATA.BIN, whose values are 0 to 99, so untouched bytes can be told
  // apart.
  fill_work(0, 300, 0xEE);
  file_transfer(CMD_READ, "data.bin", c.start, c.count, c.buffer_start, R);
  EXPECT_TRUE(errors().empty()) << errors().front();
  const auto at = static_cast<std::uint16_t>(std::stoul(c.buffer_start));
  for (std::uint32_t k = 0; k < c.moved; ++k)
    ASSERT_EQ(work_byte(static_cast<std::uint16_t>(at + k)), c.first_byte + k) << c.what << k;
  // The byte after the last one moved must be untouched. For BUFF ST 65436 and 100 bytes the cast
  // turns 65536 into 0, so this also shows that the read did not wrap to the buffer's start.
  EXPECT_EQ(work_byte(static_cast<std::uint16_t>(at + c.moved)), 0xEE) << c.what;
  EXPECT_EQ(ps.file_count, c.moved) << c.what;
  // The count is right-aligned in five places: 20 shows as three blanks and "20".
  EXPECT_EQ(
      panel_row_at_last_key(11),
      "XFERED: " + std::string(5 - std::to_string(c.moved).size(), ' ') + std::to_string(c.moved));
  EXPECT_EQ(panel_row_at_last_key(13), "PAUSED...");
}

// Start 91 with count 500 moves bytes 90 to 99 and stops, 10 in all. 65436 + 100 fills the buffer
// up to its last byte, 65535.
INSTANTIATE_TEST_SUITE_P(Table, ReadRanges,
                         ::testing::Values(ReadCase{"middle", "11", "20", "5", 10, 20},
                                           ReadCase{"last byte", "100", "7", "0", 99, 1},
                                           ReadCase{"past the end stops at it", "91", "500", "200",
                                                    90, 10},
                                           ReadCase{"whole file", "1", "100", "65436", 0, 100}),
                         case_name<ReadCase>);

TEST_F(FileTransfer, ReadTheViewShowsTheBytesAndTheFieldsStay) {
  file_transfer(CMD_READ, "DATA.BIN", "66", "3", "0", R);
  // Position 66 is file byte 65, shown as decimal 65, octal 101, hex 41 and the character A.
  EXPECT_EQ(text_at(2, 2, 26), "     0   65  101  41   A  ");
  EXPECT_EQ(ps.file_start, 66u);
  EXPECT_EQ(ps.file_buffer_start, 0u);
  EXPECT_EQ(std::string(ps.file_name.data()), "DATA.BIN");
}

TEST_F(FileTransfer, ReadStartingAtZeroDoesNothing) {
  fill_work(0, 10, 0xEE);
  // The script stops after the start field: no count is asked for and no box has to be closed.
  // WRITE differs, as it takes start 0 as the first byte.
  run(CMD_READ, join({text("F"), field("DATA.BIN"), field("0")}));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(work_byte(0), 0xEE);
}

TEST_F(FileTransfer, ReadPastTheEndOfTheFileIsRefused) {
  // The file has 100 bytes, so 101 is the first position without one. The refusal comes straight
  // after this field.
  run(CMD_READ, join({text("F"), field("DATA.BIN"), field("101"), {keys::ENTER}}));
  EXPECT_EQ(errors(), std::vector<std::string>{"ATTEMPTED TO R/W PAST EOF!"});
}

TEST_F(FileTransfer, AMissingFileIsADataErrorAndNothingIsCreated) {
  for (const CommandCode code : {CMD_READ, CMD_WRITE}) {
    // Both commands stop at the name, before a range is asked for, and WRITE does not create the
    // file.
    run(code, join({text("F"), field("NEW.BIN"), {keys::ENTER}}));
    EXPECT_EQ(errors(), std::vector<std::string>{"DATA ERROR!"});
    EXPECT_FALSE(std::filesystem::exists(dir.file("NEW.BIN")));
  }
}

TEST_F(FileTransfer, AReadOnlyFileIsReadButNotWritten) {
  ::chmod(dir.file("DATA.BIN").c_str(), 0444);
  file_transfer(CMD_READ, "DATA.BIN", "1", "4", "0", R);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(work_byte(3), 3);
  // The write is refused when the file is opened, not after the range has been typed.
  run(CMD_WRITE, join({text("F"), field("DATA.BIN"), {keys::ENTER}}));
  EXPECT_EQ(errors(), std::vector<std::string>{"DATA ERROR!"});
  EXPECT_EQ(read_file_bytes(dir.file("DATA.BIN")), counting_bytes(100));
}

TEST_F(FileTransfer, SomethingThatIsNoFileCannotBeOpened) {
  std::filesystem::create_directory(dir.path() / "FOLDER");
  // A plain open of a FIFO waits for the other end, so this case would hang if the program opened
  // it that way.
  ASSERT_EQ(::mkfifo(dir.file("PIPE").c_str(), 0600), 0);
  for (const char* name : {"FOLDER", "PIPE", "/dev/zero"}) {
    for (const CommandCode code : {CMD_READ, CMD_WRITE}) {
      // WRITE does accept a character device, as the /dev/full test shows, so it would not stop at
      // the name here.
      if (code == CMD_WRITE && std::string_view(name) == "/dev/zero") continue;  // a stream
      run(code, join({text("F"), field(name), {keys::ENTER}}));
      EXPECT_EQ(errors(), std::vector<std::string>{"DATA ERROR!"}) << name << code;
    }
  }
}

TEST_F(FileTransfer, AWriteToAFullDeviceFailsAsAWrite) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // /dev/full opens normally and fails when written to, so the whole dialog runs and the error
  // comes after the confirmation.
  file_transfer(CMD_WRITE, "/dev/full", "1", "4", "0", W);
  EXPECT_EQ(errors(), std::vector<std::string>{"WRITING ERROR!"});
  EXPECT_EQ(panel_row_at_last_key(5), "FILESZ:         0");
}

// With a journal of writes: a WRITE can be undone, and one the journal
// cannot record is not done.
TEST_F(FileTransfer, AJournaledWriteIsUndoneByteForByte) {
  const auto journal = test_support::journal_in(dir.file("journal"));
  // The cast relies on SetUp having installed HostFiles. The journal is passed as a raw pointer,
  // so the local owner must live until the transfer is over.
  static_cast<platform::HostFiles&>(pc.files()).set_journal(journal.get());
  fill_work(0, 30, 0xAB);
  // Start 91 is offset 90: 10 bytes are overwritten and 20 appended, giving 120. The undo has to
  // restore the old bytes and also cut the file back to 100.
  file_transfer(CMD_WRITE, "DATA.BIN", "91", "30", "0", W);  // 20 bytes past the end
  EXPECT_TRUE(errors().empty()) << errors().front();
  EXPECT_EQ(read_file_bytes(dir.file("DATA.BIN")).size(), 120u);
  const auto undone = platform::journal::undo(*journal, std::nullopt);
  ASSERT_TRUE(undone.ok) << undone.report;
  EXPECT_EQ(read_file_bytes(dir.file("DATA.BIN")), counting_bytes(100));
}

TEST_F(FileTransfer, AWriteTheJournalCannotRecordIsAWritingError) {
  write_file_bytes(dir.file("journal"), {1});  // a file where its folder should be
  const auto journal = test_support::journal_in(dir.file("journal"));
  static_cast<platform::HostFiles&>(pc.files()).set_journal(journal.get());
  fill_work(0, 30, 0xAB);
  file_transfer(CMD_WRITE, "DATA.BIN", "1", "30", "0", W);
  EXPECT_EQ(errors(), std::vector<std::string>{"WRITING ERROR!"});
  // The file is unchanged, so the record has to be made before the first byte is written.
  EXPECT_EQ(read_file_bytes(dir.file("DATA.BIN")), counting_bytes(100));
  // The failure text names the path, so a user can see which journal is at fault.
  EXPECT_NE(journal->failure().find(dir.file("journal")), std::string::npos);
}

struct WriteCase {
  const char* what;
  const char* start;
  std::size_t offset;  // where the bytes land in the file
};

class WritePlaces : public FileTransfer, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WritePlaces, PutTheBytesWhereAsked) {
  const WriteCase& c = GetParam();
  // Four marked bytes at buffer positions 10 to 13, matching the BUFF ST of 10 below.
  fill_work(10, 4, 0xAB);
  file_transfer(CMD_WRITE, "DATA.BIN", c.start, "4", "10", W);
  EXPECT_TRUE(errors().empty()) << errors().front();
  auto want = counting_bytes(100);
  // A write beyond the end leaves a gap that reads as zeros: for offset 150 the file grows to 154
  // bytes, with 100 to 149 zero.
  if (want.size() < c.offset + 4) want.resize(c.offset + 4, 0);
  for (std::size_t k = 0; k < 4; ++k) want[c.offset + k] = 0xAB;
  EXPECT_EQ(read_file_bytes(dir.file("DATA.BIN")), want) << c.what;
  EXPECT_EQ(ps.file_count, 4u);
}

// Starts 0 and 1 both mean offset 0; from there on the offset is start - 1.
INSTANTIATE_TEST_SUITE_P(Table, WritePlaces,
                         ::testing::Values(WriteCase{"start 0 is the first byte", "0", 0},
                                           WriteCase{"start 1 too", "1", 0},
                                           WriteCase{"inside", "51", 50},
                                           WriteCase{"past the end extends", "151", 150}),
                         case_name<WriteCase>);

TEST_F(FileTransfer, AFileLargerThan4GiBShowsItsTrueSize) {
  const std::string path = dir.file("BIG.BIN");
  write_file_bytes(path, counting_bytes(16));
  // The size is 5 * 2^30 + 7 = 5368709127. Kept in 32 bits it would show as 1073741831. The file
  // is sparse, so it takes hardly any disk space; the 64-bit constant keeps the shift from
  // overflowing an int.
  if (::truncate(path.c_str(), (std::int64_t{5} << 30) + 7) != 0) GTEST_SKIP() << "no sparse file";
  file_transfer(CMD_READ, "BIG.BIN", "3", "4", "0", R);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(panel_row_at_last_key(5), "FILESZ:  5368709127");
  // Start 3 is file byte 2, so the four bytes read are 2 to 5.
  EXPECT_EQ(work_byte(0), 2);
  EXPECT_EQ(work_byte(3), 5);
}

TEST_F(FileTransfer, AFileReplacedBeforeTheConfirmationIsNotWritten) {
  write_file_bytes(dir.file("NEW.BIN"), std::vector<std::uint8_t>(100, 0x55));
  pc.devices.files = std::make_unique<test_support::ReplacingFiles>(
      dir.path().string(), dir.file("NEW.BIN"), dir.file("DATA.BIN"));
  // Three patterns tell the outcomes apart: 0 to 99 is the old file, 0x55 the replacement and 0xAA
  // the buffer.
  fill_work(0, 10, 0xAA);
  run(CMD_WRITE,
      join({text("F"), field("DATA.BIN"), field("1"), field("10"), field("0"), {W, keys::ENTER}}));
  // The dialog runs through the confirmation before the error comes, so the file is checked again
  // after W and not just when its name is entered.
  EXPECT_EQ(errors(), std::vector<std::string>{"DATA ERROR!"});
  EXPECT_EQ(read_file_bytes(dir.file("DATA.BIN")), std::vector<std::uint8_t>(100, 0x55));
}

TEST_F(FileTransfer, TheBufferEndsAtPosition65535) {
  set_work_byte(65535, 0x5A);
  // 65535 + 1 reaches the end of the buffer exactly and is allowed; a count of 2 would need
  // position 65536 and is refused before the confirmation.
  file_transfer(CMD_WRITE, "DATA.BIN", "1", "1", "65535", W);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(read_file_bytes(dir.file("DATA.BIN"))[0], 0x5A);
  run(CMD_WRITE,
      join({text("F"), field("DATA.BIN"), field("1"), field("2"), field("65535"), {keys::ENTER}}));
  EXPECT_EQ(errors(), std::vector<std::string>{"BUFFER BOUNDRY EXCEEDED!"});
}

TEST_F(FileTransfer, AnyOtherConfirmationKeyCancels) {
  // R confirms a READ, but in a WRITE it cancels like the other keys. No closing ENTER is
  // scripted, because a cancelled transfer has no PAUSED... wait.
  for (const platform::KeyCode k : {keys::F1, key_for_char('x'), keys::ENTER, R}) {
    run(CMD_WRITE, join({text("F"), field("DATA.BIN"), field("1"), field("4"), field("0"), {k}}));
    EXPECT_EQ(read_file_bytes(dir.file("DATA.BIN")), counting_bytes(100));
  }
}

TEST_F(FileTransfer, NamesAreUpperCasedLettersOnly) {
  write_file_bytes(dir.file("data~1.bin"), counting_bytes(3));
  // The drive prefix leads to the same folder, and the digit and the tilde pass through the
  // upper-casing unchanged. Position 3 is the last of the three bytes, with the value 2.
  file_transfer(CMD_READ, "a:data~1.bin", "3", "1", "0", R);
  EXPECT_EQ(std::string(ps.file_name.data()), "A:DATA~1.BIN");
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(work_byte(0), 2);
}

// The name is looked up as typed before its upper-cased form, and typed
// CP437 characters reach the host name they spell in UTF-8; the screen
// keeps the upper-cased name.
struct NameCase {
  // In CP437, where 0x82 is the small e with acute accent and 0x90 the capital one.
  const char* typed;
  const char* shown;
  std::uint8_t first_byte;  // of the file that was read
};

class TypedNames : public FileTransfer, public ::testing::WithParamInterface<NameCase> {};

// The four files hold different bytes, so the first byte read tells which one was opened. The
// folder must be case-sensitive, or abc.bin and ABC.BIN would be one file.
TEST_P(TypedNames, ReachTheFileTheySpell) {
  write_file_bytes(dir.file("abc.bin"), {0x61});
  write_file_bytes(dir.file("ABC.BIN"), {0x41});
  write_file_bytes(dir.file("\xC3\xA9.bin"), {0xE9});
  write_file_bytes(dir.file("\xC3\x89"), {0xC9});
  file_transfer(CMD_READ, GetParam().typed, "1", "1", "0", R);
  EXPECT_TRUE(errors().empty()) << GetParam().typed;
  EXPECT_EQ(work_byte(0), GetParam().first_byte) << GetParam().typed;
  EXPECT_EQ(std::string(ps.file_name.data()), GetParam().shown);
}

// Abc.Bin matches neither file as typed and gets the upper-cased one. An accented name also finds
// the file spelled in the other case, while the name shown keeps the accented character as typed
// and changes just the ASCII letters.
INSTANTIATE_TEST_SUITE_P(
    Table, TypedNames,
    ::testing::Values(NameCase{"abc.bin", "ABC.BIN", 0x61}, NameCase{"ABC.BIN", "ABC.BIN", 0x41},
                      NameCase{"Abc.Bin", "ABC.BIN", 0x41}, NameCase{"\x82.bin", "\x82.BIN", 0xE9},
                      NameCase{"\x90.BIN", "\x90.BIN", 0xE9}, NameCase{"\x90", "\x90", 0xC9},
                      NameCase{"\x82", "\x82", 0xC9}),
    [](const auto& info) { return "name_" + std::to_string(info.index); });

TEST_F(FileTransfer, InMemoryModeTheBytesGoToTheSegment) {
  // A view has to be open before its buffer can be changed to a segment.
  dispatch_command(ps, CMD_VIEW);
  run(CMD_CHANGE_BUFFER, join({text("3000"), {keys::ENTER}}));
  ASSERT_EQ(ps.memory_mode, 1);
  file_transfer(CMD_READ, "DATA.BIN", "1", "10", "16", R);
  // BUFF ST counts from the start of the segment, so the tenth byte read lands at 0x30000 + 25.
  // The work buffer must stay untouched.
  EXPECT_EQ(pc.memory.read(platform::linear(0x3000, 16 + 9)), 9);
  EXPECT_EQ(work_byte(16 + 9), 0);
  // Memory mode shows the position in angle brackets. This row is byte 0 of the segment, 16 before
  // the data, and so still zero.
  EXPECT_EQ(text_at(2, 2, 26), "<    0>   0    0   0      ");
}

// Failures of the host's file layer, each reported and none as done.
struct FaultCase {
  const char* what;
  CommandCode code;
  // Sets up the fault on the fake before the command runs. A plain function pointer is enough
  // because the lambdas in the table capture nothing.
  void (*arrange)(test_support::FakeFiles&);
  const char* message;
  std::uint32_t count_after;  // XFER CT afterwards: what reached the file
  std::size_t file_size;
};

class Faults : public FileTransfer, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, AreReportedWithWhatReachedTheFile) {
  const FaultCase& c = GetParam();
  auto fake = std::make_unique<test_support::FakeFiles>();
  // Ownership moves to pc.devices below; the object stays where it is, so this reference can still
  // be used for the checks.
  test_support::FakeFiles& files = *fake;
  files.files["F"].bytes = counting_bytes(50);
  c.arrange(files);
  pc.devices.files = std::move(fake);
  // Start 11 and count 20 cover offsets 10 to 29, inside the 50-byte file, so a write there does
  // not change its size.
  run(c.code, join({text("F"),
                    field("F"),
                    field("11"),
                    field("20"),
                    field("0"),
                    {key_for_char(c.code == CMD_READ ? 'r' : 'w'), keys::ENTER}}));
  EXPECT_EQ(errors(), std::vector<std::string>{c.message}) << c.what;
  EXPECT_EQ(ps.file_count, c.count_after) << c.what;
  EXPECT_EQ(files.files["F"].bytes.size(), c.file_size) << c.what;
  // The file must be closed on the failure paths too.
  EXPECT_EQ(files.opens, files.closes) << c.what;
}

// The count tells how far the transfer got: 7 when the device fills up after 7 bytes, 20 when the
// sync or the close fails after the last byte was taken, and 0 when the file was renamed or the
// read failed.
INSTANTIATE_TEST_SUITE_P(
    Table, Faults,
    ::testing::Values(
        FaultCase{"device full", CMD_WRITE, [](auto& f) { f.write_room = 7; }, "WRITING ERROR!", 7,
                  50},
        FaultCase{"full past the end", CMD_WRITE,
                  [](auto& f) {
                    // The file now ends at 15 and the write starts at offset 10, so the 9 bytes
                    // that fit bring it to 19.
                    f.files["F"].bytes.resize(15);
                    f.write_room = 9;
                  },
                  "WRITING ERROR!", 9, 19},
        FaultCase{"sync", CMD_WRITE, [](auto& f) { f.fail_sync = true; }, "WRITING ERROR!", 20, 50},
        FaultCase{"close", CMD_WRITE, [](auto& f) { f.fail_close = true; }, "WRITING ERROR!", 20,
                  50},
        FaultCase{"renamed", CMD_WRITE, [](auto& f) { f.renamed = true; }, "DATA ERROR!", 0, 50},
        FaultCase{"read", CMD_READ, [](auto& f) { f.fail_read = true; }, "READ ERROR ON STREAM!", 0,
                  50}),
    case_name<FaultCase>);

}  // namespace
}  // namespace qorv::testing
