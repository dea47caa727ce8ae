// The BIOS screen, keyboard and timer services as the program calls them.
// Rows and columns are screen coordinates (0..24, 0..79); only page 0 exists.
#pragma once

#include <cstdint>

#include "platform/pc.hpp"

namespace qorv {

using platform::KeyCode;

void set_video_mode(platform::Pc& pc, std::uint8_t mode);
// Row held to 0..25, column to 0..80.
void set_cursor(platform::Pc& pc, int page, int row, int col);
// The character count times from the cursor; the cursor stays.
void write_cell(platform::Pc& pc, int page, std::uint8_t ch, std::uint8_t attr, int count);
// Parks the page-0 cursor at row 25, column 80, off the visible screen.
void hide_cursor(platform::Pc& pc);
KeyCode read_key(platform::Pc& pc);
// -1 when a key waits (it stays queued), else 0.
int key_ready(platform::Pc& pc);
std::uint16_t read_ticks(platform::Pc& pc);
void delay_ticks(platform::Pc& pc, unsigned n);

}  // namespace qorv
