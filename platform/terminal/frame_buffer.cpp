/*
 * Collects terminal output in a memory file and passes it on a frame at a time. Stream output and
 * raw writes share that file's one offset, so the stream is flushed before the descriptor is used,
 * which keeps the bytes in order. The offset is also the frame's size: send() copies that many
 * bytes out, and discard() rewinds it to zero.
 */
#include "platform/terminal/frame_buffer.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::terminal {

std::unique_ptr<FrameBuffer> FrameBuffer::open(std::string& error) {
  const int fd = ::memfd_create("frame", MFD_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot make the frame buffer: ") + std::strerror(errno);
    return nullptr;
  }
  // The stream takes over the descriptor only on success, so the failure path closes it by hand.
  std::FILE* stream = ::fdopen(fd, "w");
  if (stream == nullptr) {
    error = std::string("cannot make the frame buffer: ") + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FrameBuffer>(Made{}, stream);
}

FrameBuffer::~FrameBuffer() {
  std::fclose(stream_);
}

void FrameBuffer::add(std::string_view bytes) {
  std::fflush(stream_);
  const int fd = ::fileno(stream_);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void FrameBuffer::send(int out) {
  std::fflush(stream_);
  const int fd = ::fileno(stream_);
  const off_t size = ::lseek(fd, 0, SEEK_CUR);
  if (size <= 0) return;
  frame_.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (got < frame_.size()) {
    const ssize_t n =
        ::pread(fd, frame_.data() + got, frame_.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  // The frame is already copied to frame_, so a write that fails below leaves nothing behind for
  // the next send.
  discard();
  std::size_t sent = 0;
  while (sent < got) {
    // If 4096 of 5000 bytes are taken, the next round offers the last 904.
    const ssize_t n = ::write(out, frame_.data() + sent, got - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

void FrameBuffer::discard() {
  std::fflush(stream_);
  const int fd = ::fileno(stream_);
  // The frame's size is the write position, so a failed truncate costs
  // only memory.
  (void)::ftruncate(fd, 0);
  ::lseek(fd, 0, SEEK_SET);
}

}  // namespace platform::terminal
