/*
 * Copies and exchanges runs of source bytes at wrapping 16-bit positions.
 */
#include "qorv/bufops/byte_runs.hpp"

#include <utility>
#include <vector>

namespace qorv {

namespace {

std::uint16_t at(std::uint16_t base, std::uint16_t k) {
  return static_cast<std::uint16_t>(base + k);
}

void swap_bytes(ProgramState& ps, std::uint16_t a, std::uint16_t b) {
  const std::uint8_t x = source_byte(ps, a);
  set_source_byte(ps, a, source_byte(ps, b));
  set_source_byte(ps, b, x);
}

}  // namespace

void copy_run(ProgramState& ps, std::uint16_t s, std::uint16_t d, std::uint16_t c) {
  // Reading the whole run before writing any of it keeps overlapping runs correct.
  std::vector<std::uint8_t> block(c);
  read_source(ps, s, block);
  write_source(ps, d, block);
}

void exchange_run(ProgramState& ps, std::uint16_t s, std::uint16_t d, std::uint16_t c) {
  // With bytes A B C, s = 0, d = 1 and c = 2, the test 2 < 1 fails, so pairs go downward and leave
  // C A B; upward would leave B C A.
  if (at(s, c) < d) {
    for (std::uint16_t k = 0; k < c; ++k) swap_bytes(ps, at(s, k), at(d, k));
  } else {
    for (std::uint16_t k = c; k > 0; --k) swap_bytes(ps, at(s, k - 1), at(d, k - 1));
  }
}

}  // namespace qorv
