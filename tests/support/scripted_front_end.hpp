// The terminal as a test scripts it, for a headless PC. Keys come from a
// script of steps, each step a key given when the program waits for one,
// after the step's check has looked at the screen as it is then; from bytes
// typed as from a pipe; or from a source of the test's own (a random mix).
// Timed keys come at polls, each once its moment has come. When no key is
// left the input ends (SCRIPT_RAN_OUT unless `on_empty` says otherwise).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console/redirected_keys.hpp"
#include "platform/keyboard.hpp"
#include "platform/pc.hpp"
#include "platform/run_end.hpp"

namespace test_support {

class ScriptedFrontEnd : public platform::FrontEnd {
 public:
  using Check = std::function<void()>;

  // The key given at a coming wait, after check has run.
  void add(platform::KeyCode key, Check check = {}) { steps_.push_back({std::move(check), key}); }
  void add(std::initializer_list<platform::KeyCode> keys) {
    for (const platform::KeyCode k : keys) add(k);
  }
  template <typename Keys>
  void add_all(const Keys& keys) {
    for (const platform::KeyCode k : keys) add(k);
  }
  void clear() { steps_.clear(); }
  std::size_t steps_left() const { return steps_.size(); }

  // Bytes typed as from a pipe, given after the steps: each wait gets the
  // keys of the bytes up to the first that makes one.
  void type(std::string_view bytes) { bytes_.append(bytes); }
  // After the typed bytes, the bytes held back are given as keys too (as
  // when a pipe closes) before the input ends.
  void end_input_after_bytes() { bytes_end_ = true; }
  bool bytes_used_up() const { return pos_ == bytes_.size(); }
  std::string unread_bytes() const { return bytes_.substr(pos_); }

  // A key given at a poll once when() holds; the first one waits for its
  // moment before the next is looked at.
  void add_timed(std::function<bool()> when, platform::KeyCode key) {
    timed_.emplace_back(std::move(when), key);
  }
  std::size_t timed_left() const { return timed_.size(); }

  // Where keys come from when the steps and bytes are used up: queues at
  // least one and returns true, or returns false when it has none.
  std::function<bool(platform::Pc&)> more = [](platform::Pc&) { return false; };
  // Runs at every wait before a key is given, and at every poll.
  std::function<void(platform::Pc&)> at_each_wait = [](platform::Pc&) {};
  std::function<void(platform::Pc&)> at_each_poll = [](platform::Pc&) {};
  // How the input ends (or what is done) when the program waits and no key
  // is left.
  std::function<std::optional<platform::RunEnd>()> on_empty =
      input_ends(platform::RunEnd::Why::SCRIPT_RAN_OUT);
  // Every n-th poll gives the next key as a wait does (0: polls give none)...
  int key_every_polls = 0;
  // ...but the next this many polls give none.
  int quiet_polls = 0;
  // Whether a wait with a timeout polls (as the terminal's does) or returns.
  bool idle_polls = true;

  int polls() const { return polls_; }
  int beeps() const { return beeps_; }

  // An on_empty that ends the input for the reason why.
  static std::function<std::optional<platform::RunEnd>()> input_ends(platform::RunEnd::Why why) {
    return [why] { return std::optional(platform::RunEnd{why}); };
  }

  std::optional<platform::RunEnd> wait_for_key(platform::Pc& pc) override {
    at_each_wait(pc);
    if (!give(pc)) return on_empty();
    return std::nullopt;
  }
  std::optional<platform::RunEnd> poll(platform::Pc& pc) override {
    ++polls_;
    at_each_poll(pc);
    if (!timed_.empty() && timed_.front().first()) {
      pc.keys.push(timed_.front().second);
      timed_.pop_front();
    }
    if (key_every_polls == 0) return std::nullopt;
    if (quiet_polls > 0) {
      --quiet_polls;
      return std::nullopt;
    }
    if (polls_ % key_every_polls == 0) give(pc);
    return std::nullopt;
  }
  std::optional<platform::RunEnd> idle(platform::Pc& pc, int) override {
    if (idle_polls) return poll(pc);
    return std::nullopt;
  }
  void beep() override { ++beeps_; }

 private:
  // Queues the next key; false when there is none.
  bool give(platform::Pc& pc) {
    if (!steps_.empty()) {
      auto [check, key] = std::move(steps_.front());
      steps_.pop_front();
      if (check) check();
      pc.keys.push(key);
      return true;
    }
    std::vector<platform::KeyCode> keys;
    while (keys.empty() && pos_ < bytes_.size())
      redirected_.add(static_cast<std::uint8_t>(bytes_[pos_++]), keys);
    if (keys.empty() && bytes_end_) redirected_.end(keys);
    for (const platform::KeyCode k : keys) pc.keys.push(k);
    return !keys.empty() || more(pc);
  }

  struct Step {
    Check check;
    platform::KeyCode key;
  };
  std::deque<Step> steps_;
  std::string bytes_;
  std::size_t pos_ = 0;
  bool bytes_end_ = false;
  platform::RedirectedKeys redirected_;
  std::deque<std::pair<std::function<bool()>, platform::KeyCode>> timed_;
  int polls_ = 0;
  int beeps_ = 0;
};

}  // namespace test_support
