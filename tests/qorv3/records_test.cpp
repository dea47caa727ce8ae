// Logical record read and write with file access off.
#include "qorv3/records.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "qorv3/command_loop.hpp"
#include "qorv3/main_screen.hpp"
#include "tests/qorv3/qorv3_fixture.hpp"
#include "tests/support/case_name.hpp"

namespace qorv3::test {
namespace {

// Both drives hold 20 records of 512 bytes. Drive B carries a pattern and drive A only zeros, so a
// read is checked against B and a write shows up in A. start_up runs last in the constructor, so a
// test body begins with the program already started.
class Records : public Qorv3Test {
 protected:
  Records() {
    FakeDisks::Drive b;
    b.bytes.resize(512 * 20);
    // The record number is added because i alone repeats every 256 bytes and would make all
    // records equal. Record 3 starts at byte 1536, and 3 + 1536 = 1539 leaves 3 in eight bits, so
    // a record k starts with the value k.
    for (std::size_t i = 0; i < b.bytes.size(); ++i)
      b.bytes[i] = static_cast<std::uint8_t>(i / 512 + i);
    disks.drives[1] = b;
    disks.drives[0] = FakeDisks::Drive{512, std::vector<std::uint8_t>(512 * 20, 0)};
    start_up(s);
  }
  // Runs one command; its script must be used up exactly.
  void command(std::uint8_t key, const std::string& script) {
    // The keys are queued first because dispatch returns only when the command is over. A script
    // that is too short throws ScriptRanOut out of dispatch, and one that is too long fails the
    // check below.
    console.type(script);
    dispatch(s, key);
    EXPECT_TRUE(console.bytes_used_up()) << "unread: " << console.unread_bytes();
  }
};

TEST_F(Records, ReadBringsTheSectorAndShowsTheListFromZero) {
  // A mark behind the 512 bytes of the record, to show that the transfer stops at the sector's
  // end.
  s.buffer[600] = 0x77;
  command('R', "b0\r ");
  for (int i = 0; i < 512; ++i)
    ASSERT_EQ(s.buffer[static_cast<std::size_t>(i)],
              disks.drives[1].bytes[static_cast<std::size_t>(i)])
        << i;
  EXPECT_EQ(s.buffer[600], 0x77);  // the rest of the buffer is untouched
  EXPECT_EQ(s.drive, 1);
  EXPECT_EQ(s.record_number, 0);
  // Rows 4 to 22 list 19 bytes, offsets 0 to 18, and the list position is left on the last one
  // shown.
  EXPECT_EQ(text(4, 39, 42), "   0");
  EXPECT_EQ(text(22, 39, 42), "  18");
  EXPECT_EQ(s.list_position, 18);
  // The heading of the main frame shows that the dialogue's screen has been replaced again.
  EXPECT_EQ(trimmed(1), "    DEC     HEX     OCT     ASC       byte               Command Menu");
}

TEST_F(Records, ReadOfARecordFurtherOn) {
  command('R', "B3\rx");
  EXPECT_EQ(s.buffer[0], disks.drives[1].bytes[3 * 512]);
  EXPECT_EQ(s.buffer[511], disks.drives[1].bytes[3 * 512 + 511]);
  EXPECT_EQ(s.record_number, 3);
}

// Each script is one key long, so a dialogue that went on to ask for a record number would run out
// of script. All four keys run on the same state, one after the other.
TEST_F(Records, DriveOutsideAToFEndsWithoutTransfer) {
  for (const char* key : {"Q", "g", "@", "1"}) {
    command('R', key);
    // FakeDisks counts a read before it looks for the drive, so zero means that no transfer was
    // even tried.
    EXPECT_EQ(disks.reads, 0) << key;
    EXPECT_EQ(s.list_position, 18) << key;
    EXPECT_EQ(text(4, 39, 42), "   0");
  }
  EXPECT_EQ(s.drive, -2);
}

// The script passes through the drive prompt three times: -1 is refused as a record number, Escape
// gives up record 5 at the last prompt, and Q ends the dialogue. Record 5 and drive 0 stay in the
// fields although nothing was read.
TEST_F(Records, NegativeRecordOrEscapeAsksForTheDriveAgain) {
  command('R', "A-1\rA5\r\x1bQ");
  EXPECT_EQ(disks.reads, 0);
  EXPECT_EQ(s.record_number, 5);
  EXPECT_EQ(s.drive, 0);
}

TEST_F(Records, WriteNeedsAnUpperCaseW) {
  // Drive A is all zeros, so this value can reach its record 10, at byte 5120, only through the
  // write.
  s.buffer[0] = 0xAB;
  command('W', "A10\rw");
  EXPECT_EQ(disks.writes, 0);
  command('W', "a10\rW");
  EXPECT_EQ(disks.writes, 1);
  EXPECT_EQ(disks.drives[0].bytes[10 * 512], 0xAB);
  EXPECT_EQ(s.record_number, 10);
}

// The two transfers differ in their prompts and in the key that starts them.
struct Transfer {
  // Becomes part of the test case's name.
  const char* name;
  std::uint8_t command;
  const char* go;  // typed after the drive and the record number
  // Selects the FakeDisks counter that this transfer raises, so that one test body serves both
  // directions.
  int FakeDisks::*count;
  // Leaves out the key that starts the transfer, so the dialogue stops at its last prompt. Drive
  // C, which has no disk here, will do because no transfer begins.
  const char* typed;       // a drive and a record number, for the prompts
  const char* prompts[3];  // then rows 6, 8 and 12
};

const Transfer TRANSFERS[] = {
    {"read",
     'R',
     " ",
     &FakeDisks::reads,
     "A7\r",
     {"         Read from drive (letter only): A", "         Logical record number: 7",
      "         Depress any key when ready..."}},
    {"write",
     'W',
     "W",
     &FakeDisks::writes,
     "c12\r",
     {"         Write to drive (letter only): C", "         logical record number: 12",
      "         About to write to logical record 12; <W>rite?"}},
};

class Dialogues : public Records, public ::testing::WithParamInterface<Transfer> {};

TEST_P(Dialogues, PromptsOfTheDialogue) {
  console.type(GetParam().typed);
  // The exception leaves dispatch at the last key wait, before the frame is drawn again, so the
  // prompts can still be read from video RAM.
  EXPECT_THROW(dispatch(s, GetParam().command), ScriptRanOut);
  EXPECT_EQ(trimmed(6), GetParam().prompts[0]);
  EXPECT_EQ(trimmed(8), GetParam().prompts[1]);
  EXPECT_EQ(trimmed(12), GetParam().prompts[2]);
}

INSTANTIATE_TEST_SUITE_P(Table, Dialogues, ::testing::ValuesIn(TRANSFERS),
                         [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
  std::uint8_t code;
  const char* message;  // empty: no message and no key wait
};

// Every status is tried in both directions, 22 cases in all.
class DiskErrors : public Records,
                   public ::testing::WithParamInterface<std::tuple<Transfer, ErrorCase>> {};

TEST_P(DiskErrors, FailureShowsItsMessage) {
  const auto& [transfer, error] = GetParam();
  disks.forced_error = error.code;
  // A message needs one more key to dismiss it: read with status 2 types "A0\r k", with status 13
  // only "A0\r ". With an empty message the search below is for the bare cursor move, so nothing
  // at all may be put at that place.
  const bool waits = *error.message != '\0';
  command(transfer.command, std::string("A0\r") + transfer.go + (waits ? "k" : ""));
  // The count goes up for a failing transfer too, so 1 means it was tried once and not repeated.
  EXPECT_EQ(disks.*transfer.count, 1);
  // The message was shown at row 20, column 10 (the frame has since been
  // drawn again over it).
  EXPECT_EQ(console.output().find(std::string("\x1b[20;10H") + error.message) != std::string::npos,
            waits);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiskErrors,
    ::testing::Combine(
        ::testing::ValuesIn(TRANSFERS),
        ::testing::Values(ErrorCase{0, "Disk write protected!"}, ErrorCase{1, "Disk I/O error!"},
                          ErrorCase{2, "Disk not ready!"}, ErrorCase{4, "Data error!"},
                          ErrorCase{6, "Seek error!"}, ErrorCase{8, "Record not found"},
                          ErrorCase{10, "Write fault!"}, ErrorCase{11, "Disk I/O error!"},
                          ErrorCase{12, "Unidentified disk error!"}, ErrorCase{13, ""},
                          ErrorCase{15, ""})),
    [](const auto& info) {
      // Gives names such as read_status_4_3, where the last number is the case's index.
      return test_support::indexed_name(std::string(std::get<0>(info.param).name) + " status " +
                                            std::to_string(std::get<1>(info.param).code),
                                        info.index);
    });

// A record number past 16 bits names no record: it is never cut to its low
// bits, nothing is read or written, and the field keeps its value.
struct WideCase {
  std::uint8_t command;
  const char* script;
};

class WideRecords : public Records, public ::testing::WithParamInterface<WideCase> {};

TEST_P(WideRecords, AreNotFoundAndMoveNothing) {
  // A value that none of the scripts types, so that a change to the field would be seen.
  s.record_number = 3;
  command(GetParam().command, GetParam().script);
  EXPECT_EQ(disks.reads + disks.writes, 0);
  EXPECT_NE(console.output().find("\x1b[20;10HRecord not found"), std::string::npos);
  EXPECT_EQ(console.output().find("About to write"), std::string::npos);
  EXPECT_EQ(s.record_number, 3);
}

// Cut to 16 bits, 65537 would be record 1, which exists, and -40000 would be 25536, no longer
// negative. The last number does not fit in 64 bits either. The k only dismisses the message; no
// key to start a transfer is needed.
INSTANTIATE_TEST_SUITE_P(Table, WideRecords,
                         ::testing::Values(WideCase{'W', "A65537\rk"}, WideCase{'R', "A65537\rk"},
                                           WideCase{'R', "B-40000\rk"},
                                           WideCase{'W', "A99999999999999999999999\rk"}),
                         [](const auto& info) {
                           return test_support::indexed_name(
                               std::string(1, static_cast<char>(info.param.command)), info.index);
                         });

// Record 25 fits in 16 bits, so the transfer is started with the space and it is the disk that
// refuses it: 26 * 512 = 13312 bytes are needed and the drive has 10240.
TEST_F(Records, RecordBeyondTheDiskIsNotFound) {
  command('R', "B25\r k");
  EXPECT_NE(console.output().find("Record not found"), std::string::npos);
}

TEST_F(Records, ErrorMessageWaitsOnTheDiskScreen) {
  disks.forced_error = 2;
  // No key follows for the message, so the command stops while the message is still on the screen.
  console.type("A0\r ");
  EXPECT_THROW(dispatch(s, 'R'), ScriptRanOut);
  EXPECT_EQ(text(20, 10, 24), "Disk not ready!");
}

TEST_F(Records, HostDrivesThroughTheEnvironmentMapping) {
  const std::string image = dir.file("a.img");
  std::vector<std::uint8_t> bytes = counting_bytes(2048);
  // Bytes 11 and 12 of a boot sector hold the sector size, low byte first. At 1024 bytes the image
  // has two sectors, and record 1 is its second half.
  bytes[11] = 0x00;
  bytes[12] = 0x04;  // 1024 bytes per sector
  write_file_bytes(image, bytes);
  // This replaces the object that the fixture's disks member refers to, so disks must not be used
  // from here on.
  pc.devices.disks =
      std::make_unique<platform::HostDisks>([&](int drive) -> std::optional<std::string> {
        if (drive == 0) return image;
        return std::nullopt;
      });
  command('R', "A1\r ");
  EXPECT_EQ(s.buffer[0], bytes[1024]);
  EXPECT_EQ(s.buffer[1023], bytes[2047]);
  command('R', "B0\r k");  // unset drive: unknown unit
  EXPECT_NE(console.output().find("Disk I/O error!"), std::string::npos);
}

}  // namespace
}  // namespace qorv3::test
