// Where curses writes: a file in memory (memfd) instead of the terminal.
// Curses writes a frame in many pieces (one at every cursor movement, and
// whenever its own small buffer fills); they gather here, and send() gives
// the terminal the whole frame in one write(2).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/result.hpp"

namespace platform::terminal {

class FrameBuffer {
  struct Made {};  // only open() makes one

 public:
  FrameBuffer(Made, std::FILE* stream) : stream_(stream) {}
  // Fails when the memory file cannot be made.
  static Result<std::unique_ptr<FrameBuffer>> open();
  FrameBuffer(const FrameBuffer&) = delete;
  FrameBuffer& operator=(const FrameBuffer&) = delete;
  ~FrameBuffer();

  // The stream to hand to curses (its descriptor is what curses writes to).
  std::FILE* stream() const { return stream_; }
  // Adds bytes of the program's own after what curses wrote so far.
  void add(std::string_view bytes);
  // Sends everything gathered since the last send or discard to fd in one
  // write(2) (more only if the terminal takes part of it), then empties the
  // buffer. A failed write drops the rest of the frame.
  void send(int fd);
  // Drops everything gathered.
  void discard();

 private:
  std::FILE* stream_;
  std::string frame_;  // kept between frames: no allocation per frame
};

}  // namespace platform::terminal
