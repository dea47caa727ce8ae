/*
 * Ties the machine's keyboard, tick counter, delays and beeper to its clock and an optional front
 * end. Key calls look at the queue first and turn to the front end only when it is empty. take_key
 * hands an end of input back as a value, while read_key, key_ready, idle and delay_ticks throw it
 * through end_run, so code after those calls may not run.
 */
#include "platform/pc.hpp"

#include "platform/bios_data.hpp"
#include "platform/console/console.hpp"

namespace platform {

Pc::Pc(std::unique_ptr<Clock> clock, Devices host_devices)
    : devices(std::move(host_devices)), clock_(std::move(clock)) {
  video.set_mode(MODE_CO80);
  update_tick_count();
}

Pc::~Pc() = default;

Console& Pc::console() {
  if (!console_) console_ = std::make_unique<Console>(*this);
  return *console_;
}

namespace {

// Goes on, or ends the run where the front end said that input ended.
void go_on_unless(std::optional<RunEnd> end) {
  if (end) end_run(std::move(*end));
}

}  // namespace

KeyOrEnd Pc::take_key() {
  while (keys.empty()) {
    if (!front_end_) return {std::nullopt, RunEnd{RunEnd::Why::SCRIPT_RAN_OUT}};
    if (std::optional<RunEnd> end = front_end_->wait_for_key(*this))
      return {std::nullopt, std::move(*end)};
  }
  update_tick_count();
  return {*keys.pop(), {}};
}

KeyCode Pc::read_key() {
  KeyOrEnd k = take_key();
  if (!k.key) end_run(std::move(k.end));
  return *k.key;
}

bool Pc::key_ready() {
  if (keys.empty() && front_end_) go_on_unless(front_end_->poll(*this));
  return !keys.empty();
}

void Pc::idle(int ms) {
  if (keys.empty() && front_end_) go_on_unless(front_end_->idle(*this, ms));
}

void Pc::update_tick_count() {
  memory.write_dword(BDA_TICK_COUNT, clock_->ticks());
}

std::uint16_t Pc::read_ticks() {
  update_tick_count();
  return memory.read_word(BDA_TICK_COUNT);
}

void Pc::delay_ticks(unsigned n) {
  if (n == 0) return;
  std::uint16_t reference = read_ticks();
  while (n > 0) {
    if (front_end_) go_on_unless(front_end_->poll(*this));
    clock_->wait_for_next_tick();
    const std::uint16_t now = read_ticks();
    // Counts changes, not ticks elapsed: a jump from 5 to 8 between two reads takes one off n.
    // Testing for inequality lets the wrap from 0xFFFF to 0 count as well.
    if (now != reference) {
      reference = now;
      --n;
    }
  }
}

void Pc::beep() {
  ++beeps_;
  if (front_end_) front_end_->beep();
}

}  // namespace platform
