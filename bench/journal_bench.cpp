// What the journal of writes costs: a 64 KiB file write (the largest WRITE
// of qorv's buffer) and a WRITE of 128 sectors of 512 bytes, each synced as
// the programs do, with the journal off and on (its entry synced before the
// write, marked complete after). All are measured against one floor: 64 KiB
// put down on an open file with a pwrite and an fsync, the system calls of
// the write itself without the journal, so a ratio says what a user's write
// costs over the least any synced write of those bytes costs. The files live
// under TMPDIR (or /tmp), so the figures are those of that file system; the
// closing lines give the ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_reporter.hpp"
#include "platform/disks.hpp"
#include "platform/files.hpp"
#include "tests/support/journal_folder.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

constexpr std::size_t FILE_BYTES = 65536;
// 128 sectors of 512 bytes make 65,536 bytes, as many as FILE_BYTES, so a round of either
// benchmark writes the same amount.
constexpr unsigned SECTORS = 128;
constexpr unsigned SECTOR_BYTES = 512;

// Byte k is k * 7 + seed modulo 256, so seed 1 gives 1, 8, 15. Two consecutive seeds differ in
// every byte.
std::vector<std::uint8_t> bytes(std::size_t n, unsigned seed) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t k = 0; k < n; ++k) v[k] = static_cast<std::uint8_t>(k * 7 + seed);
  return v;
}

// With the journal off this still gives a Journal, a default-constructed one, so both variants
// pass a real object to set_journal.
std::unique_ptr<platform::journal::Journal> journal_for(const test_support::TempDir& dir, bool on) {
  if (!on) return std::make_unique<platform::journal::Journal>();
  return test_support::journal_in(dir.file("journal"));
}

// The floor: 64 KiB written over the start of an open file and synced.
void BM_SyncedWrite(benchmark::State& state) {
  test_support::TempDir dir;
  test_support::write_file_bytes(dir.file("data"), bytes(FILE_BYTES, 0));
  const int fd = ::open(dir.file("data").c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    state.SkipWithError(std::strerror(errno));
    return;
  }
  unsigned round = 0;
  for (auto _ : state) {
    const auto in = bytes(FILE_BYTES, ++round);
    if (::pwrite(fd, in.data(), in.size(), 0) != static_cast<ssize_t>(in.size()) ||
        ::fsync(fd) != 0) {
      state.SkipWithError(std::strerror(errno));
      break;
    }
  }
  if (::close(fd) != 0) state.SkipWithError(std::strerror(errno));
}

void file_write(benchmark::State& state, bool journal_on) {
  test_support::TempDir dir;
  test_support::write_file_bytes(dir.file("data"), bytes(FILE_BYTES, 0));
  const auto journal = journal_for(dir, journal_on);
  platform::HostFiles files(dir.path().string());
  files.set_journal(journal.get());
  unsigned round = 0;
  for (auto _ : state) {
    const auto in = bytes(FILE_BYTES, ++round);
    const platform::Result<int> h = files.open("data", platform::FileAccess::READ_WRITE);
    if (!h) {
      state.SkipWithError(h.reason().c_str());
      break;
    }
    const platform::FileIo io = files.write(*h, in);
    const platform::Status closed = files.close(*h);
    if (!io.ok()) state.SkipWithError(io.status.reason().c_str());
    if (!closed) state.SkipWithError(closed.reason().c_str());
  }
}

void sector_write(benchmark::State& state, bool journal_on) {
  test_support::TempDir dir;
  const std::string image = dir.file("a.img");
  test_support::write_file_bytes(image, bytes(2 * SECTORS * SECTOR_BYTES, 0));
  const auto journal = journal_for(dir, journal_on);
  platform::HostDisks disks([&image](int) -> std::optional<std::string> { return image; });
  disks.set_journal(journal.get());
  unsigned round = 0;
  for (auto _ : state) {
    const auto in = bytes(SECTORS * SECTOR_BYTES, ++round);
    if (const platform::SectorRun run = disks.write_sectors(0, 10, SECTORS, in); !run.ok())
      state.SkipWithError(run.status.reason().c_str());
  }
}

void BM_FileWrite(benchmark::State& state) {
  file_write(state, false);
}
void BM_FileWriteJournaled(benchmark::State& state) {
  file_write(state, true);
}
void BM_SectorWrite(benchmark::State& state) {
  sector_write(state, false);
}
void BM_SectorWriteJournaled(benchmark::State& state) {
  sector_write(state, true);
}

BENCHMARK(BM_SyncedWrite)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FileWrite)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FileWriteJournaled)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SectorWrite)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SectorWriteJournaled)->Unit(benchmark::kMillisecond)->MinTime(2);

// One closing line: what a run took and its ratio to the floor, with the
// goal for that ratio where there is one.
std::string ratio(const bench_support::Times& ms, const char* what, const std::string& run,
                  const char* goal = nullptr) {
  const auto floor = ms.find("BM_SyncedWrite"), it = ms.find(run);
  if (floor == ms.end() || it == ms.end() || floor->second <= 0) return "";
  char line[200];
  std::snprintf(line, sizeof line, "%s: %.3f ms: %.2fx the floor%s%s%s\n", what, it->second,
                it->second / floor->second, goal ? " (goal: " : "", goal ? goal : "",
                goal ? ")" : "");
  return line;
}

// The 128 sectors (64 KiB) against the 64 KiB file write: the same bytes,
// each put down and synced once.
std::string sectors_against_file(const bench_support::Times& ms) {
  const auto file = ms.find("BM_FileWrite"), sectors = ms.find("BM_SectorWrite");
  if (file == ms.end() || sectors == ms.end() || file->second <= 0) return "";
  char line[160];
  std::snprintf(line, sizeof line,
                "128-sector write against the 64 KiB file write: %.2fx (goal: 2x at most)\n",
                sectors->second / file->second);
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  return bench_support::run_with_ratios(argc, argv, [](const bench_support::Times& ms) {
    const auto floor = ms.find("BM_SyncedWrite");
    if (floor == ms.end()) return std::string();
    char line[160];
    std::snprintf(line, sizeof line, "floor, a synced 64 KiB write (pwrite + fsync): %.3f ms\n",
                  floor->second);
    return line + ratio(ms, "64 KiB file write, journal off", "BM_FileWrite") +
           ratio(ms, "64 KiB file write, journal on", "BM_FileWriteJournaled",
                 "at or under 2.72x") +
           ratio(ms, "128-sector write, journal off", "BM_SectorWrite") +
           ratio(ms, "128-sector write, journal on", "BM_SectorWriteJournaled") +
           sectors_against_file(ms);
  });
}
