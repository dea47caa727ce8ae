#include "qorv/transfer/byte_search.hpp"

#include <string.h>

#include <algorithm>
#include <vector>

namespace qorv {

platform::Result<std::size_t> FileStream::read_next(std::span<std::uint8_t> out) {
  const platform::FileIo io = files_.read(handle_, out);
  if (!io.ok()) return io.status.failure();
  return io.moved;
}

platform::Result<std::size_t> SectorStream::read_next(std::span<std::uint8_t> out) {
  const auto fit = static_cast<unsigned>(std::min<std::size_t>(out.size() / sector_bytes_, 65535));
  if (run_ == 0 || run_ > fit) run_ = fit;
  while (!ended_ && run_ > 0) {
    const platform::Status st = disks_.read_sectors(drive_, next_sector_, run_, out);
    if (st) {
      next_sector_ += run_;
      std::size_t n = std::size_t{run_} * sector_bytes_;
      if (skip_ != 0) {
        std::copy(out.begin() + static_cast<std::ptrdiff_t>(skip_),
                  out.begin() + static_cast<std::ptrdiff_t>(n), out.begin());
        n -= static_cast<std::size_t>(skip_);
        skip_ = 0;
      }
      return n;
    }
    if (st.code() != platform::DosError::SECTOR_NOT_FOUND) return st.failure();
    run_ /= 2;
  }
  ended_ = true;
  return std::size_t{0};
}

namespace {

// The first place of the pattern in bytes, or bytes.size() when none.
std::size_t find_in(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> pattern) {
  // glibc's memmem is linear in time (two-way string matching).
  const void* at = ::memmem(bytes.data(), bytes.size(), pattern.data(), pattern.size());
  if (at == nullptr) return bytes.size();
  return static_cast<std::size_t>(static_cast<const std::uint8_t*>(at) - bytes.data());
}

}  // namespace

SearchResult search_stream(ByteStream& stream, std::uint64_t first,
                           std::span<const std::uint8_t> pattern, const SearchProgress& progress,
                           std::size_t block_bytes) {
  const std::size_t keep = pattern.size() - 1;
  // The last keep bytes of a block stay in front of the next one, so a hit
  // across the two is seen whole.
  std::vector<std::uint8_t> block(keep + std::max(block_bytes, pattern.size()));
  std::size_t held = 0;        // bytes at block's start carried over
  std::uint64_t base = first;  // place of block[0]
  for (;;) {
    const platform::Result<std::size_t> got =
        stream.read_next(std::span(block).subspan(held, block.size() - held));
    if (!got) return {SearchEnd::FAILED, base + held, got.failure()};
    const std::size_t have = held + *got;
    if (have >= pattern.size()) {
      const std::span<const std::uint8_t> bytes(block.data(), have);
      if (const std::size_t at = find_in(bytes, pattern); at < have)
        return {SearchEnd::FOUND, base + at, {}};
    }
    if (*got == 0) return {SearchEnd::NOT_FOUND, base + have, {}};
    const std::size_t carry = std::min(keep, have);
    std::copy(block.begin() + static_cast<std::ptrdiff_t>(have - carry),
              block.begin() + static_cast<std::ptrdiff_t>(have), block.begin());
    base += have - carry;
    held = carry;
    if (!progress(base)) return {SearchEnd::CANCELLED, base, {}};
  }
}

}  // namespace qorv
