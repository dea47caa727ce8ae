// The journal's command line: `--journal` lists the entries, `--undo [N]`
// undoes one, `--redo` undoes the newest undo; each is a program's sole
// argument (with N, the only two).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/journal/journal.hpp"

namespace platform::journal {

// The number of an entry as typed: digits, not 0, within 64 bits; nothing
// for anything else.
std::optional<std::uint64_t> entry_number(const std::string& text);

// Runs --journal, --undo [N] or --redo on the journal the environment names and
// gives the exit status; nothing for any other command line.
std::optional<int> run_journal_command(int argc, char** argv, const char* program);

// The listing, newest first, one line per entry.
std::string listing(const Contents& contents);

// What a program says on standard error at exit, after the terminal is
// back: why a write was refused, and that torn entries wait. Empty when
// there is nothing to say.
std::string exit_notes(const Journal& journal, const char* program);

}  // namespace platform::journal
