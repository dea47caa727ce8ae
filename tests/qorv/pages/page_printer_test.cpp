// Printing from the page view, byte for byte: headers, lines, the left
// margin, the page length and the perforation skip; and a printer that
// cannot be opened or written.
#include "qorv/pages/page_printer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/qorv/pages/pages_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace qorv {
namespace {

using testing::PagesTest;
namespace keys = platform::keys;

// A DEC page line of the counting work buffer, made without the program's
// own formatting.
std::string dec_line(unsigned pos) {
  char text[16];
  std::snprintf(text, sizeof text, "%8u  ", pos);
  std::string line = text;
  for (unsigned c = 0; c < 16; ++c) {
    std::snprintf(text, sizeof text, "%3u ", (pos + c) & 0xFF);
    line += text;
  }
  return line;
}

std::string buffer_header(unsigned page) {
  char text[16];
  std::snprintf(text, sizeof text, "%4u", page);
  return "DEC       DISPLAY: DEC    BUFFER DUMP  S:         0 E:     65535    PG: " +
         std::string(text);
}

// The printed text cut at each CR LF.
std::vector<std::string> split_lines(const std::string& printed) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = printed.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(printed.substr(from, at - from));
  return lines;
}

class PagePrinterTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    for (unsigned o = 0; o < 65536; ++o)
      set_work_byte(static_cast<std::uint16_t>(o), static_cast<std::uint8_t>(o));
    ps.printer_on = true;
    ps.views[PAGE_SLOT].display_mode = DEC;
  }

  // A printed line as split_lines gives it: its carriage return first.
  static std::string after_cr(const std::string& line) {
    std::string out(1, '\r');
    out += line;
    return out;
  }

  // What the printer gets for `lines` lines from position 0 on, with the
  // settings of ps, `margin` blanks after each carriage return.
  std::string expected(unsigned lines) const {
    const std::string margin(ps.left_margin, ' ');
    unsigned page = 1, on_page = 1;
    std::string out = "\r" + margin + buffer_header(page) + "\r\n\r\n";
    for (unsigned i = 0; i < lines; ++i) {
      out += "\r" + margin + dec_line(i * 16) + "\r\n";
      if (++on_page > ps.page_length) {
        on_page = 1;
        for (unsigned k = 0; k < ps.perf_skip; ++k) out += "\r\n";
        out += "\r" + margin + buffer_header(++page) + "\r\n\r\n";
      }
    }
    return out;
  }

  void put_printer(std::unique_ptr<platform::PrinterDevice> p) {
    printer = nullptr;
    pc.devices.printer = std::move(p);
  }
};

TEST_F(PagePrinterTest, StartUpSettingsPrintFiftyNineLinesAPageWithTheSkipAndTheNextHeader) {
  // The view's 16 lines, 4 pages down (64 more), then back to the form.
  press({keys::END, keys::PGDN, keys::PGDN, keys::PGDN, keys::PGDN, keys::ESC, keys::ESC});
  run_command();
  EXPECT_EQ(printer->printed, expected(80));
  // The header and an empty line, 59 lines, 5 empty lines, the next header.
  const std::vector<std::string> lines = split_lines(printer->printed);
  ASSERT_GE(lines.size(), 68u);
  EXPECT_EQ(lines[0], after_cr(buffer_header(1)));
  EXPECT_EQ(lines[1], "");
  for (unsigned i = 0; i < 59; ++i) EXPECT_EQ(lines[2 + i], after_cr(dec_line(i * 16))) << i;
  for (unsigned i = 61; i < 66; ++i) EXPECT_EQ(lines[i], "") << i;
  EXPECT_EQ(lines[66], after_cr(buffer_header(2)));
  EXPECT_EQ(lines[67], "");
  EXPECT_EQ(lines[68], after_cr(dec_line(59 * 16)));
  EXPECT_EQ(ps.page_number, 2u);
}

TEST_F(PagePrinterTest, LeftMarginOfEightGoesToThePrinterOnly) {
  ps.left_margin = 8;
  at_next_wait(
      [&] {
        EXPECT_EQ(page_text(4, 0, 10), "       0  ");
        EXPECT_EQ(page_text(1, 0, 3), "DEC");
      },
      keys::ESC);
  press({keys::END});
  at_next_wait([] {}, keys::ESC);
  run_command();
  EXPECT_EQ(printer->printed, expected(16));
  EXPECT_EQ(printer->printed.substr(0, 12), "\r        DEC");
}

TEST_F(PagePrinterTest, PageLengthAndPerforationSkipAsSet) {
  ps.page_length = 5;
  ps.perf_skip = 2;
  press({keys::END, keys::ESC, keys::ESC});
  run_command();
  EXPECT_EQ(printer->printed, expected(16));
  EXPECT_EQ(ps.page_number, 4u);  // 16 lines of 5 a page
}

TEST_F(PagePrinterTest, EverythingIsWrittenBeforeTheViewWaitsForAKey) {
  at_next_wait([&] { EXPECT_EQ(printer->printed, expected(16)); }, keys::PGDN);
  at_next_wait([&] { EXPECT_EQ(printer->printed, expected(32)); }, keys::ESC);
  at_next_wait([] {}, keys::ESC);
  press({keys::END});
  run_command();
  EXPECT_EQ(printer->printed, expected(32));
  EXPECT_EQ(finish_printing(ps), "");
}

TEST_F(PagePrinterTest, NothingGoesToThePrinterWhenItIsOff) {
  ps.printer_on = false;
  press({keys::END, keys::PGDN, keys::ESC, keys::ESC});
  run_command();
  EXPECT_EQ(printer->printed, "");
  EXPECT_EQ(printer->writes, 0);
}

TEST_F(PagePrinterTest, FailingPrinterIsToldOnceAndTheViewGoesOnWithoutIt) {
  test_support::TempDir dir;
  struct Case {
    std::string path;
    std::string reason;
  };
  std::filesystem::create_directory(dir.path() / "folder");
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const Case cases[] = {
      {"/dev/full", "cannot write: No space left on device"},
      {dir.file("missing/p.txt"), "cannot open: No such file or directory"},
      {dir.file("folder"), "cannot open: Is a directory"},
      {dir.file("fifo"), "cannot open: No such device or address"},  // no reader: no wait
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.path == "/dev/full" && !std::filesystem::exists(c.path)) continue;
    put_printer(std::make_unique<platform::Printer>(c.path));
    ps.printer_failure.clear();
    // The reason first; a path too long for the 74 columns loses its left.
    std::string told = "PRINTER: " + c.reason + " (" + c.path + ")";
    if (told.size() > 74)
      told = told.substr(0, 9 + c.reason.size() + 2) + "..." +
             told.substr(told.size() - (74 - 9 - c.reason.size() - 5));
    at_next_wait(
        [&] {
          EXPECT_EQ(page_row(20), told);
          EXPECT_EQ(page_text(4, 0, 10), "       0  ");
        },
        keys::PGDN);
    at_next_wait(
        [&] {
          EXPECT_EQ(page_text(19, 0, 10), "     496  ");  // the view went on
          EXPECT_EQ(page_row(20), told);                  // and still says so
        },
        keys::ESC);
    at_next_wait([&] { EXPECT_EQ(page_row(20), told); }, keys::DOWN);  // the form says it too
    at_next_wait([&] { EXPECT_EQ(page_row(20), told); }, keys::ESC);
    press({keys::END});
    run_command();
    EXPECT_EQ(finish_printing(ps), c.path + ": " + c.reason);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST_F(PagePrinterTest, FormToldOfAFailureShowsItOnlyOnce) {
  printer->fail_open = true;
  press({keys::END, keys::ESC});  // the view, then back to the form
  at_next_wait(
      [&] { EXPECT_EQ(page_row(20), "PRINTER: cannot open: Permission denied (fake-printer)"); },
      keys::SPACE);  // PRINTER off
  at_next_wait([] {}, keys::END);
  at_next_wait([&] { EXPECT_EQ(page_row(20), ""); }, keys::ESC);  // a view without printing
  at_next_wait([&] { EXPECT_EQ(page_row(20), ""); }, keys::ESC);  // the form again
  run_command();
  EXPECT_EQ(finish_printing(ps), "fake-printer: cannot open: Permission denied");
}

}  // namespace
}  // namespace qorv
