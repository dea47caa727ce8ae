// SCAN on the fake clock: the pace in timer ticks, the keys that change it,
// stop it or pause it, and what a step draws, on the work buffer and in
// memory mode. Keys come at set moments: after the view has taken a number
// of steps, or once the scan has waited a number of ticks.
#include "qorv/bufops/scan.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "qorv/views/view_window.hpp"
#include "tests/qorv/bufops/bufops_fixture.hpp"

namespace qorv::testing {
namespace {

using platform::key_for_char;
namespace keys = platform::keys;

// Counts the ticks that are waited for, as opposed to read.
class CountingClock : public platform::FakeClock {
 public:
  void wait_for_next_tick() override {
    ++waits_;
    FakeClock::wait_for_next_tick();
  }
  int waits() const { return waits_; }

 private:
  int waits_ = 0;
};

// The terminal while scanning: each poll gives at most one key whose moment
// has come, and notes the steps the view took since the last poll. A key
// wanted with none queued (the pause) is one of the front end's steps.
class ScanKeys {
 public:
  ScanKeys(const ProgramState& ps, const CountingClock& clock) : ps_(ps), clock_(clock) {
    front_end.at_each_poll = [this](platform::Pc&) {
      const std::uint16_t top = ps_.views[ps_.active_view].top_byte;
      if (top != last_top_) ++steps_;
      last_top_ = top;
      at_each_poll();
      if (front_end.polls() > MAX_POLLS)
        platform::end_run(platform::RunEnd{platform::RunEnd::Why::SCRIPT_RAN_OUT});
    };
  }

  struct Timed {
    int after_steps = -1;  // the key comes once the view has taken these steps
    int after_waits = -1;  // or once the scan has waited these ticks
    platform::KeyCode key;
  };
  void at(const Timed& t) {
    front_end.add_timed(
        [this, t] {
          return (t.after_steps >= 0 && steps_ >= t.after_steps) ||
                 (t.after_waits >= 0 && waits() >= t.after_waits);
        },
        t.key);
  }
  std::function<void()> at_each_poll = [] {};
  test_support::ScriptedFrontEnd front_end;

  // Steps and waits count from here.
  void restart() {
    steps_ = 0;
    last_top_ = ps_.views[ps_.active_view].top_byte;
    waits_at_start_ = clock_.waits();
  }
  int steps() const { return steps_; }
  int waits() const { return clock_.waits() - waits_at_start_; }

 private:
  static constexpr int MAX_POLLS = 100000;  // a scan that is never stopped fails
  const ProgramState& ps_;
  const CountingClock& clock_;
  int steps_ = 0;
  std::uint16_t last_top_ = 0;
  int waits_at_start_ = 0;
};

class Scan : public BufopsTest {
 protected:
  Scan() : BufopsTest(std::make_unique<CountingClock>()) {}
  void SetUp() override {
    BufopsTest::SetUp();
    for (std::uint32_t o = 0; o < BUFFER_BYTES; ++o)
      set_byte(static_cast<std::uint16_t>(o), static_cast<std::uint8_t>(o));
    dispatch_command(ps, CMD_VIEW);
    pc.attach(&keys_.front_end);
  }
  CountingClock& clock() { return static_cast<CountingClock&>(pc.clock()); }
  // SCAN from the BUFFER OPERATIONS menu, until End.
  void scan() {
    press({key_for_char('s')});
    dispatch_command(ps, CMD_BUFFER_OPERATIONS);
    EXPECT_EQ(keys_.front_end.timed_left(), 0u) << "keys were never given";
    EXPECT_EQ(keys_.front_end.steps_left(), 0u);
    EXPECT_TRUE(pc.keys.empty());
  }

  ScanKeys keys_{ps, clock()};
};

struct PaceCase {
  const char* what;
  std::vector<ScanKeys::Timed> keys;  // End last
  int steps;
  int waits;  // ticks waited in all
  std::uint16_t top;
};

TEST_P(Scan, PaceAndDirectionFollowTheKeys) {
  const auto END = keys::END, LEFT = keys::LEFT, RIGHT = keys::RIGHT;
  const PaceCase cases[] = {
      {"two ticks a step at first", {{10, -1, END}}, 10, 20, 10},
      {"Left twice: no more waits", {{0, -1, LEFT}, {1, -1, LEFT}, {12, -1, END}}, 12, 1, 12},
      {"not below 0 ticks",
       {{0, -1, LEFT}, {1, -1, LEFT}, {2, -1, LEFT}, {12, -1, END}},
       12,
       1,
       12},
      {"Right three times: five ticks",
       {{0, -1, RIGHT}, {1, -1, RIGHT}, {2, -1, RIGHT}, {10, -1, END}},
       10,
       3 + 4 + 5 + 7 * 5,
       10},
      {"not above 5 ticks",
       {{0, -1, RIGHT},
        {1, -1, RIGHT},
        {2, -1, RIGHT},
        {3, -1, RIGHT},
        {4, -1, RIGHT},
        {5, -1, RIGHT},
        {10, -1, END}},
       10,
       3 + 4 + 5 + 5 + 5 + 5 + 4 * 5,
       10},
      {"Up from 0 shows 65535 next", {{0, -1, keys::UP}, {1, -1, END}}, 1, 2, 65535},
      {"Down again after Up", {{0, -1, keys::UP}, {2, -1, keys::DOWN}, {4, -1, END}}, 4, 8, 0},
      {"other keys are dropped",
       {{0, -1, key_for_char('x')}, {1, -1, keys::F1}, {2, -1, keys::ENTER}, {3, -1, END}},
       3,
       6,
       3},
      {"End during a wait stops at once", {{-1, 1, END}}, 0, 1, 0},
      {"Right during a wait lengthens that wait", {{-1, 1, RIGHT}, {1, -1, END}}, 1, 3, 1},
      {"Left during a wait shortens it", {{-1, 1, LEFT}, {3, -1, END}}, 3, 1 + 1 + 1, 3},
  };
  for (const PaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    ps.views[1].top_byte = 0;
    refresh_view(ps);
    keys_.restart();
    for (const ScanKeys::Timed& t : c.keys) keys_.at(t);
    scan();
    EXPECT_EQ(keys_.steps(), c.steps);
    EXPECT_EQ(keys_.waits(), c.waits);
    EXPECT_EQ(top(), c.top);
    EXPECT_EQ(shown_offset(0), c.top);
    EXPECT_EQ(shown_offset(20), std::uint16_t(c.top + 20));
    EXPECT_TRUE(panel_clear());
  }
}

TEST_P(Scan, EndAlreadyWaitingLeavesTheViewWhereItWas) {
  const std::string first = left_line(0);
  press({key_for_char('s'), keys::END});
  dispatch_command(ps, CMD_BUFFER_OPERATIONS);
  EXPECT_EQ(top(), 0);
  EXPECT_EQ(left_line(0), first);
  EXPECT_EQ(clock().waits(), 0);
  EXPECT_TRUE(panel_clear());
}

TEST_P(Scan, SpacePausesUntilAKeyThatIsSwallowed) {
  bool scanning = false, paused = false, resumed = false;
  keys_.at({2, -1, key_for_char(' ')});
  keys_.at({4, -1, keys::END});
  keys_.at_each_poll = [&] {
    if (keys_.steps() == 1) scanning = panel_row(12) == "  SCANNING...";
    if (keys_.steps() == 3) resumed = panel_row(14).empty();
  };
  // The key that ends the pause is End, and it does not stop the scan.
  keys_.front_end.add(keys::END, [&] { paused = panel_row(14) == "  PAUSED..."; });
  scan();
  EXPECT_TRUE(scanning);
  EXPECT_TRUE(paused);
  EXPECT_TRUE(resumed);
  EXPECT_EQ(top(), 4);
  EXPECT_EQ(keys_.steps(), 4);
}

TEST_P(Scan, AStepScrollsTheRowsAndDrawsOnlyTheIncomingLine) {
  // A mark in the view's line 5 moves up with its row; a redrawn view would
  // have lost it.
  wn_putsa(ps.views[1].window, 5, 25, "*", ps.text_attr);
  keys_.at({1, -1, keys::END});
  scan();
  EXPECT_EQ(char_at(2 + 4, 2 + 25), '*');
  EXPECT_EQ(char_at(2 + 5, 2 + 25), ' ');
  EXPECT_EQ(shown_offset(19), 20);
  EXPECT_EQ(shown_offset(20), 21);
  EXPECT_EQ(left_line(20).substr(7), "  21   25  15   ^U ");
}

INSTANTIATE_TEST_SUITE_P(On, Scan, ::testing::Values(Where::BUFFER, Where::MEMORY), where_name);

}  // namespace
}  // namespace qorv::testing
