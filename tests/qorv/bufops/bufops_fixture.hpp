// The buffer operations after start-up, run once on the work buffer and once
// in memory mode on a segment outside the program's own blocks. Positions are
// 16-bit offsets from the current source; the left view's interior row r is
// screen row 2 + r from column 2, the command panel's row r is screen row
// 2 + r from column 58.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory.hpp"
#include "qorv/app/dispatch.hpp"
#include "tests/qorv/scripted_fixture.hpp"

namespace qorv::testing {

enum class Where { BUFFER, MEMORY };

// A segment of conventional memory that none of the program's blocks uses.
constexpr std::uint16_t TEST_SEGMENT = 0x5000;

inline std::string where_name(const ::testing::TestParamInfo<Where>& info) {
  return info.param == Where::BUFFER ? "Buffer" : "Memory";
}

// Each 65,536-byte state of the range, for comparing a whole range at once.
using Range = std::vector<std::uint8_t>;

// Where the first difference between two ranges is, for a readable failure.
inline ::testing::AssertionResult same_range(const Range& want, const Range& got) {
  for (std::size_t o = 0; o < want.size(); ++o)
    if (want[o] != got[o])
      return ::testing::AssertionFailure()
             << "position " << o << " holds " << int{got[o]} << ", not " << int{want[o]};
  return ::testing::AssertionSuccess();
}

class BufopsTest : public ScriptedQorvTest, public ::testing::WithParamInterface<Where> {
 protected:
  using ScriptedQorvTest::ScriptedQorvTest;

  void SetUp() override {
    ScriptedQorvTest::SetUp();
    if (GetParam() == Where::MEMORY) use_segment(TEST_SEGMENT);
  }
  void TearDown() override {
    // In memory mode the operations change memory in place and never the
    // work buffer.
    if (GetParam() != Where::MEMORY) return;
    for (std::uint32_t o = 0; o < BUFFER_BYTES; ++o)
      ASSERT_EQ(work_byte(static_cast<std::uint16_t>(o)), 0) << "work buffer changed at " << o;
  }

  // What CHANGE BUFFER leaves with no view open: memory mode on `segment`.
  void use_segment(std::uint16_t segment) {
    ps.memory_mode = 1;
    ps.view_segment[0] = segment;
    ps.current_source = platform::linear(segment, 0);
  }

  std::uint8_t byte(std::uint16_t o) const { return source_byte(ps, o); }
  void set_byte(std::uint16_t o, std::uint8_t v) { set_source_byte(ps, o, v); }
  void set_bytes(std::uint16_t first, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t k = 0; k < bytes.size(); ++k)
      set_byte(static_cast<std::uint16_t>(first + k), bytes[k]);
  }
  std::vector<std::uint8_t> bytes(std::uint16_t first, std::size_t n) const {
    std::vector<std::uint8_t> out;
    for (std::size_t k = 0; k < n; ++k) out.push_back(byte(static_cast<std::uint16_t>(first + k)));
    return out;
  }
  Range range() const { return bytes(0, BUFFER_BYTES); }
  void set_range(const Range& r) { set_bytes(0, r); }
  // Every position holds a value that tells it from its neighbours.
  static Range pattern() {
    Range r(BUFFER_BYTES);
    for (std::uint32_t o = 0; o < BUFFER_BYTES; ++o)
      r[o] = static_cast<std::uint8_t>(o * 7 + (o >> 8) * 3 + 1);
    return r;
  }

  // BUFFER OPERATIONS with keys typed as text ("\r" is Enter); every key
  // must be taken.
  void operate(std::string_view keys) { run(CMD_BUFFER_OPERATIONS, text(keys)); }
  void operate(const std::vector<platform::KeyCode>& keys) { run(CMD_BUFFER_OPERATIONS, keys); }

  // Each key script ends the operation with the bytes, the first line of the
  // view and the panel as they were before it.
  void expect_nothing_changed_by(std::initializer_list<const char*> scripts) {
    const Range before = pattern();
    set_range(before);
    for (const char* keys : scripts) {
      SCOPED_TRACE(keys);
      ps.views[1].top_byte = 77;
      operate(keys);
      EXPECT_TRUE(same_range(before, range()));
      EXPECT_EQ(top(), 77);
      EXPECT_TRUE(panel_clear());
    }
  }

  std::uint16_t top() const { return ps.views[ps.active_view].top_byte; }
  // Interior row `line` of the left view.
  std::string left_line(int line) const { return text_at(2 + line, 2, 26); }
  // The offset that interior row `line` of the left view shows.
  int shown_offset(int line) const { return std::stoi(left_line(line).substr(1, 5)); }
  // Interior row r of the command panel from column 1, as it is now.
  std::string panel_row(int r) const {
    std::string t = text_at(2 + r, 59, 19);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
  bool panel_clear() const {
    for (int r = 0; r < PANEL_ROWS; ++r)
      if (!panel_row(r).empty()) return false;
    return true;
  }

  static constexpr int PANEL_ROWS = 21;
};

}  // namespace qorv::testing
