// Which runs count as having a failed command: every error the program tells
// on its screen during a command, and nothing else.
#include <gtest/gtest.h>

#include "qorv3/command_loop.hpp"
#include "tests/qorv3/qorv3_fixture.hpp"
#include "tests/support/case_name.hpp"

namespace qorv3::test {
namespace {

// Runs whole key scripts through run_qorv3 and checks whether the returned RunEnd reports a failed
// command. Each table row becomes one test, on a fixture that supplies one data file, a writable
// drive, a write-protected drive and a gap between them. A separate test covers a failure followed
// by a command that succeeds.
struct FailureCase {
  const char* what;
  const char* script;  // the whole run, ending with Z
  bool failed;
  bool read_fault = false;  // drive B's first transfer fails
};

const FailureCase CASES[] = {
    {"NoCommand", "Z", false},
    {"EntriesThatDoNotConvert", "FIxAx\nZ", false},
    {"FileReadDone", "FRDATA.BIN\n0\n10\nYZ", false},
    {"FileWriteDone", "FWDATA.BIN\n0\n10\nWYZ", false},
    {"FileWriteNotConfirmed", "FWDATA.BIN\n0\n10\nNYZ", false},
    {"RecordReadDone", "RB0\n Z", false},
    {"RecordWriteDone", "WB0\nWZ", false},
    {"RecordDialogueLeftAtTheDrive", "R?Z", false},
    {"NameThatCannotBeOpened", "FRMISSING\nYZ", true},
    {"NameThatCannotBeOpenedThenOneThatCan", "FRMISSING\nnDATA.BIN\n0\n1\nYZ", true},
    {"WriteToANameThatCannotBeOpened", "FWMISSING\nYZ", true},
    {"StartPastTheEnd", "FRDATA.BIN\n100\nYZ", true},
    {"NegativeStart", "FRDATA.BIN\n-1\nYZ", true},
    {"NoBytes", "FRDATA.BIN\n0\n0\nYZ", true},
    {"WriteCountPastTheBuffer", "FWDATA.BIN\n0\n5000\nYZ", true},
    {"RecordOfAMissingDrive", "RC0\n  Z", true},
    {"RecordPastTheDisk", "RB99\n  Z", true},
    {"RecordNumberPast16Bits", "RB70000\n Z", true},
    {"RecordWriteProtected", "WD0\nW Z", true},
    {"RecordReadFault", "RB0\n  Z", true, true},
};

class FailedCommands : public Qorv3Test, public ::testing::WithParamInterface<FailureCase> {
 protected:
  FailedCommands() {
    // Offsets 0 to 99 exist, so a start of 100 is the first one past the end.
    write_file_bytes(dir.file("DATA.BIN"), counting_bytes(100));
    // Drive 1 is B, with sectors 0 to 19; record 99 would need (99 + 1) * 512 = 51200 bytes of the
    // 10240 here.
    disks.drives[1] = FakeDisks::Drive{512, std::vector<std::uint8_t>(512 * 20, 7)};
    FakeDisks::Drive protected_drive{512, std::vector<std::uint8_t>(512 * 20, 7)};
    protected_drive.write_protected = true;
    disks.drives[3] = protected_drive;  // D; C is not there
  }
};

TEST_P(FailedCommands, TheRunSaysWhetherACommandToldAnError) {
  const FailureCase& c = GetParam();
  // Transfers count from 0 over reads and writes together, so this hits the script's first one.
  if (c.read_fault) disks.fail_transfer = 0;
  console.type(c.script);
  const platform::RunEnd end = run_qorv3(s);
  // Leftover bytes would mean a dialogue took fewer keys than the script assumes; too few bytes
  // throw ScriptRanOut instead.
  EXPECT_TRUE(console.bytes_used_up()) << "unread: " << console.unread_bytes();
  EXPECT_EQ(end.why, platform::RunEnd::Why::EXIT_COMMAND);
  EXPECT_EQ(end.command_failed, c.failed);
  EXPECT_EQ(platform::exit_status(end), c.failed ? platform::SCRIPT_FAILED_STATUS : 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, FailedCommands, ::testing::ValuesIn(CASES),
                         test_support::case_name<FailureCase>);

TEST_F(Qorv3Test, AFailedCommandIsForgottenByNoLaterOneThatWorks) {
  write_file_bytes(dir.file("DATA.BIN"), counting_bytes(100));
  // F is typed once because it is a toggle: a second F would switch file access off before the R
  // that must succeed.
  console.type("FRMISSING\nYRDATA.BIN\n0\n10\nYZ");
  EXPECT_TRUE(run_qorv3(s).command_failed);
}

}  // namespace
}  // namespace qorv3::test
