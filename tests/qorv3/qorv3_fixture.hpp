// Test doubles for the terminal editor: a keyboard fed from a byte script
// (as a pipe feeds the real program) that also records the bytes the console
// writes, and a fixture that wires a fresh TerminalState to the DOS console
// of a headless PC whose disks are held in memory and whose files and
// printer are in a temporary folder. The screen is read back from video RAM.
// Screen rows and columns here count from 1, as the program's own do.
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

#include "platform/console/console.hpp"
#include "platform/pc.hpp"
#include "qorv3/terminal_io.hpp"
#include "qorv3/terminal_state.hpp"
#include "tests/support/fake_disks.hpp"
#include "tests/support/screen_snapshot.hpp"
#include "tests/support/scripted_front_end.hpp"
#include "tests/support/temp_dir.hpp"

namespace qorv3::test {

// Thrown when the program waits for a key that the script does not have.
struct ScriptRanOut {};

// The PC's keyboard and the console's redirected output. Direct keys and
// typed lines both come from one byte script, each byte a key as from a
// pipe; every poll gives a key, a wait with a timeout none. A script that
// runs out throws ScriptRanOut, unless the test has said that input ends
// there.
class ScriptConsole : public test_support::ScriptedFrontEnd, public platform::ConsoleOutput {
 public:
  ScriptConsole() {
    key_every_polls = 1;
    idle_polls = false;
    on_empty = []() -> std::optional<platform::RunEnd> { throw ScriptRanOut{}; };
  }
  // After the script, input ends (instead of failing the test).
  void end_input_after_script() {
    end_input_after_bytes();
    on_empty = input_ends(platform::RunEnd::Why::END_OF_INPUT);
  }
  // The bytes the console wrote.
  const std::string& output() const { return output_; }
  void clear_output() { output_.clear(); }
  void send(std::string_view bytes) override { output_.append(bytes); }

 private:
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
    pc.attach(&console);
    dos_console.set_output(&console);
  }
  ~Qorv3Test() override { pc.attach(nullptr); }

  // Disks in memory; files and the printer file in the test's folder.
  static platform::Devices devices_in(const TempDir& dir) {
    platform::Devices d;
    d.disks = std::make_unique<FakeDisks>();
    d.files = std::make_unique<platform::HostFiles>(dir.path().string());
    d.printer = std::make_unique<platform::Printer>(dir.file("printer.txt"));
    return d;
  }

  // The screen as video RAM holds it: the 80 characters of row r.
  std::string row(int r) const { return pc.video.row_text(r - 1); }
  std::string text(int r, int first, int last) const {
    return row(r).substr(static_cast<std::size_t>(first - 1),
                         static_cast<std::size_t>(last - first + 1));
  }
  // Row r with trailing blanks cut.
  std::string trimmed(int r) const {
    std::string t = row(r);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
  // All 25 rows, trailing blanks cut, joined with '\n'.
  std::string dump() const { return test_support::screen_text(pc); }
  std::uint8_t attr_at(int r, int c) const { return pc.video.cell(r - 1, c - 1).attr; }
  bool reverse_at(int r, int c) const { return attr_at(r, c) == platform::REVERSE_ATTR; }
  int cursor_row() const { return pc.video.cursor_row() + 1; }
  int cursor_col() const { return pc.video.cursor_col() + 1; }

  TempDir dir;
  ScriptConsole console;
  platform::Pc pc;
  platform::Console& dos_console{pc.console()};
  FakeDisks& disks;
  TerminalState s{pc};
};

}  // namespace qorv3::test
