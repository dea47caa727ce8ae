// The main screen: the fixed frame with its menu and status fields, the
// input-type and file-access settings, start-up and the way back from a
// transfer or page mode. Rows and columns from 1.
#pragma once

#include <span>

#include "qorv3/terminal_state.hpp"

namespace qorv3 {

// A fixed text of the frame at its row and column.
struct FrameText {
  int row;
  int col;
  const char* text;
};

// The menu, headings and underlines that draw_frame writes (the two status
// fields aside).
std::span<const FrameText> frame_texts();

// Clears the screen and draws the frame.
void draw_frame(TerminalState& s);
// The input-type field as the I command rewrites it (only the value in
// reverse video).
void show_input_type(TerminalState& s);
// The I command's dialogue; page mode uses it too.
void change_input_type(TerminalState& s);
// The F command.
void toggle_file_access(TerminalState& s);
// Frame, list from byte `first`, then the list is settled.
void restore_main_screen(TerminalState& s, int first);
// Start values, "\e[0m\e[2J" and the frame.
void start_up(TerminalState& s);

}  // namespace qorv3
