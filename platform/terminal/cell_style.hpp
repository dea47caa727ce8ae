// How a PC text attribute looks on a curses terminal.
//
// A PC attribute byte is foreground in bits 0-3 (bit 3: intensity) and
// background in bits 4-6; bit 7 is blink, which is not shown: backgrounds
// are the eight normal colours. Colours here are curses colour numbers
// (the ANSI order: black, red, green, yellow, blue, magenta, cyan, white),
// 8-15 being the bright ones.
//
// In colour mode a terminal with 16 colours gets the bright foregrounds as
// colours 8-15; one with 8 gets the normal colour in bold. In both modes a
// foreground equal to the background (00h, 77h) shows no character. In black and
// white mode (video mode 2), and on a terminal without colours, a cell is
// normal, reverse (background lighter than foreground, as 70h) or bold
// (intensity bit).
#pragma once

#include <array>
#include <cstdint>

namespace platform::terminal {

struct CellStyle {
  bool coloured = false;  // fg and bg hold colours; otherwise default colours
  std::int16_t fg = 7;
  std::int16_t bg = 0;
  bool bold = false;
  bool reverse = false;
  bool hidden = false;  // the character does not show
  bool operator==(const CellStyle&) const = default;
};

// PC colour numbers (blue 1, green 2, cyan 3, red 4, magenta 5, brown 6,
// light grey 7) to curses ones.
constexpr std::array<std::int16_t, 8> PC_TO_CURSES_COLOUR{0, 4, 2, 6, 1, 5, 3, 7};

// colours: how many colours the terminal has (0 when it has none).
constexpr CellStyle cell_style(std::uint8_t attr, bool black_and_white, int colours) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  CellStyle s;
  if (black_and_white || colours < 8) {
    s.hidden = fg == bg;  // same colour for both: nothing shows
    s.reverse = bg > (fg & 7);
    s.bold = (fg & 8) != 0 && fg != 8;  // 08h is dark grey, not bright
    return s;
  }
  s.coloured = true;
  s.hidden = fg == bg;
  s.bg = PC_TO_CURSES_COLOUR[static_cast<std::size_t>(bg)];
  s.fg = PC_TO_CURSES_COLOUR[static_cast<std::size_t>(fg & 7)];
  if (fg & 8) {
    if (colours >= 16)
      s.fg = static_cast<std::int16_t>(s.fg + 8);
    else
      s.bold = true;
  }
  return s;
}

}  // namespace platform::terminal
