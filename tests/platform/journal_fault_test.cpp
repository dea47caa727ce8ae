// Writes killed at random points: a child process writes through the host
// files (or drives) and the journal, one write after another, until
// SIGKILL ends it. After each kill the target holds what the last complete
// entry left, or the journal's last entry is torn and its undo puts back
// exactly the bytes from before it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "platform/disks.hpp"
#include "platform/files.hpp"
#include "platform/journal/journal_undo.hpp"
#include "tests/support/journal_folder.hpp"
#include "tests/support/temp_dir.hpp"

namespace platform::journal {
namespace {

using test_support::journal_in;
using test_support::read_file_bytes;
using test_support::TempDir;
using test_support::write_file_bytes;

// A file written in ranges (some past its end), or a disk image written a
// transfer of whole sectors at a time, each sector its own host write.
enum class Kind { FILE, SECTORS };
constexpr std::size_t FILE_SIZE = 8192, IMAGE_SECTORS = 64, SECTOR = 512;

struct Write {
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
};

// Write k: where and what.
Write write_of(Kind kind, std::uint64_t k) {
  Write w;
  const std::size_t sectors = 1 + (k * 5) % 24;
  w.offset = kind == Kind::FILE ? (k * 1237) % FILE_SIZE : (k * 7) % 32 * SECTOR;
  w.bytes.resize(kind == Kind::FILE ? 4096 + (k * 5501) % 12288 : sectors * SECTOR);
  for (std::size_t i = 0; i < w.bytes.size(); ++i)
    w.bytes[i] = static_cast<std::uint8_t>(k * 31 + i + 1);
  return w;
}
std::vector<std::uint8_t> initial(Kind kind) {
  std::vector<std::uint8_t> v(kind == Kind::FILE ? FILE_SIZE : IMAGE_SECTORS * SECTOR);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>(i * 3);
  return v;
}
void apply(std::vector<std::uint8_t>& target, Kind kind, std::uint64_t k) {
  const Write w = write_of(kind, k);
  if (target.size() < w.offset + w.bytes.size()) target.resize(w.offset + w.bytes.size());
  std::copy(w.bytes.begin(), w.bytes.end(), target.begin() + static_cast<long>(w.offset));
}

[[noreturn]] void write_until_killed(const TempDir& dir, Kind kind) {
  ::alarm(20);  // never outlives a test that lost track of it
  const auto journal = journal_in(dir.file("journal"));
  HostFiles files(dir.path().string());
  files.set_journal(journal.get());
  HostDisks disks([&dir](int) -> std::optional<std::string> { return dir.file("target"); });
  disks.set_journal(journal.get());
  for (std::uint64_t k = 1;; ++k) {
    const Write w = write_of(kind, k);
    if (kind == Kind::SECTORS) {
      const auto first = static_cast<std::uint32_t>(w.offset / SECTOR);
      const auto count = static_cast<unsigned>(w.bytes.size() / SECTOR);
      if (!disks.write_sectors(0, first, count, w.bytes).ok()) ::_exit(3);
      continue;
    }
    const Result<int> h = files.open("target", FileAccess::READ_WRITE);
    if (!h || !files.seek_set(*h, static_cast<std::int64_t>(w.offset))) ::_exit(2);
    if (!files.write(*h, w.bytes).ok() || !files.close(*h)) ::_exit(3);
  }
}

class JournalFault : public ::testing::TestWithParam<Kind> {};

TEST_P(JournalFault, EveryKilledWriteIsOldNewOrRepairable) {
  const Kind kind = GetParam();
  constexpr int RUNS = 120;
  int torn = 0, repaired = 0, mixed = 0, new_bytes = 0;
  for (int seed = 1; seed <= RUNS; ++seed) {
    TempDir dir;
    write_file_bytes(dir.file("target"), initial(kind));
    std::mt19937 random(static_cast<unsigned>(seed));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) write_until_killed(dir, kind);
    ::usleep(std::uniform_int_distribution<unsigned>(0, 25000)(random));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status))
        << "seed " << seed << ": the child ended by itself, " << status;

    const auto journal = journal_in(dir.file("journal"));
    const Contents c = journal->read();
    ASSERT_EQ(c.problem, "") << seed;
    std::vector<std::uint8_t> before = initial(kind);  // the target before the last entry's write
    for (std::size_t i = 0; i + 1 < c.entries.size(); ++i) {
      ASSERT_EQ(c.entries[i].entry.number, i + 1) << seed;
      ASSERT_TRUE(c.entries[i].entry.complete()) << seed << " entry " << i + 1;
      apply(before, kind, i + 1);
    }
    const auto now = read_file_bytes(dir.file("target"));
    if (c.entries.empty()) {
      EXPECT_EQ(now, before) << seed;
      continue;
    }
    std::vector<std::uint8_t> after = before;
    apply(after, kind, c.entries.size());
    if (c.entries.back().entry.complete()) {
      EXPECT_EQ(now, after) << seed;
      continue;
    }
    ++torn;
    if (now == after)
      ++new_bytes;
    else if (now != before)
      ++mixed;
    const UndoResult r = undo(*journal, std::nullopt);
    ASSERT_TRUE(r.ok) << seed << ": " << r.report;
    EXPECT_EQ(read_file_bytes(dir.file("target")), before) << seed;
    if (read_file_bytes(dir.file("target")) == before) ++repaired;
  }
  std::printf("%s: %d runs, %d torn (%d holding the new bytes, %d part new), %d repaired\n",
              kind == Kind::FILE ? "file writes" : "sector transfers", RUNS, torn, new_bytes, mixed,
              repaired);
  EXPECT_GT(torn, 0);  // the kills did land inside writes
  EXPECT_EQ(repaired, torn);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JournalFault, ::testing::Values(Kind::FILE, Kind::SECTORS),
                         [](const auto& info) {
                           return std::string(info.param == Kind::FILE ? "Files" : "Sectors");
                         });

}  // namespace
}  // namespace platform::journal
