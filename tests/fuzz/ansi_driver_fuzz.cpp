// The console's ANSI driver on any bytes: the cursor stays on the screen,
// every cell holds normal or reverse video, and nothing of the PC's memory
// changes but text page 0 and the page-0 cursor.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/bios_data.hpp"
#include "platform/console/ansi_driver.hpp"
#include "platform/pc.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

bool inside_page_or_cursor(platform::Address a) {
  return (a >= platform::TEXT_PAGE_0 && a < platform::TEXT_PAGE_0 + platform::TEXT_PAGE_BYTES) ||
         a == platform::BDA_CURSOR_0 || a == platform::BDA_CURSOR_0 + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One PC for every input (making one maps 1 MiB); each starts from a
  // fresh screen, and memory around the page is marked to see it unchanged.
  static platform::Pc pc(std::make_unique<platform::FakeClock>());
  pc.video.set_mode(platform::MODE_BW80);
  constexpr platform::Address LOW = 0xB7F00, HIGH = 0xB9000;
  for (platform::Address a = LOW; a < HIGH; ++a)
    if (!inside_page_or_cursor(a)) pc.memory.write(a, 0x5A);
  const std::uint8_t mode = pc.memory.read(platform::BDA_VIDEO_MODE);

  platform::AnsiDriver driver(pc);
  // Fed in two pieces, so that sequences cut between writes are met too.
  const std::size_t cut = size / 2;
  driver.feed(std::string_view(reinterpret_cast<const char*>(data), cut));
  driver.feed(std::string_view(reinterpret_cast<const char*>(data) + cut, size - cut));

  FUZZ_CHECK(pc.video.cursor_row() < platform::SCREEN_ROWS);
  FUZZ_CHECK(pc.video.cursor_col() < platform::SCREEN_COLS);
  for (int r = 0; r < platform::SCREEN_ROWS; ++r)
    for (int c = 0; c < platform::SCREEN_COLS; ++c) {
      const std::uint8_t attr = pc.video.cell(r, c).attr;
      FUZZ_CHECK(attr == platform::NORMAL_ATTR || attr == platform::REVERSE_ATTR);
    }
  for (platform::Address a = LOW; a < HIGH; ++a)
    if (!inside_page_or_cursor(a)) FUZZ_CHECK(pc.memory.read(a) == 0x5A);
  FUZZ_CHECK(pc.memory.read(platform::BDA_VIDEO_MODE) == mode);
  return 0;
}
