// The left and right view windows: header, frame shade, refresh, and the
// rules for opening, closing and switching between them. Slot k is 1 for the
// left view and 2 for the right one.
#pragma once

#include <cstdint>

#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr std::uint8_t ACTIVE_FRAME = 176;    // light shade
constexpr std::uint8_t INACTIVE_FRAME = 178;  // dark shade
constexpr const char* VIEW_TITLE = "BBYTE  DEC  OCT  HX  ASC";

constexpr int LEFT_VIEW = 1;
constexpr int RIGHT_VIEW = 2;

// The other of the two views: the right one for the left, and back.
constexpr int other_view(int k) {
  return LEFT_VIEW + RIGHT_VIEW - k;
}

inline bool view_open(const ProgramState& ps, int k) {
  return ps.views[static_cast<std::size_t>(k)].window != nullptr;
}

// Title and the highlighted tag of the view's display mode.
void draw_view_header(ProgramState& ps, int k);
// The whole frame in one shade character.
void draw_view_frame(ProgramState& ps, int k, std::uint8_t shade);
// Redraws the 21 lines of the active view from its top byte.
void refresh_view(ProgramState& ps);

// Opens a view (the left one first); 0, or -1 when both are already open.
// A view window that the kit cannot open fails the run (fail_run).
int open_view(ProgramState& ps);
// The VIEW A WINDOW command: open_view, then, unless it was refused, the
// command panel cleared and the cursor hidden. 0, or -1 when refused.
int view_command(ProgramState& ps);
// What a command that works on the active view does first: with no view
// active, the VIEW A WINDOW command.
void open_view_if_none(ProgramState& ps);
void close_active_view(ProgramState& ps);
void activate_view(ProgramState& ps, int k);

}  // namespace qorv
