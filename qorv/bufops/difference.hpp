// DIFFERENCE (hot key D): moves both views to the next place where their
// bytes differ. A range is the 65,536 bytes of a view from a linear base
// address; its positions are 16-bit and wrap modulo 65,536 within it (the
// byte at position o is memory[(base + o) modulo 1 MiB]). The two ranges may
// be the same bytes, overlap or lie apart.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/memory.hpp"
#include "qorv/shell/program_state.hpp"

namespace qorv {

// The first k from 1 to 65,535 at which the byte at top_a + k of range a
// differs from the byte at top_b + k of range b; nothing when none does.
std::optional<std::uint16_t> first_difference(const platform::Memory& memory, platform::Address a,
                                              std::uint16_t top_a, platform::Address b,
                                              std::uint16_t top_b);

// The command: error 14 with the left view closed, 15 with the right one
// closed; at the first difference both first lines move by k and both views
// are drawn, else error 26; then the end step.
void difference_command(ProgramState& ps);

}  // namespace qorv
