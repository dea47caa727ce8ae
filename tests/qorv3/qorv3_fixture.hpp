// Test doubles for the terminal editor: a console fed from a key script,
// disks held in memory, a temporary folder, and a fixture that wires a fresh
// TerminalState to them. Screen rows and columns count from 1.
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

#include "platform/disks.hpp"
#include "platform/printer.hpp"
#include "platform/terminal/console/console.hpp"
#include "qorv3/dos_files.hpp"
#include "qorv3/terminal_io.hpp"
#include "qorv3/terminal_state.hpp"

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

// Drives A..F held in memory; a forced status makes every transfer fail.
class FakeDisks : public platform::DiskService {
 public:
  struct Drive {
    unsigned sector_size = 512;
    std::vector<std::uint8_t> bytes;
  };
  std::map<int, Drive> drives;
  std::optional<std::uint8_t> forced_error;
  int reads = 0;
  int writes = 0;

  platform::DiskStatus bytes_per_sector(int drive, unsigned& bytes) override {
    auto it = drives.find(drive);
    if (it == drives.end()) return platform::DiskStatus::failure(platform::DiskError::UNKNOWN_UNIT);
    bytes = it->second.sector_size;
    return platform::DiskStatus::success();
  }
  platform::DiskStatus read_sector(int drive, std::uint16_t sector,
                                   std::span<std::uint8_t> out) override {
    ++reads;
    Drive* d = find(drive, sector);
    if (forced_error) return fail(*forced_error);
    if (d == nullptr) return last_;
    std::copy_n(d->bytes.begin() + sector * d->sector_size, d->sector_size, out.begin());
    return platform::DiskStatus::success();
  }
  platform::DiskStatus write_sector(int drive, std::uint16_t sector,
                                    std::span<const std::uint8_t> in) override {
    ++writes;
    Drive* d = find(drive, sector);
    if (forced_error) return fail(*forced_error);
    if (d == nullptr) return last_;
    std::copy_n(in.begin(), d->sector_size, d->bytes.begin() + sector * d->sector_size);
    return platform::DiskStatus::success();
  }

 private:
  static platform::DiskStatus fail(std::uint8_t code) {
    return platform::DiskStatus::failure(static_cast<platform::DiskError>(code));
  }
  Drive* find(int drive, std::uint16_t sector) {
    auto it = drives.find(drive);
    if (it == drives.end()) {
      last_ = platform::DiskStatus::failure(platform::DiskError::UNKNOWN_UNIT);
      return nullptr;
    }
    if ((sector + 1u) * it->second.sector_size > it->second.bytes.size()) {
      last_ = platform::DiskStatus::failure(platform::DiskError::SECTOR_NOT_FOUND);
      return nullptr;
    }
    return &it->second;
  }
  platform::DiskStatus last_;
};

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qorv3-test-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void write_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> read_file_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Bytes 0, 1, 2, ... (mod 256), n of them.
inline std::vector<std::uint8_t> counting_bytes(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i);
  return v;
}

class Qorv3Test : public ::testing::Test {
 protected:
  Qorv3Test() : files(dir.path().string()), printer(dir.file("printer.txt")) {
    s.console = &console;
    s.disks = &disks;
    s.files = &files;
    s.printer = &printer;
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
  FakeDisks disks;
  HostDosFiles files;
  platform::Printer printer;
  TerminalState s;
};

}  // namespace qorv3::test
