// The DOS file service on host files: what opens, lengths and positions past
// 4 GiB, writes that extend or fail, and files that lose their name.
#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "tests/support/temp_dir.hpp"

namespace platform {
namespace {

using test_support::counting_bytes;
using test_support::read_file_bytes;
using test_support::write_file_bytes;

class Files : public ::testing::Test {
 protected:
  test_support::TempDir dir;
  HostFiles files{dir.path().string()};
};

TEST_F(Files, ReadOnlyFilesOpenOnlyForReadingAndMissingOnesNotAtAll) {
  write_file_bytes(dir.file("RO.BIN"), counting_bytes(4));
  ::chmod(dir.file("RO.BIN").c_str(), 0444);
  const int h = files.open("RO.BIN", FileAccess::READ);
  ASSERT_GE(h, 0);
  EXPECT_TRUE(files.close(h));
  EXPECT_LT(files.open("RO.BIN", FileAccess::WRITE), 0);
  EXPECT_LT(files.open("RO.BIN", FileAccess::READ_WRITE), 0);
  for (const FileAccess a : {FileAccess::READ, FileAccess::WRITE, FileAccess::READ_WRITE})
    EXPECT_LT(files.open("NEW.BIN", a), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("NEW.BIN")));
  EXPECT_EQ(files.error().rfind("cannot open: ", 0), 0u) << files.error();
}

TEST_F(Files, DosNamesFindTheFileWhateverItsCase) {
  std::filesystem::create_directory(dir.path() / "Sub");
  write_file_bytes(dir.file("Sub/Data.bin"), counting_bytes(3));
  const int h = files.open("A:SUB\\DATA.BIN", FileAccess::READ);
  ASSERT_GE(h, 0);
  EXPECT_EQ(files.seek_end(h), 3);
  EXPECT_TRUE(files.close(h));
}

TEST_F(Files, ASeekPastTheEndThenAWriteExtendsTheFile) {
  write_file_bytes(dir.file("F"), counting_bytes(10));
  const int h = files.open("F", FileAccess::READ_WRITE);
  ASSERT_GE(h, 0);
  EXPECT_EQ(files.seek_end(h), 10);
  EXPECT_EQ(files.seek_set(h, 20), 20);
  const std::uint8_t two[] = {0xAA, 0xBB};
  const FileIo io = files.write(h, two);
  EXPECT_TRUE(io.ok);
  EXPECT_EQ(io.moved, 2u);
  EXPECT_EQ(files.tell(h), 22);
  EXPECT_TRUE(files.close(h));
  auto want = counting_bytes(10);
  want.resize(20, 0);
  want.push_back(0xAA);
  want.push_back(0xBB);
  EXPECT_EQ(read_file_bytes(dir.file("F")), want);
}

TEST_F(Files, ReadsStopAtTheEnd) {
  write_file_bytes(dir.file("F"), counting_bytes(10));
  const int h = files.open("F", FileAccess::READ);
  ASSERT_EQ(files.seek_set(h, 7), 7);
  std::vector<std::uint8_t> out(8, 0xEE);
  const FileIo io = files.read(h, out);
  EXPECT_TRUE(io.ok);
  EXPECT_EQ(io.moved, 3u);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[3], 0xEE);
  EXPECT_TRUE(files.close(h));
}

TEST_F(Files, LengthsAndPositionsPastFourGibibytesDoNotWrap) {
  const std::string path = dir.file("BIG");
  write_file_bytes(path, {});
  constexpr std::int64_t SIZE = (std::int64_t{5} << 30) + 7;
  if (::truncate(path.c_str(), SIZE) != 0) GTEST_SKIP() << "no sparse 5 GiB file here";
  const int h = files.open("BIG", FileAccess::READ);
  ASSERT_GE(h, 0);
  EXPECT_EQ(files.seek_end(h), SIZE);
  EXPECT_EQ(files.seek_set(h, (std::int64_t{4} << 30) + 1), (std::int64_t{4} << 30) + 1);
  EXPECT_EQ(files.tell(h), (std::int64_t{4} << 30) + 1);
  EXPECT_TRUE(files.close(h));
}

TEST_F(Files, WhatIsNoRegularFileHasNoLengthAndAFifoDoesNotBlockTheOpen) {
  const std::string fifo = dir.file("PIPE");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int h = files.open("PIPE", FileAccess::READ);
  ASSERT_GE(h, 0);
  EXPECT_EQ(files.seek_end(h), -1);
  EXPECT_TRUE(files.close(h));
  std::filesystem::create_directory(dir.path() / "D");
  const int d = files.open("D", FileAccess::READ);
  ASSERT_GE(d, 0);
  EXPECT_EQ(files.seek_end(d), -1);
  EXPECT_TRUE(files.close(d));
}

TEST_F(Files, AFileThatLosesItsNameIsNoLongerTheNamedOne) {
  write_file_bytes(dir.file("KEEP"), counting_bytes(4));
  write_file_bytes(dir.file("GONE"), counting_bytes(4));
  write_file_bytes(dir.file("SWAP"), counting_bytes(4));
  write_file_bytes(dir.file("OTHER"), counting_bytes(4));
  const int keep = files.open("KEEP", FileAccess::WRITE);
  const int gone = files.open("GONE", FileAccess::WRITE);
  const int swap = files.open("SWAP", FileAccess::WRITE);
  ASSERT_GE(keep, 0);
  ASSERT_GE(gone, 0);
  ASSERT_GE(swap, 0);
  std::filesystem::remove(dir.file("GONE"));
  std::filesystem::rename(dir.file("OTHER"), dir.file("SWAP"));
  EXPECT_TRUE(files.still_named(keep));
  EXPECT_FALSE(files.still_named(gone));
  EXPECT_FALSE(files.still_named(swap));
  for (const int h : {keep, gone, swap}) EXPECT_TRUE(files.close(h));
}

TEST_F(Files, AWriteThatTheDeviceRefusesCountsWhatItTook) {
  write_file_bytes(dir.file("F"), {});
  const int h = files.open("F", FileAccess::WRITE);
  ASSERT_GE(h, 0);
  // A file size limit stands in for a full device: the write stops at 40.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 40;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto bytes = counting_bytes(100);
  const FileIo io = files.write(h, bytes);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(io.ok);
  EXPECT_EQ(io.moved, 40u);
  EXPECT_EQ(files.error().rfind("cannot write: ", 0), 0u) << files.error();
  EXPECT_TRUE(files.close(h));
  EXPECT_EQ(read_file_bytes(dir.file("F")).size(), 40u);
}

TEST_F(Files, UnknownHandlesFail) {
  std::uint8_t b[1];
  EXPECT_EQ(files.seek_end(77), -1);
  EXPECT_FALSE(files.read(77, b).ok);
  EXPECT_FALSE(files.write(77, b).ok);
  EXPECT_FALSE(files.close(77));
}

}  // namespace
}  // namespace platform
