// A fresh headless PC and program state for each test, with helpers to type
// keys and read the screen back. Screen rows and columns are 0-based.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/keyboard.hpp"
#include "platform/pc.hpp"
#include "qorv/shell/program_state.hpp"

namespace qorv::testing {

class QorvTest : public ::testing::Test {
 protected:
  QorvTest() : pc(std::make_unique<platform::FakeClock>()), ps(pc) {
    pc.video.set_mode(platform::MODE_CO80);
    set_defaults(ps);
  }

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
};

}  // namespace qorv::testing
