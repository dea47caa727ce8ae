// The PC's 1 MiB real-mode address space.
//
// Addresses in this file are linear (0 to 0xFFFFF). A segment:offset pair
// becomes (segment * 16 + offset) modulo 1 MiB, so F000:FFFF + 1 wraps to 0,
// as on a real-mode PC with the A20 line off. Nothing of the host process is
// reachable through it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace platform {

using Address = std::uint32_t;

constexpr Address MEMORY_SIZE = 0x100000;
constexpr Address ADDRESS_MASK = MEMORY_SIZE - 1;

constexpr Address linear(std::uint16_t segment, std::uint16_t offset) {
  return ((Address{segment} << 4) + offset) & ADDRESS_MASK;
}

class Memory {
 public:
  Memory();

  std::uint8_t read(Address a) const { return bytes_.get()[a & ADDRESS_MASK]; }
  void write(Address a, std::uint8_t v) { bytes_.get()[a & ADDRESS_MASK] = v; }

  // Little-endian words and double words; each byte wraps on its own.
  std::uint16_t read_word(Address a) const;
  void write_word(Address a, std::uint16_t v);
  std::uint32_t read_dword(Address a) const;
  void write_dword(Address a, std::uint32_t v);

  // Sets n bytes from a to zero, wrapping at 1 MiB. Pages that are already
  // zero are only read, so untouched memory stays out of the resident set.
  void clear(Address a, std::size_t n);

  // The bytes from a to the end of the address space, read in place, for
  // comparing runs at memory speed; the run does not wrap.
  std::span<const std::uint8_t> bytes_from(Address a) const {
    a &= ADDRESS_MASK;
    return {bytes_.get() + a, MEMORY_SIZE - a};
  }

  // Copies that wrap at 1 MiB, for whole sectors and buffers.
  void read_block(Address a, std::uint8_t* out, std::size_t n) const;
  void write_block(Address a, const std::uint8_t* in, std::size_t n);

 private:
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  // calloc'ed so that untouched pages stay out of the resident set.
  std::unique_ptr<std::uint8_t, Free> bytes_;
};

}  // namespace platform
