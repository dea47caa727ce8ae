// How the CP437 codes show on a terminal that is not in a UTF-8 locale:
// line and box characters and shades from the terminal's own line-drawing
// set (curses' alternate character set, named here by its VT100 letter),
// everything else as the nearest ASCII character, so that every code takes
// exactly one column and frames stay whole and aligned. Double lines are
// drawn single, as the line-drawing set has no others.
#pragma once

#include <cstdint>

namespace platform::terminal {

struct NarrowGlyph {
  // The line-drawing letter (as in ACS_VLINE = 'x'), or 0 for none.
  char line_drawing = 0;
  // The ASCII character shown when there is no letter, or the terminal has
  // no such line-drawing character; always printable.
  char ascii = ' ';
};

NarrowGlyph narrow_glyph(std::uint8_t code);

}  // namespace platform::terminal
