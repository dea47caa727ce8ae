// Number parsers for entered text. They read up to the first zero byte (or
// the end of the view), never fail and do not check the characters: a field's
// digit set limits them. 16-bit results wrap modulo 65,536, the 32-bit one
// modulo 4,294,967,296.
#pragma once

#include <cstdint>
#include <string_view>

namespace qorv {

// Blanks are skipped wherever they stand; any other character c adds c - '0'.
std::uint16_t parse_decimal(std::string_view text);
std::uint16_t parse_octal(std::string_view text);
// "a".."z" count 10..35, "A".."F" 10..15, "0".."9" 0..9, anything else its
// own code; blanks are skipped.
std::uint16_t parse_hex(std::string_view text);
// Blanks are skipped only before the first other character.
std::uint32_t parse_long_decimal(std::string_view text);

}  // namespace qorv
