// The DOS file service on host files: what opens, lengths and positions past
// 4 GiB, writes that extend or fail, and files that lose their name.
#include "platform/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "tests/support/case_name.hpp"
#include "tests/support/host_devices.hpp"
#include "tests/support/journal_folder.hpp"
#include "tests/support/temp_dir.hpp"

namespace platform {
namespace {

using test_support::counting_bytes;
using test_support::read_file_bytes;
using test_support::write_file_bytes;

class Files : public ::testing::Test {
 protected:
  // Declared before files, whose initializer reads its path. Members are destroyed in reverse
  // order, so the file service also goes before the folder it works in.
  test_support::TempDir dir;
  HostFiles files{dir.path().string()};
};

// The handle of a name that must open.
int opened(const Result<int>& r) {
  // A failed open is recorded without ending the test, and -1 is returned so that a failed result
  // is never dereferenced.
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.reason());
  return r.ok() ? *r : -1;
}

TEST_F(Files, ReadOnlyFilesOpenOnlyForReadingAndMissingOnesNotAtAll) {
  // Mode 0444 has no write bit. READ_WRITE must then be refused outright, not quietly reduced to a
  // handle that can only read.
  write_file_bytes(dir.file("RO.BIN"), counting_bytes(4));
  ::chmod(dir.file("RO.BIN").c_str(), 0444);
  const int h = opened(files.open("RO.BIN", FileAccess::READ));
  EXPECT_TRUE(files.close(h).ok());
  for (const FileAccess a : {FileAccess::WRITE, FileAccess::READ_WRITE}) {
    const Result<int> r = files.open("RO.BIN", a);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.code(), DosError::WRITE_PROTECTED);
  }
  for (const FileAccess a : {FileAccess::READ, FileAccess::WRITE, FileAccess::READ_WRITE}) {
    const Result<int> r = files.open("NEW.BIN", a);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.code(), FILE_NOT_FOUND);
    EXPECT_EQ(r.reason(), "cannot open: No such file or directory");
  }
  // Opening for writing does not create a file: after the WRITE and READ_WRITE attempts above the
  // name is still absent.
  EXPECT_FALSE(std::filesystem::exists(dir.file("NEW.BIN")));
}

TEST_F(Files, DosNamesFindTheFileWhateverItsCase) {
  std::filesystem::create_directory(dir.path() / "Sub");
  write_file_bytes(dir.file("Sub/Data.bin"), counting_bytes(3));
  const int h = opened(files.open("A:SUB\\DATA.BIN", FileAccess::READ));
  // The length, 3, shows that the handle belongs to Sub/Data.bin.
  EXPECT_EQ(*files.seek_end(h), 3);
  EXPECT_TRUE(files.close(h).ok());
}

TEST_F(Files, ASeekPastTheEndThenAWriteExtendsTheFile) {
  write_file_bytes(dir.file("F"), counting_bytes(10));
  const int h = opened(files.open("F", FileAccess::READ_WRITE));
  EXPECT_EQ(*files.seek_end(h), 10);
  // The seek alone may go beyond the 10 bytes there are; it is the write that extends the file.
  // Two bytes written at 20 leave the position at 22, and bytes 10 to 19, which nobody wrote, read
  // back as zeros.
  EXPECT_EQ(*files.seek_set(h, 20), 20);
  const std::uint8_t two[] = {0xAA, 0xBB};
  const FileIo io = files.write(h, two);
  EXPECT_TRUE(io.ok());
  EXPECT_EQ(io.moved, 2u);
  EXPECT_EQ(*files.tell(h), 22);
  EXPECT_TRUE(files.close(h).ok());
  auto want = counting_bytes(10);
  want.resize(20, 0);
  want.push_back(0xAA);
  want.push_back(0xBB);
  EXPECT_EQ(read_file_bytes(dir.file("F")), want);
}

TEST_F(Files, ReadsStopAtTheEnd) {
  write_file_bytes(dir.file("F"), counting_bytes(10));
  const int h = opened(files.open("F", FileAccess::READ));
  // From 7 in a file of 10 bytes only 3 are left for a buffer of 8. A short read is a success,
  // with moved giving the count.
  ASSERT_EQ(*files.seek_set(h, 7), 7);
  std::vector<std::uint8_t> out(8, 0xEE);
  const FileIo io = files.read(h, out);
  EXPECT_TRUE(io.ok());
  EXPECT_EQ(io.moved, 3u);
  EXPECT_EQ(out[0], 7);
  // The buffer beyond the bytes moved keeps its filler.
  EXPECT_EQ(out[3], 0xEE);
  EXPECT_TRUE(files.close(h).ok());
}

TEST_F(Files, TheLengthWhenOpenedIsTheOpensAndLeavesThePosition) {
  write_file_bytes(dir.file("F"), counting_bytes(10));
  const int h = opened(files.open("F", FileAccess::READ));
  // The file grows from 10 to 12 bytes while the handle is open. The length noted at the open
  // stays 10, while seek_end reports the current one. The position is checked before seek_end,
  // which would move it.
  write_file_bytes(dir.file("F"), counting_bytes(12));
  EXPECT_EQ(*files.length_when_opened(h), 10);
  EXPECT_EQ(*files.tell(h), 0);
  EXPECT_EQ(*files.seek_end(h), 12);
  EXPECT_TRUE(files.close(h).ok());
}

TEST_F(Files, LengthsAndPositionsPastFourGibibytesDoNotWrap) {
  const std::string path = dir.file("BIG");
  write_file_bytes(path, {});
  // 5 GiB and 7 bytes is 5368709127; cut to 32 bits it would be 1073741831. The shift is done on a
  // 64-bit value, as an int would overflow.
  constexpr std::int64_t SIZE = (std::int64_t{5} << 30) + 7;
  if (::truncate(path.c_str(), SIZE) != 0) GTEST_SKIP() << "no sparse 5 GiB file here";
  const int h = opened(files.open("BIG", FileAccess::READ));
  EXPECT_EQ(*files.length_when_opened(h), SIZE);
  EXPECT_EQ(*files.seek_end(h), SIZE);
  // Cut to 32 bits, this position would come out as 1.
  EXPECT_EQ(*files.seek_set(h, (std::int64_t{4} << 30) + 1), (std::int64_t{4} << 30) + 1);
  EXPECT_EQ(*files.tell(h), (std::int64_t{4} << 30) + 1);
  EXPECT_TRUE(files.close(h).ok());
}

// Names that are there but are no file: refused at the open, at once (a
// FIFO with no partner does not hold it), in the one code a name that
// reaches no file has.
struct NotAFileCase {
  const char* what;
  // A function, not a ready path, because the table is built before any test has its temporary
  // folder. Each one creates its object in that folder, if it needs one, and returns the name to
  // open.
  std::string (*make)(const test_support::TempDir&);  // the path to open
  FileAccess access;
};

// Files is already a test fixture, so the parameter comes in through the interface alone;
// TestWithParam would bring in a second Test base.
class NotAFile : public Files, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotAFile, IsRefusedAtTheOpen) {
  const Result<int> r = files.open(GetParam().make(dir), GetParam().access);
  ASSERT_FALSE(r.ok()) << GetParam().what;
  EXPECT_EQ(r.code(), FILE_NOT_FOUND) << GetParam().what;
}

std::string folder(const test_support::TempDir& d) {
  std::filesystem::create_directory(d.path() / "D");
  return "D";
}
std::string fifo(const test_support::TempDir& d) {
  EXPECT_EQ(::mkfifo(d.file("PIPE").c_str(), 0600), 0);
  return "PIPE";
}
std::string socket_file(const test_support::TempDir& d) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string path = d.file("SOCK");
  // snprintf keeps the path within sun_path and ends it with a zero.
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
  // It is bind that makes the entry in the folder, and the entry stays after the descriptor is
  // closed.
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::close(fd);
  return "SOCK";
}
std::string zero_device(const test_support::TempDir&) {
  return "/dev/zero";
}

// The character device is asked for reading only; a later test opens /dev/null and /dev/full for
// READ_WRITE and expects that to work.
INSTANTIATE_TEST_SUITE_P(
    Table, NotAFile,
    ::testing::Values(NotAFileCase{"folder", folder, FileAccess::READ},
                      NotAFileCase{"folder", folder, FileAccess::READ_WRITE},
                      NotAFileCase{"fifo", fifo, FileAccess::READ},
                      NotAFileCase{"fifo", fifo, FileAccess::READ_WRITE},
                      NotAFileCase{"socket", socket_file, FileAccess::READ},
                      NotAFileCase{"socket", socket_file, FileAccess::WRITE},
                      NotAFileCase{"char device", zero_device, FileAccess::READ}),
    [](const auto& info) { return test_support::indexed_name(info.param.what, info.index); });

// A block device named as a file is a file of its size: read while others
// use it, written only with a drive's protection, never past its end.
TEST_F(Files, ABlockDeviceIsAFileOfItsSize) {
  const auto image = counting_bytes(64 * 1024);
  write_file_bytes(dir.file("disk.img"), image);
  test_support::LoopDevice loop;
  if (!loop.attach(dir.file("disk.img")))
    GTEST_SKIP() << "cannot set up a loop device here (needs losetup and root)";
  const auto journal = test_support::journal_in(dir.file("journal"));
  // The service gets a plain pointer and the local keeps ownership. It is set before the device is
  // first opened for writing, so the writes below can be recorded.
  files.set_journal(journal.get());
  // On a block device O_EXCL without O_CREAT claims the device, and a second exclusive open fails
  // with EBUSY. Plain reading is still allowed, so the next open must succeed while READ_WRITE is
  // refused until the holder is closed.
  const int holder = ::open(loop.path().c_str(), O_RDONLY | O_EXCL);  // as a mount holds it
  ASSERT_GE(holder, 0);
  const int r = opened(files.open(loop.path(), FileAccess::READ));
  EXPECT_EQ(files.length_when_opened(r).value(), 65536);
  EXPECT_EQ(files.seek_end(r).value(), 65536);
  ASSERT_TRUE(files.seek_set(r, 1000));
  std::vector<std::uint8_t> got(10);
  ASSERT_TRUE(files.read(r, got).ok());
  EXPECT_TRUE(std::equal(got.begin(), got.end(), image.begin() + 1000));
  EXPECT_TRUE(files.close(r));
  const Result<int> refused = files.open(loop.path(), FileAccess::READ_WRITE);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.code(), DosError::WRITE_PROTECTED) << refused.reason();
  ::close(holder);

  const int w = opened(files.open(loop.path(), FileAccess::READ_WRITE));
  const std::vector<std::uint8_t> bytes(10, 0xAB);
  // 65530 + 10 is 4 past the end at 65536. The whole write is refused: moved is 0, not the 6 bytes
  // that would have fitted.
  ASSERT_TRUE(files.seek_set(w, 65530));
  const FileIo past = files.write(w, bytes);
  EXPECT_EQ(past.status.code(), PAST_THE_END);
  EXPECT_EQ(past.moved, 0u);
  // Seeking past the end is allowed here too, but a device cannot grow, so the write fails where a
  // regular file would be extended.
  ASSERT_TRUE(files.seek_set(w, 70000));
  EXPECT_EQ(files.write(w, bytes).status.code(), PAST_THE_END);
  // Both writes were refused before anything was journaled.
  EXPECT_TRUE(journal->read().entries.empty());
  // 65526 + 10 is exactly 65536, the largest end a write may have.
  ASSERT_TRUE(files.seek_set(w, 65526));
  EXPECT_TRUE(files.write(w, bytes).ok());  // up to the last byte
  EXPECT_TRUE(files.close(w));
  const auto entries = journal->read().entries;
  // One entry for three attempts: only the write that was carried out is in the journal.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].entry.offset, 65526u);
  EXPECT_TRUE(entries[0].entry.complete());
  loop.detach();
  auto expected = image;
  std::fill(expected.end() - 10, expected.end(), 0xAB);
  EXPECT_EQ(read_file_bytes(dir.file("disk.img")), expected);
}

TEST_F(Files, ACharacterDeviceIsWrittenAsAStreamAndItsFailureIsTheWrites) {
  const std::uint8_t bytes[] = {1, 2, 3};
  const int null = opened(files.open("/dev/null", FileAccess::READ_WRITE));
  EXPECT_EQ(*files.seek_end(null), 0);
  EXPECT_EQ(*files.length_when_opened(null), 0);
  // The device has length 0, yet the seek reports the position asked for and the write there
  // succeeds; the limit that holds for block devices does not apply.
  EXPECT_EQ(*files.seek_set(null, 1000), 1000);
  EXPECT_TRUE(files.write(null, bytes).ok());
  EXPECT_TRUE(files.close(null).ok());

  // /dev/full opens normally and fails each write with ENOSPC, so the error must show in the
  // write's own status and not at the open or the close.
  const int full = opened(files.open("/dev/full", FileAccess::READ_WRITE));
  const FileIo io = files.write(full, bytes);
  ASSERT_FALSE(io.ok());
  EXPECT_EQ(io.status.code(), DosError::WRITE_FAULT);
  EXPECT_EQ(io.status.reason(), "cannot write: No space left on device");
  EXPECT_TRUE(files.close(full).ok());
}

TEST_F(Files, AFileThatLosesItsNameIsNoLongerTheNamedOne) {
  write_file_bytes(dir.file("KEEP"), counting_bytes(4));
  write_file_bytes(dir.file("GONE"), counting_bytes(4));
  write_file_bytes(dir.file("SWAP"), counting_bytes(4));
  write_file_bytes(dir.file("OTHER"), counting_bytes(4));
  const int keep = opened(files.open("KEEP", FileAccess::WRITE));
  const int gone = opened(files.open("GONE", FileAccess::WRITE));
  const int swap = opened(files.open("SWAP", FileAccess::WRITE));
  std::filesystem::remove(dir.file("GONE"));
  // SWAP still exists as a name but now leads to what was OTHER. Checking that the name exists
  // would pass, so still_named has to tell one file from another.
  std::filesystem::rename(dir.file("OTHER"), dir.file("SWAP"));
  EXPECT_TRUE(files.still_named(keep).ok());
  EXPECT_FALSE(files.still_named(gone).ok());
  EXPECT_FALSE(files.still_named(swap).ok());
  for (const int h : {keep, gone, swap}) EXPECT_TRUE(files.close(h).ok());
}

TEST_F(Files, AWriteThatTheDeviceRefusesCountsWhatItTook) {
  write_file_bytes(dir.file("F"), {});
  const int h = opened(files.open("F", FileAccess::WRITE));
  // A file size limit stands in for a full device: the write stops at 40.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with EFBIG instead.
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered, so it can be raised again without privileges.
  small.rlim_cur = 40;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto bytes = counting_bytes(100);
  const FileIo io = files.write(h, bytes);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, old_handler);
  // Checked after the limit and the handler are restored, because a failed ASSERT leaves the test
  // at once and both settings hold for the whole process.
  ASSERT_FALSE(io.ok());
  // Of 100 bytes the first 40 were taken, and the count is reported along with the failure.
  EXPECT_EQ(io.moved, 40u);
  EXPECT_EQ(io.status.code(), DosError::WRITE_FAULT);
  EXPECT_EQ(io.status.reason(), "cannot write: File too large");
  EXPECT_TRUE(files.close(h).ok());
  EXPECT_EQ(read_file_bytes(dir.file("F")).size(), 40u);
}

TEST_F(Files, UnknownHandlesFail) {
  std::uint8_t b[1];
  // No file is open in this test, so 77 belongs to nothing and each call must report failure.
  EXPECT_FALSE(files.seek_end(77).ok());
  EXPECT_FALSE(files.length_when_opened(77).ok());
  EXPECT_FALSE(files.read(77, b).ok());
  EXPECT_FALSE(files.write(77, b).ok());
  EXPECT_FALSE(files.close(77).ok());
}

}  // namespace
}  // namespace platform
