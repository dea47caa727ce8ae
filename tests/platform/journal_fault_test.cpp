// Writes killed at random points: a child process writes through the host
// files and the journal, one write after another, until SIGKILL ends it.
// After each kill the target holds what the last complete entry left, or
// the journal's last entry is torn and its undo puts back exactly the bytes
// from before it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>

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

constexpr std::size_t INITIAL_SIZE = 8192;

// Write k: where, how much (some run past the end of the file) and what.
std::size_t offset_of(std::uint64_t k) {
  return (k * 1237) % INITIAL_SIZE;
}
std::vector<std::uint8_t> bytes_of(std::uint64_t k) {
  std::vector<std::uint8_t> v(4096 + (k * 5501) % 12288);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>(k * 31 + i + 1);
  return v;
}
std::vector<std::uint8_t> initial() {
  std::vector<std::uint8_t> v(INITIAL_SIZE);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>(i * 3);
  return v;
}
void apply(std::vector<std::uint8_t>& file, std::uint64_t k) {
  const auto b = bytes_of(k);
  const std::size_t at = offset_of(k);
  if (file.size() < at + b.size()) file.resize(at + b.size());
  std::copy(b.begin(), b.end(), file.begin() + static_cast<long>(at));
}

[[noreturn]] void write_until_killed(const TempDir& dir) {
  ::alarm(20);  // never outlives a test that lost track of it
  const auto journal = journal_in(dir.file("journal"));
  HostFiles files(dir.path().string());
  files.set_journal(journal.get());
  for (std::uint64_t k = 1;; ++k) {
    const int h = files.open("target", FileAccess::READ_WRITE);
    if (h < 0 || files.seek_set(h, static_cast<std::int64_t>(offset_of(k))) < 0) ::_exit(2);
    if (!files.write(h, bytes_of(k)).ok || !files.close(h)) ::_exit(3);
  }
}

TEST(JournalFault, EveryKilledWriteIsOldNewOrRepairable) {
  constexpr int RUNS = 120;
  int torn = 0, repaired = 0, mixed = 0, new_bytes = 0;
  for (int seed = 1; seed <= RUNS; ++seed) {
    TempDir dir;
    write_file_bytes(dir.file("target"), initial());
    std::mt19937 random(static_cast<unsigned>(seed));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) write_until_killed(dir);
    ::usleep(std::uniform_int_distribution<unsigned>(0, 25000)(random));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status))
        << "seed " << seed << ": the child ended by itself, " << status;

    const auto journal = journal_in(dir.file("journal"));
    const Contents c = journal->read();
    ASSERT_EQ(c.problem, "") << seed;
    std::vector<std::uint8_t> before = initial();  // the file before the last entry's write
    for (std::size_t i = 0; i + 1 < c.entries.size(); ++i) {
      ASSERT_EQ(c.entries[i].entry.number, i + 1) << seed;
      ASSERT_TRUE(c.entries[i].entry.complete()) << seed << " entry " << i + 1;
      apply(before, i + 1);
    }
    const auto now = read_file_bytes(dir.file("target"));
    if (c.entries.empty()) {
      EXPECT_EQ(now, before) << seed;
      continue;
    }
    std::vector<std::uint8_t> after = before;
    apply(after, c.entries.size());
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
  std::printf("%d runs, %d torn (%d holding the new bytes, %d part new), %d repaired\n", RUNS, torn,
              new_bytes, mixed, repaired);
  ::testing::Test::RecordProperty("torn", torn);
  ::testing::Test::RecordProperty("repaired", repaired);
  EXPECT_GT(torn, 0);  // the kills did land inside writes
  EXPECT_EQ(repaired, torn);
}

}  // namespace
}  // namespace platform::journal
