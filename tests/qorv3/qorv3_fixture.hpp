// Test doubles for the terminal editor: a console fed from a key script, and
// a fixture that wires a fresh TerminalState to it and to a PC whose disks
// are held in memory and whose files and printer are in a temporary folder.
// Screen rows and columns count from 1.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc.hpp"
#include "platform/terminal/console/console.hpp"
#include "qorv3/terminal_io.hpp"
#include "qorv3/terminal_state.hpp"
#include "tests/support/fake_disks.hpp"
#include "tests/support/temp_dir.hpp"

namespace qorv3::test {

// Thrown when the program wants input that the script does not have.
struct ScriptRanOut {};

// Direct keys and typed lines both come from one byte script, as they do
// from a pipe. A script that runs out throws ScriptRanOut, unless the test
// has said that input ends there.
class ScriptConsole : public platform::terminal::Console {
 public:
  void type(const std::string& bytes) { script_ += bytes; }
  // After the script, input ends (instead of failing the test).
  void end_input_after_script() { ends_ = true; }
  // poll_key answers 0 this many times before it gives the next byte.
  void set_idle_polls(int n) { idle_polls_ = n; }
  bool script_used_up() const { return pos_ == script_.size(); }
  std::string unread() const { return script_.substr(pos_); }
  const std::string& output() const { return output_; }
  void clear_output() { output_.clear(); }
  int polls() const { return polls_; }

  std::uint8_t poll_key() override {
    ++polls_;
    if (idle_polls_ > 0) {
      --idle_polls_;
      return 0;
    }
    if (pos_ == script_.size()) return 0;
    return static_cast<std::uint8_t>(script_[pos_++]);
  }
  std::uint8_t wait_key() override {
    for (;;) {
      if (pos_ == script_.size()) {
        if (ends_)
          throw platform::terminal::ConsoleEnded{
              platform::terminal::ConsoleEnded::Why::END_OF_INPUT};
        throw ScriptRanOut{};
      }
      const auto b = static_cast<std::uint8_t>(script_[pos_++]);
      if (b != 0) return b;
    }
  }
  void idle(int) override {}

 protected:
  void emit(std::string_view bytes) override { output_.append(bytes); }
  int line_byte() override {
    if (pos_ == script_.size()) {
      if (ends_) return -1;
      throw ScriptRanOut{};
    }
    return static_cast<unsigned char>(script_[pos_++]);
  }

 private:
  std::string script_;
  std::size_t pos_ = 0;
  bool ends_ = false;
  int idle_polls_ = 0;
  int polls_ = 0;
  std::string output_;
};

using test_support::counting_bytes;
using test_support::FakeDisks;
using test_support::read_file_bytes;
using test_support::TempDir;
using test_support::write_file_bytes;

class Qorv3Test : public ::testing::Test {
 protected:
  Qorv3Test()
      : pc(std::make_unique<platform::FakeClock>(), devices_in(dir)),
        disks(static_cast<FakeDisks&>(pc.disks())) {
    s.console = &console;
    s.pc = &pc;
  }

  // Disks in memory; files and the printer file in the test's folder.
  static platform::Devices devices_in(const TempDir& dir) {
    platform::Devices d;
    d.disks = std::make_unique<FakeDisks>();
    d.files = std::make_unique<platform::HostFiles>(dir.path().string());
    d.printer = std::make_unique<platform::Printer>(dir.file("printer.txt"));
    return d;
  }

  // The screen as the terminal shows it.
  std::string row(int r) const { return console.screen().row_text(r); }
  std::string text(int r, int first, int last) const {
    return console.screen().text(r, first, last);
  }
  // Row r with trailing blanks cut.
  std::string trimmed(int r) const {
    std::string t = row(r);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
  bool reverse_at(int r, int c) const { return console.screen().cell(r, c).reverse; }

  TempDir dir;
  ScriptConsole console;
  platform::Pc pc;
  FakeDisks& disks;
  TerminalState s;
};

}  // namespace qorv3::test
