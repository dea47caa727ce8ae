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

// The locale the terminal's bytes are in.
struct TerminalLocale {
  bool utf8 = false;                        // curses writes the glyphs as UTF-8
  std::optional<ByteCharset> byte_charset;  // an 8-bit character set (above)
};

// Sets the process's LC_CTYPE from the environment, the one place that
// does, and tells what it is: curses (CursesDisplay::open) and the key
// reader are set up from it.
TerminalLocale take_locale();

}  // namespace platform::terminal
