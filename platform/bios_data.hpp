// The BIOS data area at segment 0040h: the fields the programs rely on.
#pragma once

#include <cstdint>

#include "platform/memory.hpp"

namespace platform {

constexpr std::uint16_t BIOS_DATA_SEG = 0x0040;

constexpr Address BDA_VIDEO_MODE = linear(BIOS_DATA_SEG, 0x49);  // byte: current video mode
constexpr Address BDA_COLUMNS = linear(BIOS_DATA_SEG, 0x4A);     // word: text columns
constexpr Address BDA_CURSOR_0 = linear(BIOS_DATA_SEG, 0x50);    // page 0 cursor: column, row
constexpr Address BDA_TICK_COUNT = linear(BIOS_DATA_SEG, 0x6C);  // dword: ticks since midnight

}  // namespace platform
