// MATCH: where a run is found, runs and ranges that wrap past position
// 65,535, every start position tried once, the views it reads and the
// errors it shows; the search itself against a position-by-position one on
// random bytes.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "qorv/bufops/wrapped_search.hpp"
#include "qorv/views/view_window.hpp"
#include "tests/qorv/bufops/bufops_fixture.hpp"
#include "tests/support/naive_match.hpp"

namespace qorv::testing {
namespace {

const std::vector<std::uint8_t> RUN{0xA1, 0xB2, 0xC3, 0xD4};

class Match : public BufopsTest {
 protected:
  // MATCH with the left view as source and destination.
  void match_left(const std::string& h, const std::string& n, const std::string& f) {
    operate("mll" + h + "\r" + n + "\r" + f + "\r");
  }
  // Opens the left view and then the right one on other bytes (in buffer
  // mode a memory segment, in memory mode the work buffer), and makes the
  // left one active again. The other bytes' base; the test leaves them zero.
  platform::Address open_other_view() {
    dispatch_command(ps, CMD_VIEW);
    const bool memory = GetParam() == Where::MEMORY;
    const platform::Address other = memory ? ps.work_buffer.address() : platform::linear(0x7000, 0);
    ps.memory_mode = memory ? 0 : 1;
    ps.view_segment[0] = memory ? 0 : 0x7000;
    ps.current_source = other;
    dispatch_command(ps, CMD_VIEW);
    activate_view(ps, 1);
    return other;
  }
};

TEST_P(Match, FindsTheFirstPlaceFromFromByteRoundTheRange) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> planted;  // where the run stands
    std::uint16_t h, f;
    std::uint16_t found;
  };
  const Case cases[] = {
      {"at FROM BYTE itself", {100}, 100, 100, 100},
      {"after wrapping past 65,535", {50}, 50, 100, 50},
      {"just before FROM BYTE, last of all", {99}, 99, 100, 99},
      {"across the end of the range", {65534}, 65534, 1000, 65534},
      {"the nearer of two", {3000, 60000}, 60000, 2000, 3000},
      {"the next one past FROM BYTE", {3000, 60000}, 3000, 3001, 60000},
      {"from 0, one at 65,535", {65535}, 65535, 0, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_range(Range(BUFFER_BYTES, 0));
    for (std::uint16_t at : c.planted) set_bytes(at, RUN);
    ps.views[1].top_byte = 7;
    const int beeps = pc.beeps();
    match_left(std::to_string(c.h), "4", std::to_string(c.f));
    EXPECT_EQ(top(), c.found);
    EXPECT_EQ(shown_offset(0), c.found);
    EXPECT_EQ(pc.beeps() - beeps, 1);
    EXPECT_EQ(panel_row_at_last_key(5), "MATCH BYTE: " + std::to_string(c.h));
    EXPECT_EQ(panel_row_at_last_key(7), "# OF BYTES: 4");
    EXPECT_EQ(panel_row_at_last_key(11), "START SEARCH");
    EXPECT_EQ(panel_row_at_last_key(12), "FROM BYTE: " + std::to_string(c.f));
    EXPECT_TRUE(panel_clear());
  }
}

TEST_P(Match, ARunOf0BytesOrTheRunItselfIsFoundAtOnce) {
  set_range(pattern());
  match_left("5", "0", "777");
  EXPECT_EQ(top(), 777);
  match_left("12345", "300", "12345");  // the same view: the run finds itself
  EXPECT_EQ(top(), 12345);
  EXPECT_EQ(pc.beeps(), 2);
}

TEST_P(Match, NoMatchIsToldAndWaitsForAKey) {
  const platform::Address other = open_other_view();
  set_bytes(10, {1, 2});
  pc.memory.write(other + 20, 1);
  pc.memory.write(other + 22, 2);
  ps.views[2].top_byte = 7;
  operate("mlr10\r2\r11\rx");
  EXPECT_EQ(panel_row_at_last_key(15), "NO MATCH FOUND!");
  EXPECT_EQ(ps.views[2].top_byte, 7);
  EXPECT_EQ(top(), 0);
  EXPECT_EQ(pc.beeps(), 0);
  EXPECT_TRUE(panel_clear());
  pc.memory.write(other + 20, 0);
  pc.memory.write(other + 22, 0);
}

TEST_P(Match, FindsARunOfOneViewInTheOther) {
  const platform::Address other = open_other_view();
  set_bytes(500, RUN);
  for (std::uint32_t k = 0; k < RUN.size(); ++k) pc.memory.write(other + 40000 + k, RUN[k]);
  operate("mlr500\r4\r100\r");
  EXPECT_EQ(ps.views[2].top_byte, 40000);
  EXPECT_EQ(ps.views[1].top_byte, 0);
  EXPECT_EQ(shown_offset(0), 0);  // the left view is the active one
  activate_view(ps, 2);
  EXPECT_EQ(text_at(2, 31, 5), "40000");
  for (std::uint32_t k = 0; k < RUN.size(); ++k) pc.memory.write(other + 40000 + k, 0);
}

TEST_P(Match, AViewWithoutASourceIsTold) {
  struct Case {
    const char* keys;
    const char* error;
  };
  // Only the left view is open.
  const Case cases[] = {
      {"mr", "RIGHT WINDOW UNASSIGNED!"},
      {"mlr", "RIGHT WINDOW UNASSIGNED!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    script(text(std::string(c.keys) + "x"));  // x closes the box
    dispatch_command(ps, CMD_BUFFER_OPERATIONS);
    EXPECT_EQ(errors(), std::vector<std::string>{c.error});
    EXPECT_EQ(top(), 0);
  }
  // Only the right view is open.
  dispatch_command(ps, CMD_VIEW);
  activate_view(ps, 1);
  close_active_view(ps);
  script(text("mlx"));
  dispatch_command(ps, CMD_BUFFER_OPERATIONS);
  EXPECT_EQ(errors(), std::vector<std::string>{"LEFT WINDOW UNASSIGNED!"});
}

TEST_P(Match, EscOrAnEmptyEntryEndsItSilently) {
  set_bytes(50, RUN);
  for (const char* keys : {"m\x1b", "ml\x1b", "mll\r", "mll50\r\r", "mll50\r4\r\r"}) {
    SCOPED_TRACE(keys);
    ps.views[1].top_byte = 9;
    operate(keys);
    EXPECT_EQ(top(), 9);
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(panel_clear());
  }
  EXPECT_EQ(pc.beeps(), 0);
}

INSTANTIATE_TEST_SUITE_P(On, Match, ::testing::Values(Where::BUFFER, Where::MEMORY), where_name);

// The search on its own, on random bytes of few values so that runs match
// often and partly: the same place as the position-by-position search, for
// ranges that are the same bytes, overlap, lie apart or wrap at 1 MiB.
TEST(WrappedSearch, FindsWhatThePositionByPositionSearchFinds) {
  platform::Memory memory;
  std::mt19937 random(20240607);
  auto pick = [&random](std::uint32_t below) {
    return std::uniform_int_distribution<std::uint32_t>(0, below - 1)(random);
  };
  const platform::Address bases[] = {0x20000, 0x20003, 0x40000, 0xF8000, 0xFFFF0};
  int found = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const std::uint32_t values = 2 + pick(3);
    if (round % 50 == 0)
      for (const platform::Address base : bases)
        for (std::uint32_t o = 0; o < 65536; ++o)
          memory.write(base + o, static_cast<std::uint8_t>(pick(values)));
    const platform::Address source = bases[pick(5)], destination = bases[pick(5)];
    const auto h = static_cast<std::uint16_t>(round % 7 == 0 ? 65530 + pick(6) : pick(65536));
    const auto n = static_cast<std::uint16_t>(pick(14));
    const auto f = static_cast<std::uint16_t>(round % 5 == 0 ? 65535 - pick(4) : pick(65536));
    const auto want = test_support::naive_find_run(memory, source, h, n, destination, f);
    ASSERT_EQ(find_run(memory, source, h, n, destination, f), want)
        << "source " << source << " h " << h << " n " << n << " destination " << destination
        << " f " << f;
    if (want) ++found;
  }
  EXPECT_GT(found, 100);  // the rounds found runs often, and missed them sometimes
  EXPECT_LT(found, 300);
}

}  // namespace
}  // namespace qorv::testing
