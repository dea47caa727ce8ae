// The key strings of the terminal's terminfo entry as PC keys: the cursor
// and editing keys, F1 to F10, Shift+Tab, and the modified cursor keys the
// entry names (kLFT5 and the like: xterm's modifier numbers 2 to 8).
#pragma once

#include <vector>

#include "platform/terminal/key_parser.hpp"

namespace platform::terminal {

// From the entry curses has loaded (newterm or setupterm); the strings the
// entry lacks are left out. The front end takes them from the open display
// (CursesDisplay::entry_keys), which has loaded its terminal's entry.
std::vector<EntryKey> terminfo_keys();

}  // namespace platform::terminal
