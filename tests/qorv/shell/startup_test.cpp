// Start-up and exit; screen coordinates.
#include "qorv/shell/startup.hpp"

#include <gtest/gtest.h>

#include "platform/bios_data.hpp"
#include "tests/qorv/qorv_fixture.hpp"
#include "tests/support/case_name.hpp"

namespace qorv {
namespace {

// start_up sets the video mode, draws the windows, allocates the buffers and fills ProgramState;
// exit_sequence closes and releases them again. A value from start_up means that the program ends
// at once. An empty result does not promise success: when a later buffer or the command panel
// fails it is empty as well, and ready_for_keys tells the difference. exit_sequence therefore has
// to cope with a start-up that stopped half-way.
class StartupTest : public testing::QorvTest {};

TEST_F(StartupTest, ColourAndBlackAndWhiteAttributes) {
  struct Case {
    bool bw;
    std::uint8_t mode, colour, highlight, text;
  };
  for (const Case& c : {Case{false, 3, 1, 0x71, 0x17}, Case{true, 2, 0, 0x70, 0x07}}) {
    // A PC and state of its own for each case, so the second mode inherits nothing from the first.
    platform::Pc pc2(std::make_unique<platform::FakeClock>());
    ProgramState p(pc2);
    ASSERT_FALSE(start_up(p, c.bw));
    EXPECT_EQ(pc2.memory.read(platform::BDA_VIDEO_MODE), c.mode);
    EXPECT_EQ(p.colour_display, c.colour);
    EXPECT_EQ(p.highlight_attr, c.highlight);
    EXPECT_EQ(p.text_attr, c.text);
    EXPECT_EQ(p.kit.colour(), !c.bw);
    // Cell (0, 0) is the main window's frame, drawn in the highlight attribute; (2, 2) lies inside
    // it, in the text attribute.
    EXPECT_EQ(pc2.video.cell(0, 0).attr, c.highlight);
    EXPECT_EQ(pc2.video.cell(2, 2).attr, c.text);
    exit_sequence(p);
  }
}

TEST_F(StartupTest, DrawsTheMainScreen) {
  ASSERT_FALSE(start_up(ps, false));
  EXPECT_EQ(text_at(0, 35, 11), "\xCDQORV V4.0\xCD");  // centred on the top frame row
  EXPECT_EQ(text_at(1, 60, 17), "I N T E R F A C E");
  EXPECT_EQ(char_at(1, 57), 201);
  EXPECT_EQ(char_at(23, 78), 188);
  EXPECT_EQ(text_at(24, 3, 36), " GM: OFF / BUF: BUF / SEG: 0x.... / ");
  EXPECT_EQ(char_at(24, 0), 200);
  EXPECT_FALSE(pc.video.cursor_on_screen());
}

TEST_F(StartupTest, StateAfterStartUp) {
  ASSERT_FALSE(start_up(ps, false));
  for (int k = 1; k <= 3; ++k) {
    const ViewSlot& v = ps.views[static_cast<std::size_t>(k)];
    EXPECT_EQ(v.display_mode, ASC);
    EXPECT_EQ(v.top_byte, 0);
    EXPECT_EQ(v.window, nullptr);
    // -1 marks a slot without a view; an open view has 0 for the buffer or 1 for memory.
    EXPECT_EQ(v.memory_mode, -1);
    EXPECT_FALSE(v.source);
  }
  EXPECT_EQ(ps.views[2].col, 29);
  EXPECT_EQ(ps.views[3].width, 76);
  EXPECT_EQ(ps.current_source, ps.work_buffer.address());
  EXPECT_EQ(std::string(ps.file_name.data()), "A:TESTFILE.QOX");
  EXPECT_EQ(ps.file_count, 1u);
  EXPECT_EQ(ps.active_view, 0);
  // Three distinct blocks of conventional memory, the buffers zero-filled.
  EXPECT_NE(ps.work_buffer.segment, ps.page_buffer.segment);
  EXPECT_GE(ps.work_buffer.address() + 65536, ps.work_buffer.address());
  // The 64 KiB must end at or below 0xA0000, the top of conventional memory.
  EXPECT_LE(ps.work_buffer.address() + 65536, 0xA0000u);
  for (std::uint32_t o : {0u, 1000u, 65535u}) {
    EXPECT_EQ(pc.memory.read(ps.work_buffer.address() + o), 0);
    EXPECT_EQ(pc.memory.read(ps.page_buffer.address() + o), 0);
  }
}

TEST_F(StartupTest, BuffersAreZeroedEvenOverOldMemory) {
  // Every seventh byte is made dirty. The check below steps by 997, which is no multiple of 7, so
  // where the buffer overlaps this range about one sample in seven falls on a dirtied byte.
  for (platform::Address a = 0x10000; a < 0x40000; a += 7) pc.memory.write(a, 0xAA);
  ASSERT_FALSE(start_up(ps, false));
  for (std::uint32_t o = 0; o < 65536; o += 997)
    EXPECT_EQ(pc.memory.read(ps.work_buffer.address() + o), 0);
}

struct OutOfMemoryCase {
  const char* what;          // the block that does not fit
  std::uint32_t free_bytes;  // conventional memory left for the program
  // Whether start_up itself returns an exit value, as it does for the line buffer, or leaves the
  // failure to ready_for_keys.
  bool ends_at_once;
};

class OutOfMemoryTest : public testing::QorvTest,
                        public ::testing::WithParamInterface<OutOfMemoryCase> {};

TEST_P(OutOfMemoryTest, ShowsOutOfMemoryAndCleansUp) {
  // DOS memory is counted in 16-byte paragraphs, so 80 free bytes put the end 5 segments above the
  // first free one.
  pc.dos_memory.set_end(
      static_cast<std::uint16_t>(platform::FIRST_FREE_SEG + GetParam().free_bytes / 16));
  // Set from inside the key wait; it stays false if the box never comes up.
  bool shown = false;
  at_next_wait([&] { shown = text_at(10, 32, 14) == "OUT OF MEMORY!"; }, platform::keys::ENTER);
  const auto end = start_up(ps, false);
  EXPECT_TRUE(shown);
  EXPECT_EQ(end.has_value(), GetParam().ends_at_once);
  if (end) {
    EXPECT_EQ(platform::exit_status(*end), 1);
  }
  EXPECT_FALSE(ready_for_keys(ps));
  // Must work on a partly built state, whichever block was missing.
  exit_sequence(ps);
  EXPECT_EQ(ps.kit.open_count(), 0u);
  EXPECT_FALSE(ps.line_buffer.allocated);
}

INSTANTIATE_TEST_SUITE_P(EachBlock, OutOfMemoryTest,
                         ::testing::Values(OutOfMemoryCase{"line buffer", 0, true},
                                           OutOfMemoryCase{"page buffer", 80, false},
                                           OutOfMemoryCase{"work buffer", 65536, false}),
                         test_support::case_name<OutOfMemoryCase>);  // work buffer

TEST_F(StartupTest, CommandPanelThatCannotOpenEndsStartUp) {
  ps.kit.set_max_windows(1);  // the main window, then neither the panel nor the box
  press({platform::keys::ENTER});
  // The result is empty although the panel is missing, so a caller has to ask ready_for_keys
  // before reading keys.
  EXPECT_FALSE(start_up(ps, false));
  EXPECT_EQ(pc.keys.size(), 1u);  // no box could show, so no key was read
  EXPECT_FALSE(ready_for_keys(ps));
  exit_sequence(ps);
  EXPECT_EQ(ps.kit.open_count(), 0u);
}

TEST_F(StartupTest, ExitClosesEverythingAndReleasesTheBuffers) {
  ASSERT_FALSE(start_up(ps, false));
  exit_sequence(ps);
  EXPECT_EQ(ps.kit.open_count(), 0u);
  EXPECT_FALSE(ps.work_buffer.allocated);
  EXPECT_EQ(pc.dos_memory.allocate(16), platform::FIRST_FREE_SEG);  // all given back
}

}  // namespace
}  // namespace qorv
