/*
 * Reverses one journaled write by putting its old bytes back, and journals that reversal as an
 * entry of its own. undo picks the entry, opens and checks the target, begins the new entry, and
 * only then writes, cuts and syncs. The state bytes change last, so a failure on the way leaves
 * the chosen entry not marked as undone. Refusals before the write leave the target as it was; a
 * later failure can leave it partly restored.
 */
#include "platform/journal/journal_undo.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/journal/fnv_hash.hpp"
#include "platform/journal/journal_target.hpp"
#include "platform/journal/unique_fd.hpp"

namespace platform::journal {
namespace {

using Fd = UniqueFd;

UndoResult refused(const std::string& why) {
  return {false, why};
}

// A device also shows its numbers, as in "/dev/sdb (8:16)", since its path alone may come to mean
// another device.
std::string name_of(const Target& t) {
  if (t.kind == TargetKind::FILE) return t.path;
  return t.path + " (" + std::to_string(t.major) + ":" + std::to_string(t.minor) + ")";
}

// Opens the target for the undo; -1, with why, when it is not the file or
// device the entry wrote to or cannot be written.
int open_target(const Target& t, std::string& why) {
  const bool device = t.kind == TargetKind::DEVICE;
  // O_EXCL keeps a mounted device from being written behind its file system.
  const int fd = ::open(t.path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | (device ? O_EXCL : 0));
  if (fd < 0) {
    why = "cannot open " + name_of(t) + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  // Tested on the open descriptor, so the answer is about the very thing that will be written. For
  // a file only the type is compared here; undo checks its bytes by hash.
  const bool same =
      ::fstat(fd, &st) == 0 && (device ? S_ISBLK(st.st_mode) && ::major(st.st_rdev) == t.major &&
                                             ::minor(st.st_rdev) == t.minor
                                       : S_ISREG(st.st_mode));
  if (!same) {
    ::close(fd);
    why = t.path + " is no longer the " + (device ? "device " + name_of(t) : "file") +
          " the entry wrote to";
    return -1;
  }
  return fd;
}

const Located* find(const Contents& c, std::uint64_t number) {
  for (const Located& l : c.entries)
    if (l.entry.number == number) return &l;
  return nullptr;
}

}  // namespace

UndoResult undo(Journal& journal, std::optional<std::uint64_t> number) {
  if (!journal.on()) return refused("the journal of writes is off (QORV_JOURNAL=off)");
  const Contents contents = journal.read();
  if (!contents.problem.empty()) return refused("cannot read the journal: " + contents.problem);
  const Located* chosen = nullptr;
  if (number) {
    chosen = find(contents, *number);
    if (chosen == nullptr)
      return refused("no entry " + std::to_string(*number) + " in the journal");
  } else {
    // Undo entries are passed over, so repeated calls step back through the writes. If entry 3
    // undid write 2, the next choice is write 1, not entry 3.
    for (auto l = contents.entries.rbegin(); l != contents.entries.rend() && !chosen; ++l)
      if (!l->entry.undone() && l->entry.undoes == 0) chosen = &*l;
    if (chosen == nullptr) return refused("the journal holds no write that is not undone");
  }
  const Entry& e = chosen->entry;
  const std::string label = "entry " + std::to_string(e.number);
  if (e.undone()) return refused(label + " is undone already; undo the entry that undid it");

  std::string why;
  Fd fd(open_target(e.target, why));
  if (fd.get() < 0) return refused(label + " not undone: " + why);
  const std::int64_t size = target_size(fd.get());
  if (size < 0) return refused(label + " not undone: cannot measure " + name_of(e.target));
  const bool file = e.target.kind == TargetKind::FILE;
  // The write ran past the old end of the file. An old size of 1000 with 200 bytes written at 900
  // gives 1000 < 1100, so the file is later cut back to 1000. A device has a fixed size and is not
  // cut.
  const bool cut = file && e.old_size < e.offset + e.range;
  std::string report;
  if (e.complete()) {
    std::vector<std::uint8_t> now;
    if (!read_range(fd.get(), e.offset, e.new_length, now, why))
      return refused(label + " not undone: " + why);
    // A write that extended the file is undone by cutting the file back,
    // so nothing may have been added after it either.
    const bool same_size = !cut || static_cast<std::uint64_t>(size) == e.offset + e.new_length;
    // A target that has shrunk yields fewer bytes than were written, which the first test catches
    // before the hash matters.
    if (now.size() != e.new_length || hash_bytes(now) != e.new_hash || !same_size)
      return refused(label + " not undone: " + name_of(e.target) +
                     " no longer holds the bytes that entry wrote (they were changed since)");
  } else {
    report = label + " is torn (its write did not finish): its old bytes go back without " +
             "checking what the target holds now\n";
  }

  Pending pending;
  // The undo also affects the bytes that the cut removes. In the example above 100 old bytes go
  // back but 200 are covered, so the larger count is journaled, and undoing the undo can restore
  // the tail.
  const std::uint64_t range = std::max<std::uint64_t>(e.new_length, e.old_bytes.size());
  // Must come before the write, while the target still holds the bytes about to be replaced.
  // Passing e.number links the new entry to the one it undoes.
  if (!journal.begin(fd.get(), e.target.path, e.offset, e.old_bytes, pending, range, e.number))
    return refused(label + " not undone: " + journal.failure());
  if (!write_range(fd.get(), e.offset, e.old_bytes, why))
    return refused(report + label + " not undone: " + name_of(e.target) + ": " + why);
  if (cut && ::ftruncate(fd.get(), static_cast<off_t>(e.old_size)) != 0)
    return refused(report + label + " not undone: cannot cut " + e.target.path +
                   " back: " + std::strerror(errno));
  // Closing is checked too, since it can report a write error. Both must succeed before the entry
  // is completed, as the complete state stands for a finished write and sync.
  if (::fsync(fd.get()) != 0 || !fd.close())
    return refused(report + label + " not undone: cannot sync " + name_of(e.target) + ": " +
                   std::strerror(errno));
  journal.complete(pending);
  journal.change_state(*chosen, STATE_UNDONE, 0);
  // Undoing an undo puts its write back in force.
  if (e.undoes != 0)
    if (const Located* earlier = find(contents, e.undoes))
      journal.change_state(*earlier, 0, STATE_UNDONE);

  report += label + " undone: " + std::to_string(e.old_bytes.size()) + " bytes put back at byte " +
            std::to_string(e.offset) + " of " + name_of(e.target);
  if (cut) report += ", cut back to " + std::to_string(e.old_size) + " bytes";
  if (pending.number != 0) report += "; this undo is entry " + std::to_string(pending.number);
  return {true, report};
}

}  // namespace platform::journal
