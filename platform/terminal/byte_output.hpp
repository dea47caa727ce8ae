// The console's bytes on standard output when that is not a terminal (a file
// or a pipe): exactly what the program writes, line feeds as CR LF, as a DOS
// program's redirected output. Bytes are collected and sent before every
// wait for a key, at most about 60 times a second while the program polls,
// and at the end.
#pragma once

#include <string>
#include <string_view>

#include "platform/console/console.hpp"
#include "platform/host/result.hpp"

namespace platform::terminal {

class ByteOutput : public ConsoleOutput {
 public:
  // closed: the descriptor stands in for one that was closed, so that the
  // first bytes sent fail as on a closed descriptor (EBADF).
  explicit ByteOutput(int fd, bool closed = false) : fd_(fd), closed_(closed) {}

  void send(std::string_view bytes) override;
  bool pending() const { return !buffer_.empty(); }
  // Sends what was collected; a failure once a write has failed (what was
  // not sent is dropped, and nothing more is tried), which says why.
  const Status& flush();
  const Status& status() const { return status_; }

 private:
  int fd_;
  bool closed_;
  std::string buffer_;
  Status status_;
};

}  // namespace platform::terminal
