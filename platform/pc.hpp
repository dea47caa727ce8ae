// The emulated PC that the programs run on: memory, text screen, keyboard,
// timer, the program's conventional memory and the devices (disks, files,
// printer). A front end (a real terminal) may be attached to show the
// screen and feed the keyboard; without one the PC is headless, as in tests,
// and a key wanted from an empty queue ends the input.
//
// When no key can come any more (redirected input has ended, a quit signal,
// the terminal went away, a headless key script has run out, the screen
// could not be written), the front end says so as a value; the keyboard
// services end the run with it (end_run), and take_key gives it as a value.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/console/console_host.hpp"
#include "platform/devices.hpp"
#include "platform/dos_memory.hpp"
#include "platform/keyboard.hpp"
#include "platform/memory.hpp"
#include "platform/run_end.hpp"
#include "platform/timer.hpp"
#include "platform/video.hpp"

namespace platform {

class Console;
class Pc;

// Each call gives the end of the run instead when no key can come any more:
// END_OF_INPUT, INTERRUPTED (`signal` says which), HANGUP (`signal` is
// SIGHUP), SCRIPT_RAN_OUT or OUTPUT_FAILED.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Shows the screen, then blocks until at least one key is in pc.keys.
  virtual std::optional<RunEnd> wait_for_key(Pc& pc) = 0;
  // Queues keys that have already been typed and shows the screen at most
  // about 60 times a second; never blocks.
  virtual std::optional<RunEnd> poll(Pc& pc) = 0;
  // Waits at most ms milliseconds for a key to be queued, showing the screen
  // as poll() does; returns at once when one is queued.
  virtual std::optional<RunEnd> idle(Pc& pc, int ms) {
    (void)ms;
    return poll(pc);
  }
  virtual void beep() = 0;
};

class Pc : public ConsoleHost {
 public:
  explicit Pc(std::unique_ptr<Clock> clock = std::make_unique<HostClock>(),
              Devices host_devices = Devices());
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;
  ~Pc();

  Memory memory;
  Video video{memory};
  KeyQueue keys;
  DosMemory dos_memory;
  Devices devices;

  DiskService& disks() { return *devices.disks; }
  FileService& files() { return *devices.files; }
  PrinterDevice& printer() { return *devices.printer; }
  // The DOS console on this PC's screen and keyboard, made the first time it
  // is asked for; the PC owns it.
  Console& console();
  Video& screen() override { return video; }

  void attach(FrontEnd* front_end) { front_end_ = front_end; }
  FrontEnd* front_end() const { return front_end_; }
  Clock& clock() { return *clock_; }

  // Keyboard service 0: waits for a key and takes it; ends the run when no
  // key can come.
  KeyCode read_key();
  // The same with the end of the input as a value.
  KeyOrEnd take_key() override;
  // Keyboard service 1: whether a key waits; it stays queued.
  bool key_ready() override;
  // Waits at most ms milliseconds for a key, without taking it; headless,
  // returns at once.
  void idle(int ms) override;
  // Low 16 bits of the tick count, which is also stored at 0040:006C.
  std::uint16_t read_ticks();
  // Waits until the tick count has changed n times.
  void delay_ticks(unsigned n);
  // Stores the current tick count at 0040:006C.
  void update_tick_count();

  void beep() override;
  int beeps() const { return beeps_; }

 private:
  std::unique_ptr<Clock> clock_;
  FrontEnd* front_end_ = nullptr;
  int beeps_ = 0;
  std::unique_ptr<Console> console_;  // last: it holds a reference to the PC
};

}  // namespace platform
