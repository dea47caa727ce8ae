// The program after start-up with fake files, disks and printer, and helpers
// for the page window. The page window's interior starts at screen row 2,
// column 2, so interior row r, column c is screen row r + 2, column c + 2.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "qorv/pages/page_lines.hpp"
#include "qorv/pages/page_setup.hpp"
#include "tests/qorv/qorv_fixture.hpp"
#include "tests/support/fake_disks.hpp"
#include "tests/support/fake_files.hpp"
#include "tests/support/fake_printer.hpp"

namespace qorv::testing {

namespace keys = platform::keys;

constexpr int PAGE_SCREEN_ROW = 2;  // screen row of interior row 0
constexpr int PAGE_SCREEN_COL = 2;  // screen column of interior column 0

class PagesTest : public StartedQorvTest {
 protected:
  PagesTest() {
    auto f = std::make_unique<test_support::FakeFiles>();
    auto d = std::make_unique<test_support::FakeDisks>();
    auto p = std::make_unique<test_support::FakePrinter>();
    files = f.get();
    disks = d.get();
    printer = p.get();
    pc.devices.files = std::move(f);
    pc.devices.disks = std::move(d);
    pc.devices.printer = std::move(p);
  }

  // Interior row r of the page window, `n` characters from column c.
  std::string page_text(int r, int c = 0, int n = PAGE_WIDTH) const {
    return text_at(PAGE_SCREEN_ROW + r, PAGE_SCREEN_COL + c, n);
  }
  // Interior row r with its trailing blanks removed.
  std::string page_row(int r) const {
    std::string s = page_text(r);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  std::uint8_t page_attr(int r, int c) const {
    return attr_at(PAGE_SCREEN_ROW + r, PAGE_SCREEN_COL + c);
  }

  // The key that types each character of text.
  static std::vector<platform::KeyCode> typed(std::string_view text) {
    std::vector<platform::KeyCode> v;
    for (char c : text) v.push_back(platform::key_for_char(static_cast<std::uint8_t>(c)));
    return v;
  }
  void press_all(const std::vector<platform::KeyCode>& ks) {
    for (platform::KeyCode k : ks) pc.keys.push(k);
  }
  // Keys that select setting `row` from row 1 and change it by typing
  // `entry` over a cleared field.
  static std::vector<platform::KeyCode> set_number(int row, std::string_view entry) {
    std::vector<platform::KeyCode> v(static_cast<std::size_t>(row - 1), keys::DOWN);
    v.push_back(keys::SPACE);
    v.push_back(keys::DEL);
    for (platform::KeyCode k : typed(entry)) v.push_back(k);
    v.push_back(keys::ENTER);
    for (int i = 1; i < row; ++i) v.push_back(keys::UP);
    return v;
  }

  // A file of the fake file service.
  void add_file(const std::string& name, std::vector<std::uint8_t> bytes) {
    files->files[name].bytes = std::move(bytes);
  }
  void use_file(const std::string& name) {
    std::snprintf(ps.file_name.data(), ps.file_name.size(), "%s", name.c_str());
    ps.access_mode = PageSource::FILE;
  }
  std::uint8_t page_buffer_byte(std::uint32_t o) const {
    return pc.memory.read(ps.page_buffer.address() + o);
  }

  // Runs the command; the script must end it (Esc in the form) with every
  // key and check used.
  void run_command() {
    page_operations_command(ps);
    EXPECT_EQ(ps.views[PAGE_SLOT].window, nullptr);
    EXPECT_TRUE(pc.keys.empty()) << "the command ended before its keys did";
    EXPECT_EQ(waits_left(), 0u) << "the command ended before its checks ran";
  }

  test_support::FakeFiles* files = nullptr;
  test_support::FakeDisks* disks = nullptr;
  test_support::FakePrinter* printer = nullptr;
};

}  // namespace qorv::testing
