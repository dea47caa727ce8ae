#include "platform/terminal/frame_buffer.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/host_errors.hpp"
#include "platform/host/unique_fd.hpp"
#include "platform/host/whole_io.hpp"

namespace platform::terminal {

Result<std::unique_ptr<FrameBuffer>> FrameBuffer::open() {
  constexpr const char* CANNOT_MAKE = "cannot make the frame buffer";
  UniqueFd fd(::memfd_create("frame", MFD_CLOEXEC));
  if (!fd.valid()) return errno_failure(CANNOT_MAKE, errno);
  std::FILE* stream = ::fdopen(fd.get(), "w");
  if (stream == nullptr) return errno_failure(CANNOT_MAKE, errno);
  (void)fd.release();  // the stream's now
  return std::make_unique<FrameBuffer>(Made{}, stream);
}

FrameBuffer::~FrameBuffer() {
  std::fclose(stream_);
}

void FrameBuffer::add(std::string_view bytes) {
  std::fflush(stream_);
  // A memory file that takes no more drops the rest, as the terminal would.
  (void)write_all(::fileno(stream_), bytes);
}

void FrameBuffer::send(int out) {
  std::fflush(stream_);
  const int fd = ::fileno(stream_);
  const off_t size = ::lseek(fd, 0, SEEK_CUR);
  if (size <= 0) return;
  frame_.resize(static_cast<std::size_t>(size));
  const Moved got = pread_all(
      fd, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(frame_.data()), frame_.size()),
      0);
  discard();
  (void)write_all(out, std::string_view(frame_.data(), got.bytes));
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
