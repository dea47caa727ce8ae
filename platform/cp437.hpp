// Code page 437, the character set of the PC's text screen, and the Unicode
// characters that show its 256 codes on a terminal.
//
// Codes 32 to 126 are ASCII. Code 0 shows as a blank; 1 to 31 and 127 are the
// PC's glyphs for those codes (smileys, card suits, arrows, the house), not
// control characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The Unicode character that shows CP437 code c.
char32_t cp437_to_unicode(std::uint8_t c);

// The CP437 code whose glyph is u, if there is one. A few look-alikes that
// CP437 stood in for are accepted too (Greek beta and mu, the ohm and n-ary
// sum signs); ASCII maps to itself. Control characters have no code here.
std::optional<std::uint8_t> cp437_from_unicode(char32_t u);

// UTF-8 bytes of a Unicode scalar value.
std::string utf8_encode(char32_t u);

}  // namespace platform
