// File dialogues with file access on: limits, messages, files on disk, and
// host failures from a file layer that fails on request.
#include "qorv3/file_dialogs.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "qorv3/command_loop.hpp"
#include "qorv3/main_screen.hpp"
#include "tests/qorv3/qorv3_fixture.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/fake_files.hpp"
#include "tests/support/replacing_files.hpp"

namespace qorv3::test {
namespace {

// Runs the read ('R') and write ('W') dialogues with file_access on. A pass asks for a name, a
// starting byte and a count, checks them against the file's length and the 4096-byte buffer, moves
// the bytes and ends at the exit question; writing also wants an upper-case W first. A refused
// entry or a failure goes straight to the exit question, so scripts differ in length but finish
// with Y. Most tests use files on disk, while the last groups replace pc.devices.files to make the
// host misbehave.
class FileDialogs : public Qorv3Test {
 protected:
  FileDialogs() {
    start_up(s);
    s.file_access = 1;
  }
  void command(std::uint8_t key, const std::string& script) {
    console.type(script);
    // Output is cleared just before dispatch, so said() covers this one command, without the
    // start-up screen or an earlier dialogue.
    console.clear_output();
    dispatch(s, key);
    EXPECT_TRUE(console.bytes_used_up()) << "unread: " << console.unread_bytes();
  }
  // The dialogue's text as printed (without the screen and cursor sequences).
  std::string said() const {
    std::string out;
    const std::string& o = console.output();
    for (std::size_t i = 0; i < o.size(); ++i) {
      // A sequence is skipped up to its final byte, 0x40 to 0x7E. The '[' lies in that range too
      // but opens the sequence, so it is passed over: in \x1b[2J the skip ends at J. Carriage
      // returns are dropped below, so expected texts can be written with plain \n.
      if (o[i] == '\x1b') {
        while (i < o.size() && !(o[i] >= 0x40 && o[i] <= 0x7E && o[i] != '[')) ++i;
        continue;
      }
      if (o[i] != '\r') out += o[i];
    }
    return out;
  }
};

// A limits case by the file's size and the typed entries.
template <typename Case>
std::string limits_name(const ::testing::TestParamInfo<Case>& info) {
  // The index keeps names distinct when two cases share a size and similar entries.
  return test_support::indexed_name(std::to_string(info.param.file_size) + " bytes " +
                                        test_support::typed_name(info.param.entries),
                                    info.index);
}

struct ReadCase {
  std::size_t file_size;
  const char* entries;  // start and count lines
  const char* message;  // the text that ends the pass
  int bytes_read;       // -1: nothing read
};

class ReadLimits : public FileDialogs, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadLimits, ChecksAndReads) {
  const ReadCase& c = GetParam();
  const auto bytes = counting_bytes(c.file_size);
  write_file_bytes(dir.file("DATA.BIN"), bytes);
  // A fill value that shows where the read stopped, and that nothing was read after a refusal.
  s.buffer.fill(0xEE);
  // The entries contain just the answers that will be asked for, so a refused start has no count
  // after it; Y then leaves the dialogue.
  command('R', std::string("DATA.BIN\r") + c.entries + "Y");
  const std::string t = said();
  EXPECT_NE(t.find(format("\nThe file is %zu bytes in length\n", c.file_size)), std::string::npos)
      << t;
  EXPECT_NE(t.find(c.message), std::string::npos) << t;
  if (c.bytes_read < 0) {
    EXPECT_EQ(s.buffer[0], 0xEE);
  } else {
    // The start the dialogue itself stored is used, which checks that field along with the data.
    const std::size_t start = static_cast<std::size_t>(s.start_byte);
    for (int i = 0; i < c.bytes_read; ++i)
      ASSERT_EQ(s.buffer[static_cast<std::size_t>(i)], bytes[start + static_cast<std::size_t>(i)]);
    // The byte after the last one read must keep its fill, unless the read filled the whole
    // buffer.
    if (c.bytes_read < BUFR) {
      EXPECT_EQ(s.buffer[static_cast<std::size_t>(c.bytes_read)], 0xEE);
    }
    EXPECT_EQ(s.transfer_count, c.bytes_read);
  }
}

// A count larger than what is left of the file is cut, provided the rest fits in the buffer: 50
// from byte 90 of 100 gives 10, and 9999 from 904 of 5000 gives 4096. If more than 4096 bytes are
// left, a count above 4096 is refused instead, as with 4097 from the start of 8000. An empty file
// has a maximum start of -1, so not even 0 is accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadLimits,
    ::testing::Values(ReadCase{100, "90\r50\r", "\nDone!  10 bytes read.\n", 10},
                      ReadCase{5000, "904\r9999\r", "\nDone!  4096 bytes read.\n", 4096},
                      ReadCase{10000, "0\r5000\r", "\nMaximum is BUFR!", -1},
                      ReadCase{0, "0\r", "\nMaximum starting byte is -1", -1},
                      ReadCase{100, "100\r", "\nMaximum starting byte is 99", -1},
                      ReadCase{100, "-1\r", "\nMinimum byte is 0", -1},
                      ReadCase{100, "5\r0\r", "\nMinimum # bytes is 1!", -1},
                      ReadCase{100, "99\r1\r", "\nDone!  1 bytes read.\n", 1},
                      ReadCase{8000, "0\r4096\r", "\nDone!  4096 bytes read.\n", 4096},
                      ReadCase{8000, "0\r4097\r", "\nMaximum is BUFR!", -1}),
    limits_name<ReadCase>);

TEST_F(FileDialogs, ReadDialogueText) {
  write_file_bytes(dir.file("F.TXT"), counting_bytes(100));
  command('R', "F.TXT\r90\r50\rY");
  const std::string expected =
      "\nFile to read: F.TXT\n"
      "\nThe file is 100 bytes in length\n"
      "\nStarting byte: 90\n"
      "\nNumber of bytes to read: 50\n"
      "\nDone!  10 bytes read.\n"
      "\nExit to the command level (<Y>es)?"
      "    DEC     HEX     OCT     ASC       byte";  // the main screen again
  // Only the beginning is compared, because the main screen is drawn after the dialogue and its
  // text follows.
  EXPECT_EQ(said().substr(0, expected.size()), expected);
  EXPECT_EQ(console.output().substr(0, 14), "\x1b[2J\x1b[2J\x1b[1;3H");
  EXPECT_EQ(s.file_name, "F.TXT");
  EXPECT_EQ(s.start_byte, 90);
  // The count field holds the 10 bytes that were left, not the 50 typed.
  EXPECT_EQ(s.byte_count, 10);
  // The list restarts at byte 0, which now holds 90, and settles on its bottom line, 18.
  EXPECT_EQ(s.list_position, 18);
  EXPECT_EQ(text(4, 5, 7), " 90");
}

TEST_F(FileDialogs, MissingFileCannotBeOpened) {
  command('R', "NONE.TXT\rY");
  EXPECT_NE(said().find("\nUnable to open NONE.TXT\n\nExit to the command level"),
            std::string::npos);
}

TEST_F(FileDialogs, LowerCaseYStartsTheDialogueAgain) {
  write_file_bytes(dir.file("F.TXT"), counting_bytes(10));
  // The first pass puts 1 and 2 in the buffer. After y the second pass reads one byte, 3, over the
  // first, and the 2 left beside it shows that both passes ran.
  command('R', "F.TXT\r1\r2\ryF.TXT\r3\r1\rY");
  EXPECT_EQ(s.buffer[0], 3);
  EXPECT_EQ(s.buffer[1], 2);
}

TEST_F(FileDialogs, NameIsFoundCaseInsensitivelyWithADrive) {
  std::filesystem::create_directory(dir.path() / "Sub");
  write_file_bytes(dir.file("Sub/Data.Bin"), counting_bytes(50));
  // The drive letter and backslash lead to Sub/Data.Bin under the fixture's folder, and case is
  // ignored in both parts. The field keeps the name as typed, not as found.
  command('R', "A:SUB\\DATA.BIN\r40\r5\rY");
  EXPECT_EQ(s.buffer[0], 40);
  EXPECT_EQ(s.transfer_count, 5);
  EXPECT_EQ(s.file_name, "A:SUB\\DATA.BIN");
}

TEST_F(FileDialogs, ALongNameIsTakenWholeAndTheAnswersAfterItStayForTheirPrompts) {
  write_file_bytes(dir.file("abcdefghijkl.bin"), counting_bytes(10));
  // One typed line answers three prompts: the name ends at the space, then 2 is taken as the start
  // and 4 as the count.
  command('R', "abcdefghijkl.bin 2 4\rY");
  EXPECT_EQ(s.file_name, "abcdefghijkl.bin");
  EXPECT_NE(said().find("\nDone!  4 bytes read.\n"), std::string::npos) << said();
  EXPECT_EQ(s.buffer[0], 2);
  EXPECT_EQ(s.buffer[3], 5);
  // A name that reaches nothing is shown whole, and none of it is left to
  // answer a later prompt.
  command('R', "abcdefghijklmnop.bin\rY");
  EXPECT_NE(said().find("\nUnable to open abcdefghijklmnop.bin\n"), std::string::npos) << said();
  EXPECT_TRUE(s.line_input.rest().empty() || s.line_input.rest() == "\n");
}

TEST_F(FileDialogs, AnAbsolutePathOf60CharactersIsReadAndWritten) {
  const std::filesystem::path folder = dir.path() / "a-folder-for-long-paths";
  std::filesystem::create_directory(folder);
  std::string path = (folder / "f").string();
  // Pads with x before the final f to make exactly 60 characters; the unpadded path must not be
  // longer than that.
  path.insert(path.size() - 1, 60 - path.size(), 'x');
  ASSERT_EQ(path.size(), 60u);
  write_file_bytes(path, counting_bytes(8));
  command('R', path + "\r4\r2\rY");
  EXPECT_EQ(s.file_name, path);
  EXPECT_EQ(s.buffer[0], 4);
  EXPECT_EQ(s.buffer[1], 5);
  // Writing 2 bytes at 7 of an 8-byte file replaces the last byte and adds one, so it ends up 9
  // long. The buffer still starts with the 4 and 5 just read, and W confirms before Y leaves.
  command('W', path + "\r7\r2\rWY");
  EXPECT_NE(said().find("\nReady to write to " + path + "; <W>rite?"), std::string::npos);
  EXPECT_EQ(read_file_bytes(path), (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 4, 5}));
}

TEST_F(FileDialogs, FailedEntriesKeepTheFieldsAndTheTypedText) {
  write_file_bytes(dir.file("F.TXT"), counting_bytes(100));
  s.start_byte = 95;
  s.byte_count = 3;
  // "x" converts as neither number; it stays and becomes the next file name.
  command('R', "F.TXT\rx\ryY");
  EXPECT_EQ(s.start_byte, 95);
  EXPECT_EQ(s.byte_count, 3);
  EXPECT_EQ(s.buffer[0], 95);
  EXPECT_NE(said().find("\nUnable to open x\n"), std::string::npos);
}

TEST_F(FileDialogs, FiveDigitCountTakesFourAndLeavesOnePending) {
  write_file_bytes(dir.file("F.TXT"), counting_bytes(2000));
  command('R', "F.TXT\r0\r12345\rY");
  EXPECT_EQ(s.byte_count, 1234);
  EXPECT_EQ(s.transfer_count, 1234);
  // The count takes four characters, 1234, and the 5 waits for a later line entry. The exit
  // question reads a key, not that pending text, so Y still works.
  EXPECT_EQ(s.line_input.rest(), "5\n");
}

TEST_F(FileDialogs, AFileOf3GibibytesOpensAndItsFirst2AreReachable) {
  const std::string path = dir.file("BIG.BIN");
  write_file_bytes(path, {});
  // The cast comes before the shift, as 3 << 30 does not fit in a 32-bit int.
  constexpr std::int64_t SIZE = std::int64_t{3} << 30;
  if (::truncate(path.c_str(), SIZE) != 0) GTEST_SKIP() << "no sparse 3 GiB file here";
  {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::uint8_t mark[] = {0x5A, 0xA5};
    // The marks sit at 2^31 - 2 and 2^31 - 1, the last two starts that are accepted. The 9-byte
    // read begins at the first mark and runs on past 2^31, so the limit applies to the start and
    // not to the bytes reached.
    ASSERT_EQ(::pwrite(fd, mark, 2, 2147483646), 2);
    ::close(fd);
  }
  command('R', "BIG.BIN\r2147483646\r9\rY");
  EXPECT_NE(said().find("\nThe file is 3221225472 bytes in length\n"), std::string::npos) << said();
  EXPECT_NE(said().find("\nDone!  9 bytes read.\n"), std::string::npos) << said();
  EXPECT_EQ(s.buffer[0], 0x5A);
  EXPECT_EQ(s.buffer[1], 0xA5);
  // The first start past the limit, the file's own last byte and a number past the file's end all
  // get the same maximum, 2147483647, for reading and writing alike.
  for (const char* far : {"2147483648", "3221225471", "9999999999"}) {
    command('R', std::string("BIG.BIN\r") + far + "\rY");
    EXPECT_NE(said().find("\nMaximum starting byte is 2147483647"), std::string::npos) << far;
    command('W', std::string("BIG.BIN\r") + far + "\rY");
    EXPECT_NE(said().find("\nMaximum starting byte is 2147483647"), std::string::npos) << far;
  }
  command('W', "BIG.BIN\r0\r2\rWY");
  EXPECT_NE(said().find("\nDone!  2 bytes written.\n"), std::string::npos) << said();
  // Writing at the front must not cut the file down to the bytes written.
  EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(SIZE));
}

TEST_F(FileDialogs, ADeviceOrAFolderCannotBeOpenedToRead) {
  // The system would open both the device and the folder for reading, so the refusal comes from
  // the dialogue's side.
  command('R', "/dev/null\rY");
  EXPECT_NE(said().find("\nUnable to open /dev/null\n"), std::string::npos) << said();
  std::filesystem::create_directory(dir.path() / "D");
  command('R', "D\rY");
  EXPECT_NE(said().find("\nUnable to open D\n"), std::string::npos) << said();
}

struct WriteCase {
  std::size_t file_size;
  // Includes the answer to the write question where the dialogue gets that far.
  const char* entries;
  const char* message;
  std::size_t size_after;
};

class WriteLimits : public FileDialogs, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteLimits, ChecksAndWrites) {
  const WriteCase& c = GetParam();
  // Just the resulting size is checked here; the test after the table compares the contents.
  write_file_bytes(dir.file("OUT.BIN"), std::vector<std::uint8_t>(c.file_size, 0x11));
  for (std::size_t i = 0; i < BUFR; ++i) s.buffer[i] = static_cast<std::uint8_t>(0x80 + i % 64);
  command('W', std::string("OUT.BIN\r") + c.entries + "Y");
  EXPECT_NE(said().find(c.message), std::string::npos) << said();
  EXPECT_EQ(std::filesystem::file_size(dir.file("OUT.BIN")), c.size_after);
}

// Writing may start one byte further than reading, at the end of the file: 100 in a 100-byte file
// appends and gives 110, while 101 is refused. The count is not cut to the file, so 4096 bytes
// from 50 make it 4146 long. A lower-case w declines, and the size stays 100.
INSTANTIATE_TEST_SUITE_P(
    Table, WriteLimits,
    ::testing::Values(WriteCase{100, "100\r10\rW", "\nDone!  10 bytes written.\n", 110},
                      WriteCase{100, "101\r", "\nMaximum starting byte is 100", 100},
                      WriteCase{100, "-5\r", "\nMinimum byte is 0", 100},
                      WriteCase{100, "0\r0\r", "\nMinimum # bytes is 1!", 100},
                      WriteCase{100, "0\r4097\r", "\nMaximum is BUFR!", 100},
                      WriteCase{100, "50\r4096\rW", "\nDone!  4096 bytes written.\n", 4146},
                      WriteCase{100, "10\r5\rw", "\nReady to write to OUT.BIN; <W>rite?", 100}),
    limits_name<WriteCase>);

TEST_F(FileDialogs, WriteOverwritesInsideTheFile) {
  write_file_bytes(dir.file("OUT.BIN"), std::vector<std::uint8_t>(20, 0x11));
  s.buffer[0] = 1;
  s.buffer[1] = 2;
  s.buffer[2] = 3;
  command('W', "OUT.BIN\r5\r3\rWY");
  auto expected = std::vector<std::uint8_t>(20, 0x11);
  expected[5] = 1;
  expected[6] = 2;
  expected[7] = 3;
  EXPECT_EQ(read_file_bytes(dir.file("OUT.BIN")), expected);
  EXPECT_EQ(s.transfer_count, 3);
}

TEST_F(FileDialogs, WriteToAMissingNameCreatesNothing) {
  command('W', "NEW.BIN\rY");
  EXPECT_NE(said().find("\nUnable to open NEW.BIN\n\nExit to the command level (<Y>es)?"),
            std::string::npos);
  // Both spellings are checked because names are matched without regard to case, and a file
  // created under either would be wrong.
  EXPECT_FALSE(std::filesystem::exists(dir.file("NEW.BIN")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.bin")));
}

TEST_F(FileDialogs, WriteExitQuestionHasNoEraseToEndOfLine) {
  command('W', "NEW.BIN\rY");
  // After W the question is followed directly by the clear that comes with leaving; after R an
  // erase to the end of the line comes first.
  EXPECT_NE(console.output().find("(<Y>es)?\x1b[2J"), std::string::npos);
  command('R', "NEW.BIN\rY");
  EXPECT_NE(console.output().find("(<Y>es)?\x1b[K"), std::string::npos);
}

TEST_F(FileDialogs, WriteToAReadOnlyFileCannotBeOpened) {
  write_file_bytes(dir.file("RO.BIN"), counting_bytes(10));
  ::chmod(dir.file("RO.BIN").c_str(), 0444);
  // Write access is asked for when the file is opened, so the refusal comes right after the name,
  // before a start is typed. Reading the same file still works.
  command('W', "RO.BIN\rY");
  EXPECT_NE(said().find("\nUnable to open RO.BIN\n"), std::string::npos);
  EXPECT_EQ(read_file_bytes(dir.file("RO.BIN")), counting_bytes(10));
  command('R', "RO.BIN\r0\r4\rY");
  EXPECT_EQ(s.transfer_count, 4);
}

struct FailureCase {
  const char* what;
  // A pointer to the switch in FakeFiles that the case turns on, so one test body serves all
  // failures.
  bool test_support::FakeFiles::*flag;
  std::uint8_t command;
  const char* script;
  const char* message;
  // How often the file must have been closed: 0 if it did not open, otherwise once, even when the
  // close itself fails.
  int closes;
};

class HostFailures : public FileDialogs, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HostFailures, AreReportedAndTheFileIsClosed) {
  const FailureCase& c = GetParam();
  auto fake = std::make_unique<test_support::FakeFiles>();
  // Taken before the move below; the object itself stays put and is then owned by
  // pc.devices.files, so the reference remains good for reading closes.
  test_support::FakeFiles& failing = *fake;
  failing.files["F"].bytes = counting_bytes(100);
  failing.*(c.flag) = true;
  pc.devices.files = std::move(fake);
  command(c.command, c.script);
  EXPECT_NE(said().find(c.message), std::string::npos) << c.what << "\n" << said();
  EXPECT_EQ(failing.closes, c.closes) << c.what;
  // A failing close comes after the bytes have moved, so that case does report Done!; the others
  // must not.
  if (c.flag != &test_support::FakeFiles::fail_close) {
    EXPECT_EQ(said().find("Done!"), std::string::npos) << c.what;
  }
}

// Shared by the length, seek, read and write failures. The trailing "Exit" makes sure that the
// exit question follows at once.
constexpr const char* IO = "\nAn error (seek/read) has occurred - closing file.\nExit";

// The scripts stop where the failure strikes: a failed length asks for no start, and a failed seek
// when writing comes before the write question, so that script has no W. The write case fails at
// the sync, after the confirmation.
INSTANTIATE_TEST_SUITE_P(
    Table, HostFailures,
    ::testing::Values(
        FailureCase{"open", &test_support::FakeFiles::fail_open, 'R', "F\rY",
                    "\nUnable to open F\n", 0},
        FailureCase{"length", &test_support::FakeFiles::fail_length, 'R', "F\rY", IO, 1},
        FailureCase{"seek", &test_support::FakeFiles::fail_seek, 'R', "F\r0\r10\rY", IO, 1},
        FailureCase{"read", &test_support::FakeFiles::fail_read, 'R', "F\r0\r10\rY", IO, 1},
        FailureCase{"write", &test_support::FakeFiles::fail_sync, 'W', "F\r0\r10\rWY", IO, 1},
        FailureCase{"wseek", &test_support::FakeFiles::fail_seek, 'W', "F\r0\r10\rY", IO, 1},
        FailureCase{"close", &test_support::FakeFiles::fail_close, 'R', "F\r0\r10\rY",
                    "\nDone!  10 bytes read.\n\nCan't close the file!!!\nExit", 1}),
    test_support::case_name<FailureCase>);

}  // namespace
}  // namespace qorv3::test

namespace qorv3::test {
namespace {

// A starting byte is taken as typed: past 32 bits (or 64) it is out of the
// file's range, never wrapped into it.
struct StartCase {
  const char* what;
  std::uint8_t command;
  const char* start;
  const char* message;
};

class StartBeyondTheField : public FileDialogs, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartBeyondTheField, GetsTheDialoguesOwnMessage) {
  const StartCase& c = GetParam();
  write_file_bytes(dir.file("D2.BIN"), counting_bytes(100));
  // Differs from the file's contents, so bytes written by mistake would show in the comparison at
  // the end.
  s.buffer.fill(0xAA);
  // No count is typed: if the start were accepted, the dialogue would ask for one and the script
  // would not fit.
  command(c.command, std::string("D2.BIN\r") + c.start + "\rY");
  EXPECT_NE(said().find(c.message), std::string::npos) << c.what << "\n" << said();
  EXPECT_EQ(said().find("Done!"), std::string::npos) << c.what;
  EXPECT_EQ(read_file_bytes(dir.file("D2.BIN")), counting_bytes(100)) << c.what;
}

// Cut to 32 bits, 4294967296 would become 0, and both 4294967346 and -4294967246 would become 50,
// all valid starts in a 100-byte file. The message has to follow the number as typed: too large
// gets the maximum, 100 for writing and 99 for reading, and negative gets the minimum.
INSTANTIATE_TEST_SUITE_P(
    Table, StartBeyondTheField,
    ::testing::Values(
        StartCase{"write at 2^32", 'W', "4294967296", "\nMaximum starting byte is 100"},
        StartCase{"write at 2^32 + 50", 'W', "4294967346", "\nMaximum starting byte is 100"},
        StartCase{"write below -2^32", 'W', "-4294967246", "\nMinimum byte is 0"},
        StartCase{"write past 64 bits", 'W', "99999999999999999999999",
                  "\nMaximum starting byte is 100"},
        StartCase{"write far below", 'W', "-99999999999999999999999", "\nMinimum byte is 0"},
        StartCase{"read at 2^32", 'R', "4294967296", "\nMaximum starting byte is 99"},
        StartCase{"read at 2^32 + 50", 'R', "4294967346", "\nMaximum starting byte is 99"},
        StartCase{"read below -2^32", 'R', "-4294967246", "\nMinimum byte is 0"}),
    test_support::case_name<StartCase>);

TEST_F(FileDialogs, AFileReplacedBeforeTheConfirmationIsNotWritten) {
  write_file_bytes(dir.file("OUT.BIN"), counting_bytes(100));
  // Three different contents tell the outcomes apart: counting bytes for the original file, 0x55
  // for its replacement and 0xAA for the buffer.
  write_file_bytes(dir.file("NEW.BIN"), std::vector<std::uint8_t>(100, 0x55));
  pc.devices.files = std::make_unique<test_support::ReplacingFiles>(
      dir.path().string(), dir.file("NEW.BIN"), dir.file("OUT.BIN"));
  s.buffer.fill(0xAA);
  // W is answered as usual, but the file under the name is no longer the one that was opened, so
  // the dialogue reports this and the replacement keeps its 100 bytes of 0x55.
  command('W', "OUT.BIN\r0\r10\rWY");
  EXPECT_NE(said().find("\nOUT.BIN was deleted or replaced; nothing written."), std::string::npos)
      << said();
  EXPECT_EQ(said().find("Done!"), std::string::npos);
  EXPECT_EQ(read_file_bytes(dir.file("OUT.BIN")), std::vector<std::uint8_t>(100, 0x55));
}

}  // namespace
}  // namespace qorv3::test
