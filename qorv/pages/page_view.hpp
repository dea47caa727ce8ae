// The page view: the page window shows up to 16 lines of 16 bytes of the
// page source, which the user pages and scrolls through, or which runs by
// itself through a whole file (the file dump). Rows are interior rows of the
// page window; positions count bytes from the start of the page source's
// data.
#pragma once

#include <cstdint>

#include "qorv/pages/page_rows.hpp"
#include "qorv/shell/program_state.hpp"

namespace qorv {

// The front end is asked for keys (and shows the screen) once every this
// many lines of a fast run; keys already queued are seen at every line.
constexpr unsigned KEY_POLL_LINES = 1024;
constexpr unsigned START_SCROLL_DELAY = 2;  // ticks between continuous steps
constexpr unsigned MAX_SCROLL_DELAY = 5;

// Called by the setup form on End; returns when the view goes back to it.
void start_page_view(ProgramState& ps);

// One line down or up; 1 when the view moved, 0 at the end of the range.
int scroll_down(ProgramState& ps, PageRows& rows);
int scroll_up(ProgramState& ps, PageRows& rows);

}  // namespace qorv
