#include "platform/memory.hpp"

#include <new>

namespace platform {

Memory::Memory() : bytes_(static_cast<std::uint8_t*>(std::calloc(MEMORY_SIZE, 1))) {
  if (!bytes_) throw std::bad_alloc();
}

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

void Memory::read_block(Address a, std::uint8_t* out, std::size_t n) const {
  for (std::size_t i = 0; i < n; ++i) out[i] = read(a + static_cast<Address>(i));
}

void Memory::write_block(Address a, const std::uint8_t* in, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) write(a + static_cast<Address>(i), in[i]);
}

}  // namespace platform
