// The operations in memory mode on segment B800, the screen itself: offset
// 2 × (80 × row + column) is a cell's character and the next one its
// attribute, so what they change shows at once.
#include <gtest/gtest.h>

#include "tests/qorv/bufops/bufops_fixture.hpp"

namespace qorv::testing {
namespace {

constexpr std::uint16_t SCREEN_SEGMENT = 0xB800;

std::uint16_t cell_offset(int row, int col) {
  return static_cast<std::uint16_t>(2 * (80 * row + col));
}

class ScreenSegment : public BufopsTest {
 protected:
  void SetUp() override {
    BufopsTest::SetUp();
    use_segment(SCREEN_SEGMENT);
  }
};

// The title "QORV V4.0" stands on row 0 from column 36.
constexpr int TITLE_COL = 36;

TEST_P(ScreenSegment, FillWritesCharactersAndAttributes) {
  operate("f0\r4\rA");
  EXPECT_EQ(pc.video.cell(0, 0), (platform::Cell{'A', 'A'}));
  EXPECT_EQ(pc.video.cell(0, 1), (platform::Cell{'A', 'A'}));
  EXPECT_EQ(text_at(2, 2, 7), "<    0>");
  EXPECT_EQ(left_line(0).substr(8, 3), " 65");
}

TEST_P(ScreenSegment, CopyMovesCellsAcrossTheScreen) {
  std::string keys = "c";
  keys += std::to_string(cell_offset(0, TITLE_COL));
  keys += "\r";
  keys += std::to_string(cell_offset(24, 60));
  keys += "\r18\r";
  operate(keys);
  EXPECT_EQ(text_at(24, 60, 9), "QORV V4.0");
  EXPECT_EQ(attr_at(24, 60), ps.highlight_attr);
}

TEST_P(ScreenSegment, CmpInvertsACellsColours) {
  const std::uint8_t before = attr_at(0, 0);
  operate("lc1\r1\r");
  EXPECT_EQ(attr_at(0, 0), static_cast<std::uint8_t>(~before));
}

TEST_P(ScreenSegment, MatchFindsTheTitleJustBeforeFromByte) {
  const std::string title = std::to_string(cell_offset(0, TITLE_COL));
  const std::string after = std::to_string(cell_offset(0, TITLE_COL) + 1);
  operate("mll" + title + "\r18\r" + after + "\r");
  EXPECT_EQ(top(), cell_offset(0, TITLE_COL));
  EXPECT_EQ(left_line(0).substr(0, 7), "<   72>");
  EXPECT_EQ(pc.beeps(), 1);
}

INSTANTIATE_TEST_SUITE_P(On, ScreenSegment, ::testing::Values(Where::MEMORY), where_name);

}  // namespace
}  // namespace qorv::testing
