// Putting back the bytes a journaled write replaced.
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

// Undoes entry `number`, or when none is given the newest write that is not
// undone. The target must still hold the bytes the entry wrote (by their
// hash), unless the entry is torn; the old bytes go back, a file the write
// extended is cut back to its old size, all is synced, and the undo is
// itself an entry of the journal.
UndoResult undo(Journal& journal, std::optional<std::uint64_t> number);

}  // namespace platform::journal
