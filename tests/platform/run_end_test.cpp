// How the end of a run maps to the exit status and the lines on standard
// error.
#include "platform/run_end.hpp"

#include <gtest/gtest.h>

#include "platform/pc.hpp"
#include "tests/support/case_name.hpp"

namespace platform {
namespace {

using Why = RunEnd::Why;

// One way for a run to end, with the exit status and the error text it must give.
struct EndCase {
  const char* what;
  RunEnd end;
  int status;
  std::string told;
};

const EndCase END_CASES[] = {
    {"ExitCommand", {Why::EXIT_COMMAND, 0, "", ""}, 0, ""},
    {"EndOfInput", {Why::END_OF_INPUT, 0, "", ""}, 0, ""},
    {"ScriptRanOut", {Why::SCRIPT_RAN_OUT, 0, "", ""}, 0, ""},
    {"Interrupt", {Why::INTERRUPTED, 2, "", ""}, 130, ""},
    {"Termination", {Why::INTERRUPTED, 15, "", ""}, 143, ""},
    {"OutputFailed",
     {Why::OUTPUT_FAILED, 0, "standard output: Broken pipe", ""},
     1,
     "p: standard output: Broken pipe\n"},
    {"FailedSilently", {Why::FAILED, 0, "", ""}, 1, ""},
    {"Failed",
     {Why::FAILED, 0, "cannot open the view window", ""},
     1,
     "p: cannot open the view window\n"},
    {"PrinterFailedOnACleanEnd",
     {Why::EXIT_COMMAND, 0, "", "lp.txt: cannot write: No space left on device"},
     1,
     "p: printer lp.txt: cannot write: No space left on device\n"},
    {"PrinterFailedOnAnInterrupt",
     {Why::INTERRUPTED, 1, "", "lp.txt: cannot open: Permission denied"},
     129,
     "p: printer lp.txt: cannot open: Permission denied\n"},
    {"ScriptCommandFailed", {Why::EXIT_COMMAND, 0, "", "", true}, 2, ""},
    {"ScriptCommandFailedThenInputEnded", {Why::END_OF_INPUT, 0, "", "", true}, 2, ""},
    {"ScriptCommandFailedAndPrinter",
     {Why::EXIT_COMMAND, 0, "", "lp: EIO", true},
     1,
     "p: printer lp: EIO\n"},
    {"ScriptCommandFailedThenInterrupt", {Why::INTERRUPTED, 2, "", "", true}, 130, ""},
    {"FailureThenPrinter",
     {Why::OUTPUT_FAILED, 0, "standard output: No space left on device", "lp: cannot close: EIO"},
     1,
     "p: standard output: No space left on device\np: printer lp: cannot close: EIO\n"},
};

class RunEndCase : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunEndCase, GivesItsStatusAndItsLines) {
  const EndCase& c = GetParam();
  EXPECT_EQ(exit_status(c.end), c.status);
  // "p" stands in front of each line as the program's name; an end with nothing to tell gives an
  // empty string, not a blank line.
  EXPECT_EQ(end_messages("p", c.end), c.told);
}

INSTANTIATE_TEST_SUITE_P(Ends, RunEndCase, ::testing::ValuesIn(END_CASES),
                         test_support::case_name<EndCase>);

TEST(RunEnd, FailRunThrowsAFailedEnd) {
  try {
    fail_run("cannot open the page window");
    // Reached if fail_run returns, so a call that does not throw cannot pass unnoticed.
    FAIL() << "no throw";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.why, Why::FAILED);
    EXPECT_EQ(end.message, "cannot open the page window");
  }
}

TEST(RunEnd, AnInterruptedRunEndsWithTheSignalsStatus) {
  const RunEnd end = run_until_end([]() -> RunEnd { interrupt_run(2); });
  EXPECT_EQ(end.why, Why::INTERRUPTED);
  EXPECT_EQ(end.signal, 2);
  EXPECT_EQ(exit_status(end), 130);
  EXPECT_EQ(end_messages("qorv", end), "");
}

TEST(RunEnd, InputThatEndedEndsTheRunForTheSameReason) {
  const RunEnd end = run_until_end([]() -> RunEnd { end_run(RunEnd{Why::INTERRUPTED, 15}); });
  EXPECT_EQ(end.why, Why::INTERRUPTED);
  EXPECT_EQ(exit_status(end), 143);
}

}  // namespace
}  // namespace platform
