// Writes, undos and redos killed at random points: a child process writes
// through the host files (or drives) and the journal, one write after
// another, or walks back and forth through a few writes with undo and
// redo, until SIGKILL ends it. After each kill of a writer the target holds
// what the last complete entry left, or the journal's last entry is torn
// and its undo puts back exactly the bytes from before it. After each kill
// of an undo or redo, the journal settles to the writes in force and the
// target holds exactly their bytes, and undo and redo go on from there.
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
#include "tests/support/journal_identity.hpp"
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

// The target's files and drive, written through the journal.
struct Writer {
  Writer(const TempDir& dir, Journal& journal)
      : files(dir.path().string()),
        disks([&dir](int) -> std::optional<std::string> { return dir.file("target"); }) {
    files.set_journal(&journal);
    disks.set_journal(&journal);
  }
  // Does write k; whether it was done.
  bool write(Kind kind, std::uint64_t k) {
    const Write w = write_of(kind, k);
    if (kind == Kind::SECTORS) {
      const auto first = static_cast<std::uint32_t>(w.offset / SECTOR);
      const auto count = static_cast<unsigned>(w.bytes.size() / SECTOR);
      return disks.write_sectors(0, first, count, w.bytes).ok();
    }
    const Result<int> h = files.open("target", FileAccess::READ_WRITE);
    if (!h || !files.seek_set(*h, static_cast<std::int64_t>(w.offset))) return false;
    return files.write(*h, w.bytes).ok() && files.close(*h);
  }
  HostFiles files;
  HostDisks disks;
};

[[noreturn]] void write_until_killed(const TempDir& dir, Kind kind) {
  ::alarm(20);  // never outlives a test that lost track of it
  const auto journal = journal_in(dir.file("journal"));
  Writer writer(dir, *journal);
  for (std::uint64_t k = 1;; ++k)
    if (!writer.write(kind, k)) ::_exit(2);
}

// Kills the child after a random while; false when it ended by itself.
bool kill_at_random(pid_t child, std::mt19937& random) {
  ::usleep(std::uniform_int_distribution<unsigned>(0, 25000)(random));
  int status = 0;
  return ::kill(child, SIGKILL) == 0 && ::waitpid(child, &status, 0) == child &&
         WIFSIGNALED(status);
}

class JournalFault : public ::testing::TestWithParam<Kind> {};

TEST_P(JournalFault, EveryKilledWriteIsOldNewOrRepairable) {
  const Kind kind = GetParam();
  constexpr int RUNS = 120;
  int torn = 0, repaired = 0, mixed = 0, new_bytes = 0, unknown = 0;
  for (int seed = 1; seed <= RUNS; ++seed) {
    TempDir dir;
    write_file_bytes(dir.file("target"), initial(kind));
    std::mt19937 random(static_cast<unsigned>(seed));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) write_until_killed(dir, kind);
    ASSERT_TRUE(kill_at_random(child, random)) << "seed " << seed << ": the child ended by itself";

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
    if (!test_support::identity_kept(c)) {
      // Nothing tells that the path still names the file written to.
      EXPECT_FALSE(undo(*journal, std::nullopt).ok) << seed;
      EXPECT_EQ(read_file_bytes(dir.file("target")), now) << seed;
      ++unknown;
      continue;
    }
    const UndoResult r = undo(*journal, std::nullopt);
    ASSERT_TRUE(r.ok) << seed << ": " << r.report;
    EXPECT_EQ(read_file_bytes(dir.file("target")), before) << seed;
    if (read_file_bytes(dir.file("target")) == before) ++repaired;
  }
  std::printf(
      "%s: %d runs, %d torn (%d holding the new bytes, %d part new), %d repaired, %d left "
      "alone for want of the target's identity\n",
      kind == Kind::FILE ? "file writes" : "sector transfers", RUNS, torn, new_bytes, mixed,
      repaired, unknown);
  EXPECT_GT(torn, 0);  // the kills did land inside writes
  EXPECT_EQ(repaired + unknown, torn);
}

constexpr std::uint64_t WALKED_WRITES = 6;

// What the target holds with writes 1 to m in force.
std::vector<std::uint8_t> with_writes(Kind kind, std::uint64_t m) {
  std::vector<std::uint8_t> v = initial(kind);
  for (std::uint64_t k = 1; k <= m; ++k) apply(v, kind, k);
  return v;
}

[[noreturn]] void walk_until_killed(const TempDir& dir, unsigned seed) {
  ::alarm(20);
  const auto journal = journal_in(dir.file("journal"));
  std::mt19937 random(seed);
  for (;;) {
    if (random() % 5 < 3)
      undo(*journal, std::nullopt);
    else
      redo(*journal);
  }
}

// The writes in force once the journal is settled: a walk of undos and
// redos leaves writes 1 to m in force and the rest undone.
std::uint64_t writes_in_force(const Contents& c, int seed) {
  std::uint64_t m = 0;
  bool undone_seen = false;
  for (const Located& l : c.entries) {
    const Entry& e = l.entry;
    EXPECT_TRUE(e.complete() || (e.state & STATE_VOID) != 0) << seed << " entry " << e.number;
    if (e.undoes != 0) continue;
    if (e.undone()) undone_seen = true;
    EXPECT_FALSE(!e.undone() && undone_seen) << seed << ": a write in force after an undone one";
    if (!e.undone()) ++m;
  }
  return m;
}

class UndoRedoKilled : public ::testing::TestWithParam<Kind> {};

TEST_P(UndoRedoKilled, EveryKillSettlesToTheWritesInForce) {
  const Kind kind = GetParam();
  constexpr int RUNS = 60;
  int kills = 0, settled = 0, torn_undos = 0, put_back = 0, untouched = 0, finished = 0,
      unknown = 0;
  for (int seed = 1; seed <= RUNS; ++seed) {
    TempDir dir;
    write_file_bytes(dir.file("target"), initial(kind));
    {
      const auto journal = journal_in(dir.file("journal"));
      Writer writer(dir, *journal);
      for (std::uint64_t k = 1; k <= WALKED_WRITES; ++k) ASSERT_TRUE(writer.write(kind, k));
    }
    std::mt19937 random(static_cast<unsigned>(seed));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) walk_until_killed(dir, static_cast<unsigned>(seed));
    ASSERT_TRUE(kill_at_random(child, random)) << "seed " << seed << ": the child ended by itself";
    ++kills;

    const auto journal = journal_in(dir.file("journal"));
    const Contents killed = journal->read();
    ASSERT_EQ(killed.problem, "") << seed;
    const bool torn = !killed.entries.empty() && !killed.entries.back().entry.complete();
    torn_undos += torn ? 1 : 0;
    std::string report;
    settle(*journal, report);
    if (report.find("records no identity") != std::string::npos) {
      // A torn undo cut off part-way is finished only on a target known to
      // be the same.
      EXPECT_FALSE(test_support::identity_kept(killed)) << seed << ": " << report;
      ++unknown;
      continue;
    }
    put_back += report.find("after its bytes went back") != std::string::npos ? 1 : 0;
    untouched += report.find("marked not done") != std::string::npos ? 1 : 0;
    finished += report.find("the rest of its bytes were put back") != std::string::npos ? 1 : 0;
    const std::uint64_t m = writes_in_force(journal->read(), seed);
    ASSERT_EQ(read_file_bytes(dir.file("target")), with_writes(kind, m)) << seed << ": " << report;
    // Undo and redo go on from there.
    if (m > 0) {
      const UndoResult back = undo(*journal, std::nullopt);
      ASSERT_TRUE(back.ok) << seed << ": " << back.report;
      EXPECT_EQ(read_file_bytes(dir.file("target")), with_writes(kind, m - 1)) << seed;
      const UndoResult forward = redo(*journal);
      ASSERT_TRUE(forward.ok) << seed << ": " << forward.report;
    }
    EXPECT_EQ(read_file_bytes(dir.file("target")), with_writes(kind, m)) << seed;
    ++settled;
  }
  std::printf(
      "%s: %d undos and redos killed, %d in an undo's entry or write (%d marked complete, %d "
      "not done, %d finished), %d settled to the exact bytes, %d cut off part-way left torn for "
      "want of the target's identity\n",
      kind == Kind::FILE ? "file writes" : "sector transfers", kills, torn_undos, put_back,
      untouched, finished, settled, unknown);
  EXPECT_GT(torn_undos, 0);  // the kills did land inside undos
  EXPECT_EQ(put_back + untouched + finished, torn_undos - unknown);
  EXPECT_EQ(settled + unknown, kills);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UndoRedoKilled, ::testing::Values(Kind::FILE, Kind::SECTORS),
                         [](const auto& info) {
                           return std::string(info.param == Kind::FILE ? "Files" : "Sectors");
                         });

INSTANTIATE_TEST_SUITE_P(Kinds, JournalFault, ::testing::Values(Kind::FILE, Kind::SECTORS),
                         [](const auto& info) {
                           return std::string(info.param == Kind::FILE ? "Files" : "Sectors");
                         });

}  // namespace
}  // namespace platform::journal
