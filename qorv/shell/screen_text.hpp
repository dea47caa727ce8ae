// Text written straight onto display page 0, outside any window, in screen
// coordinates (row 0..24, column 0..79).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc.hpp"

namespace qorv {

// One character after the other from (row, col), each in attribute attr,
// through the BIOS cursor and write-character services. The cursor is left
// after the text; callers hide it.
void write_screen_text(platform::Pc& pc, std::string_view text, std::uint8_t attr, int row,
                       int col);

}  // namespace qorv
