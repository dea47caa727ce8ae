// Conventional memory blocks handed out to the program, in paragraphs
// (16 bytes) between the end of the resident system and the 640 KiB line.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

constexpr std::uint16_t FIRST_FREE_SEG = 0x1000;
constexpr std::uint16_t CONVENTIONAL_END_SEG = 0xA000;

class DosMemory {
 public:
  // Returns the segment of a new block of at least `bytes` bytes, or nothing
  // when the arena is exhausted. The block's bytes are not cleared here.
  std::optional<std::uint16_t> allocate(std::uint32_t bytes);
  // Gives a block back; the space is reused once every block above it is free.
  void release(std::uint16_t segment);

  // Lowers the top of the arena; lets tests make an allocation fail.
  void set_end(std::uint16_t end_segment) { end_ = end_segment; }

 private:
  struct Block {
    std::uint16_t segment;
    std::uint32_t paragraphs;
    bool in_use;
  };
  std::vector<Block> blocks_;
  std::uint32_t top_ = FIRST_FREE_SEG;
  std::uint32_t end_ = CONVENTIONAL_END_SEG;
};

}  // namespace platform
