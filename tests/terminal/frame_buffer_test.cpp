/*
 * Bytes written to the frame's stream and pieces passed to add must come out of send in the order
 * they were made, and both send and discard must leave nothing behind for the next frame. Each
 * test gets its own frame and pipe; one thread fills the pipe and then reads it, so a frame has to
 * fit in it.
 */
#include "platform/terminal/frame_buffer.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace platform::terminal {
namespace {

// What a pipe holds now (its writer still open).
std::string drain(int fd) {
  std::string got;
  char buf[4096];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
    // A short read means the pipe is empty; with the writer open, another read would block. 5008
    // bytes come as 4096, then 912.
    if (static_cast<std::size_t>(n) < sizeof buf) break;
  }
  return got;
}

class FrameBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Result<std::unique_ptr<FrameBuffer>> made = FrameBuffer::open();
    const std::string error = made ? "" : made.reason();
    if (made) frame = std::move(made.value());
    ASSERT_NE(frame, nullptr) << error;
    ASSERT_EQ(::pipe(out), 0);
  }
  void TearDown() override {
    ::close(out[0]);
    ::close(out[1]);
  }
  // Writes as curses does: straight to the stream's descriptor.
  void curses_writes(const std::string& bytes) const {
    ASSERT_EQ(::write(::fileno(frame->stream()), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  std::unique_ptr<FrameBuffer> frame;
  int out[2] = {-1, -1};
};

TEST_F(FrameBufferTest, SendsThePiecesInTheirOrderAndStartsAgainEmpty) {
  curses_writes("\x1b[H");
  frame->add("<own>");
  curses_writes(std::string(5000, 'x'));
  frame->send(out[1]);
  EXPECT_EQ(drain(out[0]), "\x1b[H<own>" + std::string(5000, 'x'));
  curses_writes("ab");
  frame->send(out[1]);
  EXPECT_EQ(drain(out[0]), "ab");
}

TEST_F(FrameBufferTest, DiscardDropsWhatWasGatheredAndNothingIsSentForNothing) {
  curses_writes("left behind");
  frame->discard();
  // Not drained here, since reading an empty pipe would block.
  frame->send(out[1]);
  curses_writes("shown");
  frame->send(out[1]);
  EXPECT_EQ(drain(out[0]), "shown");
}

}  // namespace
}  // namespace platform::terminal
