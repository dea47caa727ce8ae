// Putting back the bytes a journaled write replaced, and redoing an undo.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/journal/journal.hpp"

namespace platform::journal {

struct UndoResult {
  bool ok = false;
  std::string report;  // what was done, or why nothing was
};

// Why the file or device open on fd is not target t, the one an entry
// wrote to; empty when it is, as far as the entry can tell: the same kind
// (and device numbers), reached by t's path through no link, and, where
// the entry knows it, the same identity.
std::string not_the_target(const Target& t, int fd);

// Undoes entry `number`, or when none is given the newest write that is not
// undone. The target must still be the file or medium the entry wrote to
// (by its identity), reached by a normal absolute path through no link, and
// hold the bytes the entry wrote (by their hash); a torn entry is undone
// without the hash only when its identity is known. The old bytes go back,
// a file the write extended is cut back to its old size, all is synced, and
// the undo is itself an entry of the journal. Torn undos are settled first
// (see settle).
UndoResult undo(Journal& journal, std::optional<std::uint64_t> number);

// Undoes the newest undo of a write that is not itself undone, so that the
// write is in force again; refused when a newer write went to the same
// target since.
UndoResult redo(Journal& journal);

// Settles each torn undo (an undo whose program died during it) by what its
// target holds: complete when the target holds the bytes it put back, void
// when it still holds the bytes it replaced, finished when every byte holds
// one or the other, left torn otherwise; then makes each entry's undone mark
// agree with the undos in force. What was settled, or why an undo is left
// torn, one line each, goes to report. An undo left torn stops every undo
// and redo on its target.
void settle(Journal& journal, std::string& report);

}  // namespace platform::journal
