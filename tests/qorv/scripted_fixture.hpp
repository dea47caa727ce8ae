// qorv after start-up with its files in a temporary folder and drive A an
// image there, driven by a key script that also notes every error box the
// program shows. Screen rows and columns are 0-based; the command panel's
// interior row r is screen row 2 + r, its column c screen column 58 + c.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disks.hpp"
#include "platform/files.hpp"
#include "qorv/app/dispatch.hpp"
#include "tests/qorv/qorv_fixture.hpp"
#include "tests/support/screen_snapshot.hpp"
#include "tests/support/temp_dir.hpp"

namespace qorv::testing {

class ScriptedQorvTest : public StartedQorvTest {
 protected:
  using StartedQorvTest::StartedQorvTest;
  void SetUp() override {
    StartedQorvTest::SetUp();
    pc.devices.files = std::make_unique<platform::HostFiles>(dir.path().string());
    const std::string image = dir.file("a.img");
    pc.devices.disks =
        std::make_unique<platform::HostDisks>([image](int drive) -> std::optional<std::string> {
          if (drive == 0) return image;
          return std::nullopt;
        });
    // Before each key of the script the screen is kept, and when the error
    // box is up (its frame at row 8, column 20) its message on row 10 is noted.
    script_.at_each_wait = [this](platform::Pc& p) {
      if (script_.steps_left() == 0) return;
      if (p.video.cell(8, 20).ch == 201 && p.video.cell(8, 59).ch == 187) {
        std::string m = p.video.row_text(10).substr(21, 38);
        m.erase(m.find_last_not_of(' ') + 1);
        m.erase(0, m.find_first_not_of(' '));
        errors_.push_back(m);
      }
      last_screen_ = test_support::screen_cells(p);
    };
    pc.attach(&script_);
  }

  // Keys for a field that shows a value: clear it, type the digits, Enter.
  static std::vector<platform::KeyCode> field(std::string_view digits) {
    std::vector<platform::KeyCode> k{platform::keys::DEL};
    for (char c : digits) k.push_back(platform::key_for_char(static_cast<std::uint8_t>(c)));
    k.push_back(platform::keys::ENTER);
    return k;
  }
  static std::vector<platform::KeyCode> text(std::string_view s) {
    std::vector<platform::KeyCode> k;
    for (char c : s) k.push_back(platform::key_for_char(static_cast<std::uint8_t>(c)));
    return k;
  }
  static std::vector<platform::KeyCode> join(
      std::initializer_list<std::vector<platform::KeyCode>> parts) {
    std::vector<platform::KeyCode> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }

  // Runs the command with the key script; every key must be taken.
  void run(CommandCode code, const std::vector<platform::KeyCode>& keys) {
    script(keys);
    dispatch_command(ps, code);
    EXPECT_EQ(script_.steps_left(), 0u) << "keys left over";
  }
  // The keys that the program is given next, one each time it asks.
  void script(const std::vector<platform::KeyCode>& keys) {
    script_.clear();
    script_.add_all(keys);
    errors_.clear();
  }
  void script(std::initializer_list<std::vector<platform::KeyCode>> parts) { script(join(parts)); }
  // The error messages the last command showed, in order.
  const std::vector<std::string>& errors() const { return errors_; }
  // A cell of the screen when the last key was asked for.
  platform::Cell cell_at_last_key(int row, int col) const {
    return test_support::cell_of(last_screen_, row, col);
  }
  // n characters of a screen row from col, when the last key was asked for.
  std::string text_at_last_key(int row, int col, int n) const {
    std::string t;
    for (int c = col; c < col + n; ++c) t += static_cast<char>(cell_at_last_key(row, c).ch);
    return t;
  }
  // Interior row r of the command panel, from column 1 and without its
  // trailing blanks, when the last key was asked for.
  std::string panel_row_at_last_key(int r) const {
    std::string t = text_at_last_key(2 + r, 59, 19);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }

  test_support::TempDir dir;
  // The scripted terminal, for keys that come at polls.
  test_support::ScriptedFrontEnd& front_end() { return script_; }

 private:
  test_support::ScriptedFrontEnd script_;
  std::vector<std::string> errors_;
  std::vector<platform::Cell> last_screen_;
};

}  // namespace qorv::testing
