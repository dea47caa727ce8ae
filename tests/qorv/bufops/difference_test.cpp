// DIFFERENCE against a model that compares the two views byte by byte from
// one past their first lines. The left view shows the work buffer; the right
// one a memory segment (or the work buffer too). Screen: the left view's
// interior row r is row 2 + r from column 2, the right view's from column 30.
#include "qorv/bufops/difference.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "qorv/app/dispatch.hpp"
#include "qorv/views/view_window.hpp"
#include "tests/qorv/scripted_fixture.hpp"
#include "tests/support/case_name.hpp"

namespace qorv::testing {
namespace {

namespace keys = platform::keys;
constexpr std::uint32_t RANGE = 65536;

// The model: the first k from 1 to 65,535 at which the views' bytes differ.
std::optional<std::uint16_t> model_difference(const platform::Memory& m, platform::Address a,
                                              std::uint16_t ta, platform::Address b,
                                              std::uint16_t tb) {
  for (std::uint32_t k = 1; k < RANGE; ++k)
    if (m.read(a + static_cast<std::uint16_t>(ta + k)) !=
        m.read(b + static_cast<std::uint16_t>(tb + k)))
      return static_cast<std::uint16_t>(k);
  return std::nullopt;
}

class Difference : public ScriptedQorvTest {
 protected:
  // Both views open, the right one active; on a segment unless it is 0.
  void open_views(std::uint16_t right_segment) {
    dispatch_command(ps, CMD_VIEW);
    dispatch_command(ps, CMD_VIEW);
    if (right_segment != 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", right_segment);
      run(CMD_CHANGE_BUFFER, join({text(hex), {keys::ENTER}}));
    }
  }
  platform::Address base(int k) const { return *ps.views[static_cast<std::size_t>(k)].source; }
  std::uint8_t view_byte(int k, std::uint32_t o) const {
    return pc.memory.read(base(k) + static_cast<std::uint16_t>(o));
  }
  void set_view_byte(int k, std::uint32_t o, std::uint8_t v) {
    pc.memory.write(base(k) + static_cast<std::uint16_t>(o), v);
  }
  // The offset and the decimal value that line 0 of a view shows.
  std::pair<int, int> first_line(int k) const {
    const std::string line = text_at(2, k == LEFT_VIEW ? 2 : 30, 26);
    return {std::stoi(line.substr(1, 5)), std::stoi(line.substr(8, 3))};
  }
  std::optional<std::uint16_t> model() const {
    return model_difference(pc.memory, base(LEFT_VIEW), ps.views[1].top_byte, base(RIGHT_VIEW),
                            ps.views[2].top_byte);
  }
};

struct DiffCase {
  const char* what;
  std::uint16_t left_top, right_top;
  std::vector<std::uint32_t> changed;  // k (from the first lines) where the right byte differs
  std::optional<std::uint16_t> want;
  bool left_active = false;
  std::uint16_t right_segment = 0x5000;
};

class DifferenceCases : public Difference, public ::testing::WithParamInterface<DiffCase> {};

TEST_P(DifferenceCases, MovesBothViewsToTheFirstDifferenceAsTheModelDoes) {
  const DiffCase& c = GetParam();
  open_views(c.right_segment);
  // The right view holds the left one's bytes, aligned at their first lines.
  for (std::uint32_t k = 0; k < RANGE; ++k) {
    set_view_byte(LEFT_VIEW, c.left_top + k, static_cast<std::uint8_t>(k * 13 + k / 251));
    set_view_byte(RIGHT_VIEW, c.right_top + k, view_byte(LEFT_VIEW, c.left_top + k));
  }
  for (const std::uint32_t k : c.changed)
    set_view_byte(RIGHT_VIEW, c.right_top + k,
                  static_cast<std::uint8_t>(view_byte(LEFT_VIEW, c.left_top + k) ^ 0x5A));
  ps.views[1].top_byte = c.left_top;
  ps.views[2].top_byte = c.right_top;
  if (c.left_active) activate_view(ps, LEFT_VIEW);
  const std::optional<std::uint16_t> model_k = model();
  ASSERT_EQ(model_k, c.want) << "the case disagrees with the model";

  // A difference is drawn without a wait; none shows the box, which takes a key.
  run(CMD_DIFFERENCE, c.want ? std::vector<platform::KeyCode>{} : std::vector{keys::ENTER});
  const std::uint16_t k = c.want.value_or(0);
  EXPECT_EQ(errors(),
            c.want ? std::vector<std::string>{} : std::vector<std::string>{"NO DIFFERENCE FOUND!"});
  const auto left_top = static_cast<std::uint16_t>(c.left_top + k);
  const auto right_top = static_cast<std::uint16_t>(c.right_top + k);
  EXPECT_EQ(ps.views[1].top_byte, left_top);
  EXPECT_EQ(ps.views[2].top_byte, right_top);
  EXPECT_EQ(first_line(LEFT_VIEW),
            std::make_pair(int{left_top}, int{view_byte(LEFT_VIEW, left_top)}));
  EXPECT_EQ(first_line(RIGHT_VIEW),
            std::make_pair(int{right_top}, int{view_byte(RIGHT_VIEW, right_top)}));
  EXPECT_EQ(ps.active_view, c.left_active ? LEFT_VIEW : RIGHT_VIEW);
  EXPECT_EQ(text_at(2 + 2, 59, 10), std::string(10, ' '));  // the panel is cleared
}

INSTANTIATE_TEST_SUITE_P(
    Table, DifferenceCases,
    ::testing::Values(DiffCase{"AtKOne", 100, 100, {1, 2}, 1},
                      DiffCase{"AtTheLastK", 5, 5, {65535}, 65535},
                      DiffCase{"OnlyAtTheFirstLinesIsNone", 300, 300, {0}, std::nullopt},
                      DiffCase{"NoneAtAll", 0, 0, {}, std::nullopt, true},
                      DiffCase{"AcrossTheWrap", 65530, 65530, {9, 20}, 9},
                      DiffCase{"FirstLinesEachSideOfTheWrap", 65000, 10, {40000}, 40000, true},
                      DiffCase{"DifferentFirstLines", 0, 1000, {501, 500}, 500},
                      DiffCase{"LastByteOfABlock", 7, 9, {4097, 4096}, 4096},
                      DiffCase{"FirstByteOfTheNextBlock", 7, 9, {4097, 9000}, 4097},
                      DiffCase{
                          "ASegmentThatRunsPastOneMiB", 20, 40000, {30000}, 30000, false, 0xF800}),
    test_support::case_name<DiffCase>);

TEST_F(Difference, TheSameBytesThroughOneSourceAtOtherFirstLines) {
  open_views(0);
  for (std::uint32_t o = 0; o < RANGE; ++o)
    set_view_byte(LEFT_VIEW, o, static_cast<std::uint8_t>(o));
  ps.views[1].top_byte = 0;
  ps.views[2].top_byte = 256;
  // Every 256th byte is the same, so the views agree everywhere.
  run(CMD_DIFFERENCE, {keys::ENTER});
  EXPECT_EQ(errors(), std::vector<std::string>{"NO DIFFERENCE FOUND!"});
  EXPECT_EQ(model(), std::nullopt);
  // Position 300 is k = 300 for the left view but k = 44 for the right one.
  set_view_byte(LEFT_VIEW, 300, 0);
  ASSERT_EQ(model(), 44);
  run(CMD_DIFFERENCE, {});
  EXPECT_EQ(ps.views[1].top_byte, 44);
  EXPECT_EQ(ps.views[2].top_byte, 300);
}

TEST_F(Difference, AClosedViewIsNamed) {
  struct Case {
    const char* what;
    int views;  // 0 none, 1 the left alone, 2 the right alone
    const char* message;
  };
  for (const Case& c : {Case{"none", 0, "LEFT WINDOW UNASSIGNED!"},
                        Case{"left alone", 1, "RIGHT WINDOW UNASSIGNED!"},
                        Case{"right alone", 2, "LEFT WINDOW UNASSIGNED!"}}) {
    SCOPED_TRACE(c.what);
    while (ps.active_view != 0) close_active_view(ps);
    if (c.views != 0) dispatch_command(ps, CMD_VIEW);
    if (c.views == 2) {
      dispatch_command(ps, CMD_VIEW);
      activate_view(ps, LEFT_VIEW);
      close_active_view(ps);
    }
    run(CMD_DIFFERENCE, {keys::ENTER});
    EXPECT_EQ(errors(), std::vector<std::string>{c.message});
    EXPECT_TRUE(pc.keys.empty());
  }
}

TEST(FirstDifference, FindsEveryKOfOneByteChanged) {
  platform::Memory memory;
  constexpr platform::Address A = 0x20000, B = 0x40000;
  for (std::uint32_t k : {1u, 2u, 4095u, 4096u, 4097u, 8192u, 65534u, 65535u}) {
    SCOPED_TRACE(k);
    memory.write(B + static_cast<std::uint16_t>(123 + k), 1);
    EXPECT_EQ(first_difference(memory, A, 65000, B, 123), k);
    EXPECT_EQ(model_difference(memory, A, 65000, B, 123), k);
    memory.write(B + static_cast<std::uint16_t>(123 + k), 0);
  }
  EXPECT_EQ(first_difference(memory, A, 65000, B, 123), std::nullopt);
}

}  // namespace
}  // namespace qorv::testing
