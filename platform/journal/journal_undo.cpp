/*
 * Undoes and redoes journaled writes by putting back the old bytes an entry holds. Both take the
 * same path: settled settles torn undos and reads the journal, an entry is chosen, blocked refuses
 * when its target still has a torn undo, and put_back does the work. put_back checks first, then
 * begins an entry of its own, writes, completes that entry and changes the undone marks, in that
 * order. A redo is put_back run on the undo's entry.
 */
#include "platform/journal/journal_undo.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "platform/host/host_errors.hpp"
#include "platform/host/unique_fd.hpp"
#include "platform/journal/fnv_hash.hpp"
#include "platform/journal/journal_target.hpp"
#include "platform/journal/undo_target.hpp"

namespace platform::journal {
namespace {

using Fd = UniqueFd;

UndoResult refused(const std::string& why) {
  return {false, why};
}

// Why a complete entry's bytes are no longer on the target; empty when they
// are. A write that extended the file is undone by cutting the file back,
// so nothing may have been added after it either.
std::string changed_since(const Entry& e, int fd, std::int64_t size, bool cut) {
  const Result<std::vector<std::uint8_t>> read = read_range(fd, e.offset, e.new_length);
  if (!read) return read.reason();
  const std::vector<std::uint8_t>& now = *read;
  // After 100 bytes written at 4000 of a file of 4050, the file must now be exactly 4100 long; at
  // 4200, the cut would lose 100 bytes added later.
  const bool same_size = !cut || static_cast<std::uint64_t>(size) == e.offset + e.new_length;
  // read_range stops at the end of the target, so a file that has become shorter fails on the
  // length.
  if (now.size() != e.new_length || hash_bytes(now) != e.new_hash || !same_size)
    return name_of(e.target) + " no longer holds the bytes that entry wrote (they were changed " +
           "since)";
  return "";
}

// Why the entry is not one to undo, whatever its target holds; empty when
// it may be.
std::string not_undoable(const Entry& e) {
  const std::string label = label_of(e);
  if (is_void(e))
    return label + " was never done (its write was refused before any byte of it reached " +
           "the target): there is nothing to undo";
  if (e.undone()) return label + " is undone already; undo the entry that undid it";
  // A complete entry without an identity may go on, since changed_since still compares its hash; a
  // torn one skips that check, so the identity is all there is to go by.
  if (!e.complete() && !e.target.identity.known)
    return label + " is torn (its write did not finish) and records no identity of its " +
           "target, so nothing tells that " + name_of(e.target) +
           " is still what it wrote to: it is not undone";
  return "";
}

// Puts back the bytes of one entry; the report so far comes first.
UndoResult put_back(Journal& journal, const Contents& contents, const Located& chosen,
                    std::string report) {
  const Entry& e = chosen.entry;
  const std::string label = label_of(e);
  if (const std::string why = not_undoable(e); !why.empty()) return refused(report + why);
  Result<Fd> opened = open_target(e.target);
  if (!opened) return refused(report + label + " not undone: " + opened.reason());
  Fd fd = std::move(opened.value());
  const std::int64_t size = target_size(fd.get());
  if (size < 0) return refused(report + label + " not undone: cannot measure " + name_of(e.target));
  // The write extended the file when the old size lies before the end of its range: offset 4000,
  // range 100 and old size 4050 give 4050 < 4100, so the file is cut back to 4050.
  const bool cut = e.target.kind == TargetKind::FILE && e.old_size < e.offset + e.range;
  if (e.complete()) {
    const std::string why = changed_since(e, fd.get(), size, cut);
    if (!why.empty()) return refused(report + label + " not undone: " + why);
  } else {
    report += label + " is torn (its write did not finish): " + name_of(e.target) +
              " is still what it wrote to, and its old bytes go back without checking what " +
              "it holds now\n";
  }
  Pending pending;
  // old_bytes can be the shorter one when the write extended the file (50 bytes against 100 new
  // ones), so the longer length also covers the bytes the cut removes.
  const std::uint64_t range = std::max<std::uint64_t>(e.new_length, e.old_bytes.size());
  // The undo is journaled before the target is touched, so one that dies partway leaves a torn
  // entry for settle to find; complete follows only once write_back has succeeded.
  const Status begun =
      journal.begin(fd.get(), e.target.path, e.offset, e.old_bytes, pending, range, e.number);
  if (!begun) return refused(report + label + " not undone: " + begun.reason());
  const Status put = write_back(fd, e.target, e.offset, e.old_bytes,
                                cut ? std::optional<std::uint64_t>(e.old_size) : std::nullopt);
  if (!put) return refused(report + label + " not undone: " + put.reason());
  journal.complete(pending);
  // If entry 6 undid write 5, a redo comes here with 6 as chosen: 6 is marked undone and 5 loses
  // its mark, so 5 can be undone again.
  journal.change_state(chosen, STATE_UNDONE, 0);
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

// Kind and path alone decide, not identity or device numbers, so entries for different files that
// stood at one path still count as the same target.
bool same_target(const Target& a, const Target& b) {
  return a.kind == b.kind && a.path == b.path;
}

// Settles the journal and reads it again; a refusal when it cannot be read
// or the chosen entry's target has a torn undo left.
std::optional<UndoResult> settled(Journal& journal, Contents& contents, std::string& report) {
  if (!journal.on()) return refused("the journal of writes is off (QORV_JOURNAL=off)");
  settle(journal, report);
  contents = journal.read();
  if (!contents.problem.empty()) return refused("cannot read the journal: " + contents.problem);
  return std::nullopt;
}

std::optional<UndoResult> blocked(const Contents& contents, const Located& chosen,
                                  const std::string& report) {
  for (const Located& l : contents.entries)
    if (l.entry.undoes != 0 && !l.entry.complete() && !is_void(l.entry) &&
        same_target(l.entry.target, chosen.entry.target))
      return refused(report + label_of(chosen.entry) + " not undone: " + label_of(l.entry) +
                     ", an undo on " + name_of(l.entry.target) + ", is torn and not settled");
  return std::nullopt;
}

}  // namespace

UndoResult undo(Journal& journal, std::optional<std::uint64_t> number) {
  Contents contents;
  std::string report;
  if (auto r = settled(journal, contents, report)) return *r;
  const Located* chosen = nullptr;
  if (number) {
    chosen = find(contents, *number);
    if (chosen == nullptr)
      return refused(report + "no entry " + std::to_string(*number) + " in the journal");
  } else {
    for (auto l = contents.entries.rbegin(); l != contents.entries.rend() && !chosen; ++l)
      if (!l->entry.undone() && l->entry.undoes == 0 && !is_void(l->entry)) chosen = &*l;
    if (chosen == nullptr) return refused(report + "the journal holds no write that is not undone");
  }
  if (auto r = blocked(contents, *chosen, report)) return *r;
  return put_back(journal, contents, *chosen, report);
}

UndoResult redo(Journal& journal) {
  Contents contents;
  std::string report;
  if (auto r = settled(journal, contents, report)) return *r;
  const Located* chosen = nullptr;
  const Located* write = nullptr;
  for (auto l = contents.entries.rbegin(); l != contents.entries.rend() && !chosen; ++l) {
    const Entry& u = l->entry;
    if (u.undoes == 0 || !u.complete() || u.undone() || is_void(u)) continue;
    write = find(contents, u.undoes);
    // An entry that undoes an undo is itself a redo and is passed over. The loop ends once chosen
    // is set, so write stays the entry that chosen undid.
    if (write != nullptr && write->entry.undoes == 0) chosen = &*l;
  }
  if (chosen == nullptr) return refused(report + "the journal holds no undo to redo");
  const std::string what = "entry " + std::to_string(write->entry.number) + " not redone: ";
  // With write 5 undone by 6 and a later write 7 on the same target, redoing 5 is refused; a void
  // 7 does not count, as none of its bytes reached the target.
  for (const Located& l : contents.entries)
    if (l.entry.number > chosen->entry.number && l.entry.undoes == 0 && !is_void(l.entry) &&
        same_target(l.entry.target, chosen->entry.target))
      return refused(report + what + label_of(l.entry) + " wrote to " + name_of(l.entry.target) +
                     " after " + label_of(chosen->entry) + " undid it, and a redo would " +
                     "overwrite that newer write (a new write ends what can be redone)");
  if (auto r = blocked(contents, *chosen, report)) return *r;
  UndoResult r = put_back(journal, contents, *chosen, report);
  // put_back starts its report with the text in report, so the insertion lands after the settling
  // lines and gives "entry 5 redone: entry 6 undone: ...".
  if (r.ok)
    r.report.insert(report.size(), "entry " + std::to_string(write->entry.number) + " redone: ");
  return r;
}

}  // namespace platform::journal
