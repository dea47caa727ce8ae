// The search of MATCH. A range is 65,536 bytes of the PC's memory from a
// linear base address; its offsets are 16-bit and wrap modulo 65,536 (the
// byte at offset o is memory[(base + o) modulo 1 MiB]). Runs may wrap past
// offset 65,535, and the two ranges may be the same bytes or overlap.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/memory.hpp"

namespace qorv {

// The first start position p, trying from, from + 1, ... round to from - 1
// (all 65,536), at which the n bytes of the destination range from p equal
// the n bytes of the source range from h; n = 0 matches at from. Both ranges
// are copied out of memory first and searched in time linear in 65,536 + n.
std::optional<std::uint16_t> find_run(const platform::Memory& memory, platform::Address source,
                                      std::uint16_t h, std::uint16_t n,
                                      platform::Address destination, std::uint16_t from);

}  // namespace qorv
