#include "platform/terminal/narrow_glyphs.hpp"

#include <array>

namespace platform::terminal {

namespace {

// Codes 0-31 and 127 (the PC's pictures of the control codes).
constexpr char LOW_ASCII[] = " oo****o#o#oodd*><|!PS_|^v><L-^v";
// Codes 128-175: accented letters, currency, punctuation.
constexpr char LATIN_ASCII[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--22!<>";
// Codes 224-255: Greek letters and mathematical signs.
constexpr char GREEK_ASCII[] = "aBGpSsutFOOd8fen=+><()/~o..vn2# ";

// NOLINTNEXTLINE(readability-magic-numbers): the tables' lengths, with their ends
static_assert(sizeof LOW_ASCII == 33 && sizeof LATIN_ASCII == 49 && sizeof GREEK_ASCII == 33);

// Codes 176-223 (shades, lines, corners, blocks): the line-drawing letter
// and the ASCII stand-in.
constexpr std::array<NarrowGlyph, 48> BOX{{
    // B0-B2 shades: light and medium as the checkerboard, dark as the
    // solid block, so that the active (light) and inactive (dark) view
    // frames differ.
    {'a', '#'}, {'a', '#'}, {'0', '#'}, {'x', '|'}, {'u', '+'},
    {'u', '+'}, {'u', '+'}, {'k', '+'},                          // B3-B7
    {'k', '+'}, {'u', '+'}, {'x', '|'}, {'k', '+'}, {'j', '+'},  // B8-BC
    {'j', '+'}, {'j', '+'}, {'k', '+'},                          // BD-BF
    {'m', '+'}, {'v', '+'}, {'w', '+'}, {'t', '+'}, {'q', '-'},  // C0-C4
    {'n', '+'}, {'t', '+'}, {'t', '+'}, {'m', '+'}, {'l', '+'},  // C5-C9
    {'v', '+'}, {'w', '+'}, {'t', '+'}, {'q', '='}, {'n', '+'},  // CA-CE
    {'v', '+'}, {'v', '+'}, {'w', '+'}, {'w', '+'}, {'m', '+'},  // CF-D3
    {'m', '+'}, {'l', '+'}, {'l', '+'}, {'n', '+'}, {'n', '+'},  // D4-D8
    {'j', '+'}, {'l', '+'},                                      // D9-DA
    {'0', '#'}, {'0', '#'}, {'0', '#'}, {'0', '#'}, {'0', '#'},  // DB-DF blocks
}};

}  // namespace

// The codes are those of code page 437.
// NOLINTBEGIN(readability-magic-numbers)
NarrowGlyph narrow_glyph(std::uint8_t code) {
  if (code >= 0x20 && code < 0x7F) return {0, static_cast<char>(code)};
  switch (code) {
    case 0x04:
      return {'`', '*'};  // diamond
    case 0x07:
    case 0xF9:
    case 0xFA:
      return {'~', '.'};  // bullet
    case 0xF1:
      return {'g', '+'};  // plus or minus
    case 0xF2:
      return {'z', '>'};  // greater or equal
    case 0xF3:
      return {'y', '<'};  // less or equal
    case 0xF8:
      return {'f', 'o'};  // degree
    case 0x9C:
      return {'}', 'L'};  // pound sterling
    case 0xE3:
      return {'{', 'p'};  // pi
    default:
      break;
  }
  if (code < 0x20) return {0, LOW_ASCII[code]};
  if (code == 0x7F) return {0, '^'};  // the house
  if (code < 0xB0) return {0, LATIN_ASCII[code - 0x80]};
  if (code < 0xE0) return BOX[code - 0xB0];
  return {0, GREEK_ASCII[code - 0xE0]};
}
// NOLINTEND(readability-magic-numbers)

}  // namespace platform::terminal
