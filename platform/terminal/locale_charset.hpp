// The character set of the locale (LC_CTYPE, as set with setlocale) for
// the bytes a terminal sends, when it is an 8-bit one such as Latin-1.
#pragma once

#include <optional>

#include "platform/terminal/key_parser.hpp"

namespace platform::terminal {

// The CP437 code of each byte from 0x80 up in the locale's character set;
// none when the locale is UTF-8, a multi-byte one, or has no characters
// above ASCII (C, POSIX): their bytes are read as UTF-8 or meta keys.
std::optional<ByteCharset> locale_byte_charset();

}  // namespace platform::terminal
