// FNV-1a, 64 bits: the hash of the bytes a write put down and the check of
// each journal entry's body.
#pragma once

#include <cstdint>
#include <span>

namespace platform::journal {

constexpr std::uint64_t FNV_OFFSET = 0xcbf29ce484222325ULL;
constexpr std::uint64_t FNV_PRIME = 0x100000001b3ULL;

// Continues the hash h over bytes; start with FNV_OFFSET.
constexpr std::uint64_t fnv1a(std::span<const std::uint8_t> bytes, std::uint64_t h = FNV_OFFSET) {
  for (const std::uint8_t b : bytes) h = (h ^ b) * FNV_PRIME;
  return h;
}

}  // namespace platform::journal
