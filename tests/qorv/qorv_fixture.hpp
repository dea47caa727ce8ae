// A fresh headless PC and program state for each test, with helpers to type
// keys and read the screen back. Screen rows and columns are 0-based.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/keyboard.hpp"
#include "platform/pc.hpp"
#include "qorv/shell/program_state.hpp"
#include "tests/support/screen_snapshot.hpp"
#include "tests/support/scripted_front_end.hpp"

namespace qorv::testing {

class QorvTest : public ::testing::Test {
 protected:
  // The clock is a FakeClock unless a test brings one of its own.
  explicit QorvTest(
      std::unique_ptr<platform::Clock> clock = std::make_unique<platform::FakeClock>())
      : pc(std::move(clock)), ps(pc) {
    pc.video.set_mode(platform::MODE_CO80);
    set_defaults(ps);
  }
  ~QorvTest() override { pc.attach(nullptr); }

  // When the program next waits for a key with none queued: run check (which
  // can look at the screen as it is then), then give it key. With no step
  // left the input ends.
  void at_next_wait(std::function<void()> check, platform::KeyCode key) {
    checks_.add(key, std::move(check));
    pc.attach(&checks_);
  }
  std::size_t waits_left() const { return checks_.steps_left(); }

  void press(std::initializer_list<platform::KeyCode> keys) {
    for (platform::KeyCode k : keys) pc.keys.push(k);
  }
  // Queues each character as the key that types it.
  void type(std::string_view text) {
    for (char c : text) pc.keys.push(platform::key_for_char(static_cast<std::uint8_t>(c)));
  }

  // Characters of screen row `row` from `col`, `n` long.
  std::string text_at(int row, int col, int n) const {
    return pc.video.row_text(row).substr(static_cast<std::size_t>(col),
                                         static_cast<std::size_t>(n));
  }
  std::uint8_t attr_at(int row, int col) const { return pc.video.cell(row, col).attr; }
  std::uint8_t char_at(int row, int col) const { return pc.video.cell(row, col).ch; }

  platform::Pc pc;
  ProgramState ps;

 private:
  test_support::ScriptedFrontEnd checks_;
};

}  // namespace qorv::testing

#include "qorv/shell/startup.hpp"

namespace qorv::testing {

// The program after start-up: main window, command panel, status line and
// zero-filled buffers, in colour unless black_and_white() is overridden.
class StartedQorvTest : public QorvTest {
 protected:
  using QorvTest::QorvTest;
  void SetUp() override {
    ASSERT_FALSE(start_up(ps, black_and_white()).has_value());
    ASSERT_TRUE(ready_for_keys(ps));
  }
  virtual bool black_and_white() const { return false; }

  // The byte at position o of the work buffer.
  std::uint8_t work_byte(std::uint16_t o) const {
    return pc.memory.read(ps.work_buffer.address() + o);
  }
  void set_work_byte(std::uint16_t o, std::uint8_t v) {
    pc.memory.write(ps.work_buffer.address() + o, v);
  }
};

}  // namespace qorv::testing
