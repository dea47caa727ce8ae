// PageRows leaves the page window exactly as scrolling one step at a time
// with wn_delrow, wn_insrow and wn_puts does. Two PCs side by side: one
// scrolled through PageRows, one step by step; every cell must match.
#include "qorv/pages/page_rows.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/pc.hpp"

namespace qorv {
namespace {

struct Screen {
  Screen() : pc(std::make_unique<platform::FakeClock>()), kit(pc) {
    w = wn_open(kit, 1, 1, 76, 21, 0x17, 0x71);
    for (int r = 0; r < 21; ++r) wn_puts(w, r, 0, "before " + std::to_string(r));
    wn_puts(w, 20, 0, std::string(74, '_'));  // as wide as a message there may be
  }
  platform::Pc pc;
  WindowKit kit;
  Window w = nullptr;
};

PageText text_of(const std::string& s) {
  PageText t;
  t.size = s.size();
  std::copy(s.begin(), s.end(), t.chars.begin());
  return t;
}

// Lines of DEC (74 characters) and HEX (76) width.
PageText line(int i) {
  const std::string s = "line " + std::to_string(i);
  return text_of(s + std::string((i % 2 ? 74u : 76u) - s.size(), '.'));
}

void expect_same(const Screen& a, const Screen& b) {
  for (int r = 0; r < platform::SCREEN_ROWS; ++r)
    for (int c = 0; c < platform::SCREEN_COLS; ++c)
      ASSERT_EQ(a.pc.video.cell(r, c), b.pc.video.cell(r, c)) << "row " << r << " col " << c;
}

TEST(PageRows, ShowsWhatStepByStepScrollingWouldHaveLeft) {
  // Runs of steps (+ down, - up), with show() after each run.
  const std::vector<std::vector<int>> scripts = {
      {1},   {3},   {15},  {16},    {17},      {40},      {-1},
      {-15}, {-16}, {-40}, {5, -3}, {20, -20}, {2, 2, 2}, {-7, 30, -1},
  };
  for (const std::vector<int>& script : scripts) {
    SCOPED_TRACE(::testing::PrintToString(script));
    Screen batched, stepped;
    PageRows rows(batched.w);
    int i = 0;
    for (int run : script) {
      for (int k = 0; k < std::abs(run); ++k, ++i) {
        const PageText l = line(i);
        if (run > 0) {
          rows.push_bottom(l);
          wn_delrow(stepped.w, 5);
          wn_puts(stepped.w, 19, 0, l.view());
        } else {
          rows.push_top(l);
          wn_delrow(stepped.w, 20);
          wn_insrow(stepped.w, 5);
          wn_puts(stepped.w, 4, 0, l.view());
        }
      }
      EXPECT_TRUE(rows.pending());
      rows.show();
      EXPECT_FALSE(rows.pending());
      expect_same(batched, stepped);
    }
  }
}

TEST(PageRows, ChangeOfDirectionSettlesTheStepsBefore) {
  Screen batched, stepped;
  PageRows rows(batched.w);
  for (int i = 0; i < 20; ++i) {
    rows.push_bottom(line(i));
    wn_delrow(stepped.w, 5);
    wn_puts(stepped.w, 19, 0, line(i).view());
  }
  rows.push_top(line(99));  // without a show() between
  wn_delrow(stepped.w, 20);
  wn_insrow(stepped.w, 5);
  wn_puts(stepped.w, 4, 0, line(99).view());
  rows.show();
  expect_same(batched, stepped);
}

}  // namespace
}  // namespace qorv
