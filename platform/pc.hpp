// The emulated PC that the programs run on: memory, text screen, keyboard,
// timer, the program's conventional memory and the devices (disks, files,
// printer). A front end (a real terminal) may be attached to show the
// screen and feed the keyboard; without one the PC is headless, as in tests,
// and a key wanted from an empty queue ends the input.
#pragma once

#include <cstdint>
#include <memory>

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

// Thrown out of a key wait when no key can come any more: redirected input
// has ended (END_OF_INPUT), the user asked to quit (INTERRUPTED: `signal`
// says which), the terminal went away (HANGUP: `signal` is SIGHUP), a
// headless key script has run out (SCRIPT_RAN_OUT), or the screen could not
// be written (OUTPUT_FAILED). The program unwinds to its exit sequence, and
// its run ends for the same reason.
struct InputEnded {
  using Why = RunEnd::Why;
  Why why;
  int signal = 0;  // for INTERRUPTED and HANGUP: the signal that ended the input
};

// The end of a run that input ended.
inline RunEnd run_end_of(const InputEnded& e) {
  return RunEnd{e.why, e.signal, "", ""};
}

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Shows the screen, then blocks until at least one key is in pc.keys.
  // Throws InputEnded when no key can come.
  virtual void wait_for_key(Pc& pc) = 0;
  // Queues keys that have already been typed and shows the screen at most
  // about 60 times a second; never blocks.
  virtual void poll(Pc& pc) = 0;
  // Waits at most ms milliseconds for a key to be queued, showing the screen
  // as poll() does; returns at once when one is queued.
  virtual void idle(Pc& pc, int ms) {
    (void)ms;
    poll(pc);
  }
  virtual void beep() = 0;
};

class Pc {
 public:
  explicit Pc(std::unique_ptr<Clock> clock = std::make_unique<HostClock>(),
              Devices devices = Devices());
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

  void attach(FrontEnd* front_end) { front_end_ = front_end; }
  FrontEnd* front_end() const { return front_end_; }
  Clock& clock() { return *clock_; }

  // Keyboard service 0: waits for a key and takes it.
  KeyCode read_key();
  // Keyboard service 1: whether a key waits; it stays queued.
  bool key_ready();
  // Waits at most ms milliseconds for a key, without taking it; headless,
  // returns at once.
  void idle(int ms);
  // Low 16 bits of the tick count, which is also stored at 0040:006C.
  std::uint16_t read_ticks();
  // Waits until the tick count has changed n times.
  void delay_ticks(unsigned n);
  // Stores the current tick count at 0040:006C.
  void update_tick_count();

  void beep();
  int beeps() const { return beeps_; }

 private:
  std::unique_ptr<Clock> clock_;
  FrontEnd* front_end_ = nullptr;
  int beeps_ = 0;
  std::unique_ptr<Console> console_;  // last: it holds a reference to the PC
};

}  // namespace platform
