// Whole reads and writes of a host descriptor: every byte, the end of a
// file, the host's refusal with its errno, a descriptor that is full for now.
#include "platform/host/whole_io.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/host_errors.hpp"
#include "platform/host/unique_fd.hpp"
#include "tests/support/temp_dir.hpp"

namespace platform {
namespace {

using test_support::counting_bytes;
using test_support::TempDir;

TEST(WholeIo, WritesAndReadsEveryByteAtAPlace) {
  const TempDir dir;
  const UniqueFd fd(::open(dir.file("data").c_str(), O_RDWR | O_CREAT, 0600));
  ASSERT_TRUE(fd.valid());
  const std::vector<std::uint8_t> bytes = counting_bytes(100000);
  const Moved put = pwrite_all(fd.get(), bytes, 7);
  ASSERT_TRUE(put.status) << put.status.reason();
  EXPECT_EQ(put.bytes, bytes.size());
  std::vector<std::uint8_t> back(bytes.size());
  const Moved got = pread_all(fd.get(), back, 7);
  ASSERT_TRUE(got.status) << got.status.reason();
  EXPECT_EQ(got.bytes, bytes.size());
  EXPECT_EQ(back, bytes);
}

TEST(WholeIo, AReadStopsAtTheEndOfTheFile) {
  const TempDir dir;
  test_support::write_file_bytes(dir.file("data"), counting_bytes(10));
  const UniqueFd fd(::open(dir.file("data").c_str(), O_RDONLY));
  ASSERT_TRUE(fd.valid());
  std::vector<std::uint8_t> out(16);
  const Moved got = pread_all(fd.get(), out, 4);
  EXPECT_TRUE(got.status);
  EXPECT_EQ(got.bytes, 6u);
  EXPECT_EQ(got.host_errno(), EIO);  // what a short read amounts to
  EXPECT_EQ(out[0], 4);
  const Moved rest = read_all(fd.get(), out);
  EXPECT_TRUE(rest.status);
  EXPECT_EQ(rest.bytes, 10u);
}

TEST(WholeIo, ARefusedWriteSaysWhyWithTheHostsErrno) {
  const UniqueFd full(::open("/dev/full", O_WRONLY));
  if (!full.valid()) GTEST_SKIP() << "no /dev/full: " << errno_text(errno);
  const Moved put = write_all(full.get(), std::string_view("bytes"));
  ASSERT_FALSE(put.status);
  EXPECT_EQ(put.bytes, 0u);
  EXPECT_EQ(put.host_errno(), ENOSPC);
  EXPECT_EQ(put.status.reason(), "cannot write: " + errno_text(ENOSPC));
  EXPECT_FALSE(put.status.failure().code.has_value());
  std::uint8_t byte = 0;
  const Moved got = read_all(-1, std::span<std::uint8_t>(&byte, 1));
  ASSERT_FALSE(got.status);
  EXPECT_EQ(got.host_errno(), EBADF);
  EXPECT_EQ(got.status.reason(), "cannot read: " + errno_text(EBADF));
}

// A non-blocking pipe takes less than the write at once: the write waits
// for room instead of failing with EAGAIN.
TEST(WholeIo, AWriteWaitsWhileADescriptorIsFull) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
  UniqueFd in(ends[0]);
  UniqueFd out(ends[1]);
  ASSERT_EQ(::fcntl(in.get(), F_SETFL, 0), 0);  // the reader blocks
  const std::vector<std::uint8_t> bytes = counting_bytes(1 << 20);
  std::vector<std::uint8_t> back(bytes.size());
  Moved got;
  std::thread reader([&] { got = read_all(in.get(), back); });
  const Moved put = write_all(out.get(), bytes);
  ASSERT_TRUE(out.close());
  reader.join();
  ASSERT_TRUE(put.status) << put.status.reason();
  EXPECT_EQ(put.bytes, bytes.size());
  EXPECT_TRUE(got.status);
  EXPECT_EQ(got.bytes, bytes.size());
  EXPECT_EQ(back, bytes);
}

}  // namespace
}  // namespace platform
