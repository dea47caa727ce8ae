/*
 * Stacks blocks upward in one arena: allocate raises the top, release lowers it again.
 */
#include "platform/dos_memory.hpp"

namespace platform {

std::optional<std::uint16_t> DosMemory::allocate(std::uint32_t bytes) {
  // Rounds up, so 17 bytes take 2 paragraphs.
  const std::uint32_t paragraphs = (bytes + 15) / 16;
  if (top_ + paragraphs > end_) return std::nullopt;
  const auto segment = static_cast<std::uint16_t>(top_);
  blocks_.push_back(Block{segment, paragraphs, true});
  top_ += paragraphs;
  return segment;
}

void DosMemory::release(std::uint16_t segment) {
  for (Block& b : blocks_)
    if (b.segment == segment) b.in_use = false;
  // A block freed beneath one still in use stays listed until that one goes too.
  while (!blocks_.empty() && !blocks_.back().in_use) {
    top_ = blocks_.back().segment;
    blocks_.pop_back();
  }
}

}  // namespace platform
