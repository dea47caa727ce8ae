// What the DOS console is built on: the text screen, the keyboard services
// and the bell of the PC that owns it. The PC provides them; the console
// knows nothing else of it.
#pragma once

#include <optional>

#include "platform/keyboard.hpp"
#include "platform/run_end.hpp"
#include "platform/video.hpp"

namespace platform {

// A key, or why no key can come any more.
struct KeyOrEnd {
  std::optional<KeyCode> key;
  RunEnd end;  // when there is no key
};

class ConsoleHost {
 public:
  virtual Video& screen() = 0;
  // Keyboard service 0: waits for a key and takes it; gives the end of the
  // input instead when no key can come.
  virtual KeyOrEnd take_key() = 0;
  // Keyboard service 1: whether a key waits; it stays queued.
  virtual bool key_ready() = 0;
  // Waits at most ms milliseconds for a key, without taking it.
  virtual void idle(int ms) = 0;
  virtual void beep() = 0;

 protected:
  ~ConsoleHost() = default;
};

}  // namespace platform
