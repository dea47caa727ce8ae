// The search of MATCH done position by position, straight from memory: the
// reference that the fast search is checked against and measured next to.
// Ranges are 65,536 bytes from a linear base address; offsets are 16-bit and
// wrap modulo 65,536, addresses modulo 1 MiB.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/memory.hpp"

namespace test_support {

// The first p of from, from + 1, ... round to from - 1 at which the n bytes
// of the destination from p equal the n bytes of the source from h.
inline std::optional<std::uint16_t> naive_find_run(const platform::Memory& memory,
                                                   platform::Address source, std::uint16_t h,
                                                   std::uint16_t n, platform::Address destination,
                                                   std::uint16_t from) {
  for (std::uint32_t i = 0; i < 65536; ++i) {
    const auto p = static_cast<std::uint16_t>(from + i);
    std::uint32_t j = 0;
    while (j < n && memory.read(destination + static_cast<std::uint16_t>(p + j)) ==
                        memory.read(source + static_cast<std::uint16_t>(h + j)))
      ++j;
    if (j == n) return p;
  }
  return std::nullopt;
}

}  // namespace test_support
