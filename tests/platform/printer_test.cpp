// The printer byte stream: opened on first use, appended to, failures kept.
#include "platform/printer.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.hpp"

namespace platform {
namespace {

// Gives each test its own temporary directory. dir_ refers to the path held by temp_, so temp_
// must be declared first and outlive it.
class PrinterTest : public ::testing::Test {
 protected:
  static std::string contents(const std::string& path) {
    return test_support::read_file_text(path);
  }
  test_support::TempDir temp_;
  const std::filesystem::path& dir_ = temp_.path();
};

// A null pointer, as getenv gives for an unset variable, and an empty string both select the
// default name.
TEST(PrinterPath, FromTheVariableOrTheDefault) {
  EXPECT_EQ(printer_path(nullptr), "qorv-printer.txt");
  EXPECT_EQ(printer_path(""), "qorv-printer.txt");
  EXPECT_EQ(printer_path("/dev/usb/lp0"), "/dev/usb/lp0");
  ::setenv("QORV_PRINTER", "/tmp/x.txt", 1);
  EXPECT_EQ(printer_path_from_environment(), "/tmp/x.txt");
  ::unsetenv("QORV_PRINTER");
  EXPECT_EQ(printer_path_from_environment(), "qorv-printer.txt");
}

// Constructing and closing a printer must not create the file; closing one that was never opened
// succeeds.
TEST_F(PrinterTest, NothingSentMeansNoFile) {
  const std::string path = (dir_ / "p.txt").string();
  {
    Printer p(path);
    EXPECT_FALSE(p.is_open());
    EXPECT_TRUE(p.close());
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PrinterTest, BytesGoOutAsTheyAreAndAppend) {
  const std::string path = (dir_ / "p.txt").string();
  std::ofstream(path) << "old\n";
  {
    Printer p(path);
    EXPECT_TRUE(p.write("ab\n"));
    EXPECT_TRUE(p.is_open());
    EXPECT_EQ(contents(path), "old\nab\n");  // no buffering
    const std::uint8_t raw[] = {0, 0xFF, '\r'};
    EXPECT_TRUE(p.write(std::span<const std::uint8_t>(raw)));
    EXPECT_TRUE(p.close());
  }
  // The length is given because the text holds a zero byte: 4 + 3 + 3 = 10. Without it the string
  // would end after "ab\n".
  EXPECT_EQ(contents(path), std::string("old\nab\n\0\xFF\r", 10));
}

// The directory does not exist at first, so the open fails. Once it does, the same printer opens
// on the next write. The final contents are "y" alone: the bytes of the failed write are not kept
// for later.
TEST_F(PrinterTest, OpenFailureIsReportedAndTriedAgain) {
  const std::string path = (dir_ / "later" / "p.txt").string();
  Printer p(path);
  const Status first = p.write("x");
  ASSERT_FALSE(first);
  EXPECT_EQ(first.reason(), "cannot open: No such file or directory");
  std::filesystem::create_directory(dir_ / "later");
  EXPECT_TRUE(p.write("y"));
  EXPECT_TRUE(p.close());
  EXPECT_EQ(contents(path), "y");
}

// On Linux /dev/full opens normally but fails writes with "no space", which separates a write
// failure from an open failure.
TEST_F(PrinterTest, WriteFailureIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Printer p("/dev/full");
  const Status sent = p.write("page");
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.reason(), "cannot write: No space left on device");
  EXPECT_EQ(sent.code(), DosError::WRITE_FAULT);
}

// An ordinary open for writing on a FIFO waits for a reader and would hang here, so the open has
// to fail at once. Just the start of the reason is compared, leaving the system's wording free.
TEST_F(PrinterTest, AFifoWithoutAReaderCannotBeOpenedAndDoesNotBlock) {
  const std::string path = (dir_ / "lp").string();
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  Printer p(path);
  const Status sent = p.write("x");
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.reason().rfind("cannot open: ", 0), 0u) << sent.reason();
}

// The reason shows whole; the path gives way from its left.
struct LineCase {
  std::string_view path;
  std::size_t width;
  std::string_view line;
};

class FailureLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(FailureLine, PutsTheReasonFirst) {
  EXPECT_EQ(printer_failure_line("P: ", "cannot write: EIO", GetParam().path, GetParam().width),
            GetParam().line);
}

// The reason with its prefix takes 20 characters and " (/dev/lp0)" another 11, so width 31 is an
// exact fit. At 30 the path has 7 places and becomes ".../lp0". At 25 it is dropped, and at 10 the
// reason itself is cut. Widths name the cases, so they must differ.
INSTANTIATE_TEST_SUITE_P(
    Table, FailureLine,
    ::testing::Values(LineCase{"/dev/lp0", 40, "P: cannot write: EIO (/dev/lp0)"},
                      LineCase{"/dev/lp0", 31, "P: cannot write: EIO (/dev/lp0)"},
                      LineCase{"/dev/lp0", 30, "P: cannot write: EIO (.../lp0)"},
                      LineCase{"/dev/lp0", 25, "P: cannot write: EIO"},
                      LineCase{"/dev/lp0", 10, "P: cannot "}),
    [](const auto& info) { return "width_" + std::to_string(info.param.width); });

}  // namespace
}  // namespace platform
