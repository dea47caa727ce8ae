// The journal's hash: FNV-1a's step (xor, then multiply by the 64-bit FNV
// prime) taken over little-endian 64-bit words instead of single bytes,
// the last 0 to 7 bytes one at a time, so that 64 KiB hash in a few
// microseconds. Each step is a bijection of the running value, so any one
// changed word or byte changes the result. It names the bytes a write put
// down and checks each journal entry's body.
#pragma once

#include <cstdint>
#include <span>

namespace platform::journal {

constexpr std::uint64_t FNV_OFFSET = 0xcbf29ce484222325ULL;
constexpr std::uint64_t FNV_PRIME = 0x100000001b3ULL;

inline std::uint64_t hash_bytes(std::span<const std::uint8_t> bytes, std::uint64_t h = FNV_OFFSET) {
  std::size_t k = 0;
  for (; k + 8 <= bytes.size(); k += 8) {
    std::uint64_t word = 0;
    for (int b = 0; b < 8; ++b)
      word |= std::uint64_t{bytes[k + static_cast<std::size_t>(b)]} << (8 * b);
    h = (h ^ word) * FNV_PRIME;
  }
  for (; k < bytes.size(); ++k) h = (h ^ bytes[k]) * FNV_PRIME;
  return h;
}

}  // namespace platform::journal
