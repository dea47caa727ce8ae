// FIND's search, headless, beside its floor: the program's own streaming
// search (qorv/transfer/byte_search) over a file through the host files or
// over a disk image as drive A, and memmem over an mmap of the same file.
// Prints one line: "<stream ns> <memmem ns> <place>" (place -1: none).
// Usage: find_bench file|drive PATH TEXT
#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/disks.hpp"
#include "platform/files.hpp"
#include "qorv/transfer/byte_search.hpp"

namespace {

using Clock = std::chrono::steady_clock;

long long since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

long long place_of(const qorv::SearchResult& r) {
  return r.end == qorv::SearchEnd::FOUND ? static_cast<long long>(r.place) : -1;
}

// memmem over the whole file mapped; -1 when it cannot be mapped.
long long mapped_search(const char* path, std::span<const std::uint8_t> pattern) {
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size == 0) return ::close(fd), -1;
  const auto size = static_cast<std::size_t>(st.st_size);
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return -1;
  const auto start = Clock::now();
  const void* at = ::memmem(map, size, pattern.data(), pattern.size());
  const long long took = since(start);
  std::fprintf(stderr, "memmem: %s\n", at ? "found" : "none");
  ::munmap(map, size);
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "file") != 0 && std::strcmp(argv[1], "drive") != 0)) {
    std::fprintf(stderr, "usage: find_bench file|drive PATH TEXT\n");
    return 2;
  }
  const std::string text = argv[3];
  const std::span<const std::uint8_t> pattern(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
  const qorv::SearchProgress go_on = [](std::uint64_t) { return true; };
  qorv::SearchResult r;
  const auto start = Clock::now();
  if (std::strcmp(argv[1], "file") == 0) {
    platform::HostFiles files;
    const platform::Result<int> h = files.open(argv[2], platform::FileAccess::READ);
    if (!h) return std::fprintf(stderr, "cannot open %s: %s\n", argv[2], h.reason().c_str()), 1;
    qorv::FileStream stream(files, *h);
    r = qorv::search_stream(stream, 0, pattern, go_on);
    (void)files.close(*h);
  } else {
    const std::string image = argv[2];
    platform::HostDisks disks([image](int drive) -> std::optional<std::string> {
      return drive == 0 ? std::optional(image) : std::nullopt;
    });
    const platform::Result<unsigned> bps = disks.bytes_per_sector(0);
    if (!bps) return std::fprintf(stderr, "drive: %s\n", bps.reason().c_str()), 1;
    qorv::SectorStream stream(disks, 0, *bps, 0);
    r = qorv::search_stream(stream, 0, pattern, go_on);
  }
  const long long stream_ns = since(start);
  const long long floor_ns = mapped_search(argv[2], pattern);
  std::printf("%lld %lld %lld\n", stream_ns, floor_ns, place_of(r));
  return 0;
}
