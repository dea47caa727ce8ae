// Runs of bytes of the current source. Positions are 16-bit offsets from
// ps.current_source and wrap modulo 65,536: a run that passes position
// 65,535 goes on at position 0. Counts are 0 to 65,535.
#pragma once

#include <cstdint>

#include "qorv/shell/program_state.hpp"

namespace qorv {

// Position d + k receives what position s + k held before the copy began,
// for k from 0 to c - 1, however the two runs overlap.
void copy_run(ProgramState& ps, std::uint16_t s, std::uint16_t d, std::uint16_t c);

// The bytes at s + k and d + k trade places, pair by pair: from k = 0 up
// when (s + c) modulo 65,536 is below d, else from k = c - 1 down. With
// overlapping runs this order decides the result.
void exchange_run(ProgramState& ps, std::uint16_t s, std::uint16_t d, std::uint16_t c);

// Replaces each byte x of the n positions from s, in order, with f(x).
template <typename F>
void transform_run(ProgramState& ps, std::uint16_t s, std::uint16_t n, F f) {
  for (std::uint16_t k = 0; k < n; ++k) {
    const auto at = static_cast<std::uint16_t>(s + k);
    set_source_byte(ps, at, f(source_byte(ps, at)));
  }
}

}  // namespace qorv
