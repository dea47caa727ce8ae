// Knuth-Morris-Pratt over the run, then over the destination read round from
// FROM BYTE: 65,536 + n - 1 bytes, which hold every start position once.
#include "qorv/bufops/wrapped_search.hpp"

#include <algorithm>
#include <vector>

namespace qorv {

namespace {

constexpr std::uint32_t RANGE_BYTES = 65536;

// The count bytes (at most 65,536) of a range from offset start, wrapping.
std::vector<std::uint8_t> read_range(const platform::Memory& memory, platform::Address base,
                                     std::uint16_t start, std::uint32_t count) {
  std::vector<std::uint8_t> bytes(count);
  const std::uint32_t first = std::min(count, RANGE_BYTES - start);
  memory.read_block(base + start, bytes.data(), first);
  memory.read_block(base, bytes.data() + first, count - first);
  return bytes;
}

// prefix[q] is the length of the longest proper prefix of run[0..q] that is
// also its suffix.
std::vector<std::uint32_t> prefix_function(const std::vector<std::uint8_t>& run) {
  std::vector<std::uint32_t> prefix(run.size(), 0);
  std::uint32_t k = 0;
  for (std::size_t q = 1; q < run.size(); ++q) {
    while (k > 0 && run[k] != run[q]) k = prefix[k - 1];
    if (run[k] == run[q]) ++k;
    prefix[q] = k;
  }
  return prefix;
}

}  // namespace

std::optional<std::uint16_t> find_run(const platform::Memory& memory, platform::Address source,
                                      std::uint16_t h, std::uint16_t n,
                                      platform::Address destination, std::uint16_t from) {
  if (n == 0) return from;
  const std::vector<std::uint8_t> run = read_range(memory, source, h, n);
  // The destination from FROM BYTE round to the byte before it; the text
  // then goes on round it for n - 1 more bytes.
  const std::vector<std::uint8_t> ring = read_range(memory, destination, from, RANGE_BYTES);
  const std::vector<std::uint32_t> prefix = prefix_function(run);
  const std::uint32_t text_length = RANGE_BYTES + n - 1;
  std::uint32_t matched = 0;
  for (std::uint32_t i = 0; i < text_length; ++i) {
    const std::uint8_t byte = ring[i % RANGE_BYTES];
    while (matched > 0 && run[matched] != byte) matched = prefix[matched - 1];
    if (run[matched] == byte) ++matched;
    if (matched == n) return static_cast<std::uint16_t>(from + (i + 1 - n));  // wraps by design
  }
  return std::nullopt;
}

}  // namespace qorv
