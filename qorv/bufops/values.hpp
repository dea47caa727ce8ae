// VALUES (hot key I): what the byte at the active view's first line is. Its
// position is a 16-bit offset into the view's 65,536 bytes; the bytes from
// there, taken as 16-, 32- and 64-bit numbers, wrap modulo 65,536 within
// that range (never into the next segment). Rows and columns are interior
// coordinates of the command panel.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/memory.hpp"
#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr int VALUES_BYTES = 8;
using ValueBytes = std::array<std::uint8_t, VALUES_BYTES>;

// The eight bytes from position `at` of the range at linear address `source`.
ValueBytes bytes_at(const platform::Memory& memory, platform::Address source, std::uint16_t at);

// The numbers that bytes[0..] make, in both byte orders.
struct ValueForms {
  std::uint16_t u16_le, u16_be;
  std::int16_t s16_le, s16_be;
  std::uint32_t u32_le, u32_be;
  std::int32_t s32_le, s32_be;
  std::uint64_t u64_le, u64_be;
};
ValueForms value_forms(const ValueBytes& bytes);

// Where a byte of the last READ came from: a file byte (from 1), or a
// sector and the byte within it (from 0).
struct SourcePlace {
  LastRead::From from = LastRead::From::NOTHING;
  std::uint64_t file_byte = 0;
  std::uint64_t sector = 0;
  std::uint32_t in_sector = 0;
};
// The place of the byte at a linear address, when the last READ put it
// there; nothing for any other byte.
std::optional<SourcePlace> place_in_last_read(const LastRead& read, platform::Address byte);

// One text of the panel: a label in the panel's text attribute, or a value
// in highlight_attr.
struct PanelText {
  int row = 0, col = 0;
  std::string text;
  bool value = false;
};
// What VALUES shows for the active view's first line, laid out for a panel
// `width` columns wide: labels at column 1, values at column 8, a value too
// wide for that on a row of its own at column 1.
std::vector<PanelText> values_texts(const ProgramState& ps, int width);

// The command: error 13 with no view open; else the texts in one frame,
// until the next key, which is consumed; then the end step.
void values_command(ProgramState& ps);

}  // namespace qorv
