// The status line on screen row 24.
#include "qorv/shell/status_line.hpp"

#include <gtest/gtest.h>

#include "tests/qorv/qorv_fixture.hpp"

namespace qorv {
namespace {

// The tests change fields of ps, call draw_status_line and read row 24 back; a changed field shows
// after the next draw.
class StatusLineTest : public testing::StartedQorvTest {};

TEST_F(StatusLineTest, GraphicsField) {
  ps.graphics_mode = 1;
  draw_status_line(ps);
  EXPECT_EQ(text_at(24, 3, 10), " GM: ON  /");
  EXPECT_EQ(attr_at(24, 3), ps.highlight_attr);
  ps.graphics_mode = 0;
  draw_status_line(ps);
  EXPECT_EQ(text_at(24, 3, 10), " GM: OFF /");
}

TEST_F(StatusLineTest, MemoryModeShowsTheSegmentInTextAttributeAndLeavesTheTail) {
  ps.memory_mode = 1;
  ps.active_view = 1;
  // Index 0 mirrors the active view's segment and index 1 belongs to view 1.
  ps.view_segment = {0xB800, 0xB800, 0};
  draw_status_line(ps);
  EXPECT_EQ(text_at(24, 13, 26), " BUF: MEM / SEG: 0xB800 / ");  // columns 37, 38 stay
  EXPECT_EQ(attr_at(24, 13), ps.text_attr);
  EXPECT_EQ(attr_at(24, 36), ps.text_attr);
  EXPECT_EQ(attr_at(24, 37), ps.highlight_attr);
  // Just the view's own entry changes, and the line follows it, so the segment is taken from
  // view_segment[active_view]. Short values are padded with blanks: 0x40 shows as "0x  40".
  ps.view_segment[1] = 0x40;
  draw_status_line(ps);
  EXPECT_EQ(text_at(24, 25, 12), "SEG: 0x  40 ");
  ps.memory_mode = 0;
  draw_status_line(ps);
  EXPECT_EQ(text_at(24, 13, 26), " BUF: BUF / SEG: 0x.... / ");
  EXPECT_EQ(attr_at(24, 25), ps.highlight_attr);
  EXPECT_FALSE(pc.video.cursor_on_screen());
}

}  // namespace
}  // namespace qorv
