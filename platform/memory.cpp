/*
 * Holds the 1 MiB address space in one zeroed heap block and gives access to it by word, double
 * word or block. Words are built from the masked byte accessors, while the block operations split
 * their range at the top of memory.
 */
#include "platform/memory.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform {

Memory::Memory() : bytes_(static_cast<std::uint8_t*>(std::calloc(MEMORY_SIZE, 1))) {
  if (!bytes_) throw std::bad_alloc();
}

// A word at 0xFFFFF takes its high byte from address 0.
std::uint16_t Memory::read_word(Address a) const {
  return static_cast<std::uint16_t>(read(a) | (read(a + 1) << 8));
}

void Memory::write_word(Address a, std::uint16_t v) {
  write(a, static_cast<std::uint8_t>(v));
  write(a + 1, static_cast<std::uint8_t>(v >> 8));
}

std::uint32_t Memory::read_dword(Address a) const {
  return read_word(a) | (std::uint32_t{read_word(a + 2)} << 16);
}

void Memory::write_dword(Address a, std::uint32_t v) {
  write_word(a, static_cast<std::uint16_t>(v));
  write_word(a + 2, static_cast<std::uint16_t>(v >> 16));
}

void Memory::clear(Address a, std::size_t n) {
  constexpr std::size_t CHUNK = 4096;
  static constexpr std::uint8_t ZEROS[CHUNK] = {};
  a &= ADDRESS_MASK;
  while (n > 0) {
    // As a is masked, at least one byte is left before the top, so each pass advances. Clearing 32
    // bytes from 0xFFFF0 takes two passes: 16 there and 16 from address 0.
    const std::size_t len = std::min({n, CHUNK, std::size_t{MEMORY_SIZE - a}});
    std::uint8_t* p = bytes_.get() + a;
    if (std::memcmp(p, ZEROS, len) != 0) std::memset(p, 0, len);
    n -= len;
    a = (a + static_cast<Address>(len)) & ADDRESS_MASK;
  }
}

// A copy runs up to the top of memory, then on from address 0.
void Memory::read_block(Address a, std::uint8_t* out, std::size_t n) const {
  a &= ADDRESS_MASK;
  while (n > 0) {
    const std::size_t len = std::min(n, std::size_t{MEMORY_SIZE - a});
    std::memcpy(out, bytes_.get() + a, len);
    out += len;
    n -= len;
    a = (a + static_cast<Address>(len)) & ADDRESS_MASK;
  }
}

// If n exceeds 1 MiB, later bytes overwrite the earlier ones.
void Memory::write_block(Address a, const std::uint8_t* in, std::size_t n) {
  a &= ADDRESS_MASK;
  while (n > 0) {
    const std::size_t len = std::min(n, std::size_t{MEMORY_SIZE - a});
    std::memcpy(bytes_.get() + a, in, len);
    in += len;
    n -= len;
    a = (a + static_cast<Address>(len)) & ADDRESS_MASK;
  }
}

}  // namespace platform
