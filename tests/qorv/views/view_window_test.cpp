// Opening, closing and switching views. Screen coordinates: the left view's
// frame is at column 1, the right one's at column 29; interior row i of a
// view is screen row 2 + i.
#include "qorv/views/view_window.hpp"

#include <gtest/gtest.h>

#include "tests/qorv/qorv_fixture.hpp"

namespace qorv {
namespace {

class ViewTest : public testing::StartedQorvTest {
 protected:
  // Text of interior row `line` of view k.
  std::string line_of(int k, int line) const { return text_at(2 + line, k == 1 ? 2 : 30, 26); }
  // One cell halfway down the left edge stands for the whole frame.
  std::uint8_t frame_of(int k) const { return char_at(12, k == 1 ? 1 : 29); }
};

TEST_F(ViewTest, FirstViewOpensOnTheLeftWithLightFrameAndHeader) {
  set_work_byte(0, 65);
  ASSERT_EQ(open_view(ps), 0);
  EXPECT_EQ(ps.active_view, 1);
  EXPECT_EQ(frame_of(1), ACTIVE_FRAME);
  EXPECT_EQ(char_at(1, 1), ACTIVE_FRAME);
  EXPECT_EQ(char_at(23, 28), ACTIVE_FRAME);
  EXPECT_EQ(text_at(1, 3, 24), "BBYTE  DEC  OCT  HX  ASC");
  // The heading of the current display mode has the text attribute and the others the highlight; a
  // first view starts in ASC.
  EXPECT_EQ(attr_at(1, 3 + 21), ps.text_attr);  // "ASC" at frame column + 23
  EXPECT_EQ(attr_at(1, 3 + 8), ps.highlight_attr);
  EXPECT_EQ(line_of(1, 0), "     0   65  101  41   A  ");
  EXPECT_EQ(line_of(1, 20), "    20    0    0   0      ");
  EXPECT_EQ(ps.views[1].source, ps.work_buffer.address());
  EXPECT_EQ(ps.views[1].memory_mode, 0);
}

TEST_F(ViewTest, SecondViewOpensOnTheRightAndTheLeftTurnsDark) {
  open_view(ps);
  ASSERT_EQ(open_view(ps), 0);
  EXPECT_EQ(ps.active_view, 2);
  EXPECT_EQ(frame_of(2), ACTIVE_FRAME);
  EXPECT_EQ(frame_of(1), INACTIVE_FRAME);
  EXPECT_EQ(text_at(1, 31, 24), "BBYTE  DEC  OCT  HX  ASC");
}

TEST_F(ViewTest, ThirdViewIsRefusedWithAnErrorAndNothingChanges) {
  open_view(ps);
  open_view(ps);
  bool shown = false;
  // The message is on the screen only while open_view waits for a key, so it has to be looked at
  // from inside that wait. The V ends the wait, and the empty key queue below shows that it was
  // used up there and not left as a new command.
  at_next_wait([&] { shown = text_at(10, 26, 27) == "DELETE A WINDOW VIEW FIRST!"; },
               platform::key_for_char('V'));
  EXPECT_EQ(open_view(ps), -1);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(pc.keys.empty());
  EXPECT_EQ(ps.active_view, 2);
  EXPECT_EQ(frame_of(2), ACTIVE_FRAME);
}

TEST_F(ViewTest, WithOnlyTheRightOpenTheLeftOpensAndBecomesActive) {
  open_view(ps);
  open_view(ps);
  activate_view(ps, 1);
  close_active_view(ps);  // closes the left one
  ASSERT_EQ(ps.active_view, 2);
  // Slot 1 is free and slot 2 is in use, so the new view takes the left place although the right
  // one was active.
  open_view(ps);
  EXPECT_EQ(ps.active_view, 1);
  EXPECT_EQ(frame_of(1), ACTIVE_FRAME);
  EXPECT_EQ(frame_of(2), INACTIVE_FRAME);
}

TEST_F(ViewTest, ClosingTheLeftHandsOverToTheRight) {
  open_view(ps);
  // Put the right view on memory segment B800 (what a change of buffer does).
  ps.memory_mode = 1;
  // Element 0 is the segment in force now; elements 1 and 2 keep the segment of each view. Mode,
  // segment and source describe one state and have to be set together before open_view copies them
  // into the new view.
  ps.view_segment[0] = 0xB800;
  ps.current_source = platform::linear(0xB800, 0);
  open_view(ps);
  EXPECT_EQ(ps.view_segment[2], 0xB800);
  // Going to the left view first loads buffer mode, so the memory mode seen after the close can
  // only come from what the right view had kept.
  activate_view(ps, 1);
  EXPECT_EQ(ps.memory_mode, 0);
  EXPECT_EQ(ps.current_source, ps.work_buffer.address());
  close_active_view(ps);
  EXPECT_EQ(ps.active_view, 2);
  EXPECT_EQ(frame_of(2), ACTIVE_FRAME);
  EXPECT_EQ(ps.memory_mode, 1);
  EXPECT_EQ(ps.view_segment[0], 0xB800);
  EXPECT_EQ(ps.current_source, platform::linear(0xB800, 0));
  EXPECT_EQ(text_at(24, 13, 24), " BUF: MEM / SEG: 0xB800 ");
  EXPECT_EQ(line_of(2, 0).substr(0, 7), "<    0>");
  // A closed slot has no window, no source and mode -1, which differs from buffer mode (0) and
  // memory mode (1).
  EXPECT_EQ(ps.views[1].window, nullptr);
  EXPECT_FALSE(ps.views[1].source);
  EXPECT_EQ(ps.views[1].memory_mode, -1);
  EXPECT_EQ(pc.video.cell(12, 1), (platform::Cell{' ', ps.text_attr}));  // the main window again
}

TEST_F(ViewTest, SegmentFollowsTheActiveView) {
  ps.memory_mode = 1;
  ps.view_segment[0] = 0xB800;
  ps.current_source = platform::linear(0xB800, 0);
  open_view(ps);
  ps.memory_mode = 0;
  ps.current_source = ps.work_buffer.address();
  ps.view_segment[0] = 0;
  open_view(ps);
  // The round trip shows that switching loads a view's segment without overwriting the one kept
  // for the other view.
  activate_view(ps, 1);
  EXPECT_EQ(ps.view_segment[0], 0xB800);
  activate_view(ps, 2);
  EXPECT_EQ(ps.view_segment[0], 0);
  activate_view(ps, 1);
  EXPECT_EQ(ps.view_segment[0], 0xB800);
}

TEST_F(ViewTest, AViewOpenedInBufferModeLeavesNoOldSegmentBehind) {
  open_view(ps);       // left, buffer mode
  ps.memory_mode = 1;  // the right one on segment 5000
  ps.view_segment[0] = 0x5000;
  ps.current_source = platform::linear(0x5000, 0);
  open_view(ps);
  close_active_view(ps);  // the left one is active again, in buffer mode
  ASSERT_EQ(ps.memory_mode, 0);
  // Slot 2 still had 0x5000 from its first use. Opening has to copy the current segment in buffer
  // mode too, or the old one would come back with the view.
  open_view(ps);  // the right slot again, now in buffer mode
  EXPECT_EQ(ps.view_segment[2], ps.view_segment[0]);
}

TEST_F(ViewTest, ClosedSlotKeepsModeAndTopByte) {
  set_work_byte(300, 0x41);
  open_view(ps);
  // Both fields are set behind the view's back and nothing is redrawn here; they show only when
  // the slot is opened again.
  ps.views[1].top_byte = 300;
  ps.views[1].display_mode = HEX;
  close_active_view(ps);
  EXPECT_EQ(ps.active_view, 0);
  open_view(ps);
  EXPECT_EQ(line_of(1, 0), "   300   65  101  41   A  ");
  EXPECT_EQ(attr_at(1, 1 + 19), ps.text_attr);  // "HX"
  EXPECT_EQ(text_at(1, 20, 2), "HX");
  ps.views[1].display_mode = DEC;
  // A new display mode reaches the screen only when the header is drawn again: DEC takes the text
  // attribute and HX goes back to the highlight.
  draw_view_header(ps, 1);
  EXPECT_EQ(attr_at(1, 1 + 9), ps.text_attr);
  EXPECT_EQ(attr_at(1, 1 + 19), ps.highlight_attr);
}

TEST_F(ViewTest, RefreshWrapsPastTheLastOffset) {
  set_work_byte(65535, 9);
  set_work_byte(0, 1);
  open_view(ps);
  // Row 5 is 65530 + 5 = 65535, row 6 wraps to 0, and row 20 is 65550 - 65536 = 14.
  ps.views[1].top_byte = 65530;
  refresh_view(ps);
  EXPECT_EQ(line_of(1, 5).substr(0, 6), " 65535");
  EXPECT_EQ(line_of(1, 5).substr(8, 3), "  9");
  EXPECT_EQ(line_of(1, 6).substr(0, 6), "     0");
  EXPECT_EQ(line_of(1, 20).substr(0, 6), "    14");
}

TEST_F(ViewTest, MemoryModeViewShowsLiveMemory) {
  // 0040:FFFF is linear 0x400 + 0xFFFF = 0x103FF. Offset 65535 is the last in the segment, so it
  // comes first in the view only with top_byte at its highest value.
  pc.memory.write(platform::linear(0x0040, 0xFFFF), 7);
  ps.memory_mode = 1;
  ps.view_segment[0] = 0x0040;
  ps.current_source = platform::linear(0x0040, 0);
  open_view(ps);
  ps.views[1].top_byte = 65535;
  refresh_view(ps);
  EXPECT_EQ(line_of(1, 0), "<65535>   7    7   7   ^G ");
}

}  // namespace
}  // namespace qorv
