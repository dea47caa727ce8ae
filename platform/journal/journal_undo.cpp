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

namespace platform::journal {
namespace {

using Fd = UniqueFd;

UndoResult refused(const std::string& why) {
  return {false, why};
}

std::string name_of(const Target& t) {
  if (t.kind == TargetKind::FILE) return t.path;
  return t.path + " (" + std::to_string(t.major) + ":" + std::to_string(t.minor) + ")";
}

bool is_void(const Entry& e) {
  return (e.state & STATE_VOID) != 0;
}

std::string label_of(const Entry& e) {
  return "entry " + std::to_string(e.number);
}

// Why the identity of what is open now differs from the one the entry
// recorded; empty when it is the same.
std::string changed_identity(const Target& t, const Identity& now) {
  const Identity& was = t.identity;
  const std::string name = name_of(t);
  if (!now.known)
    return "cannot tell whether " + name + " is still the " +
           (t.kind == TargetKind::FILE ? "file" : "medium") + " the entry wrote to";
  if (t.kind == TargetKind::FILE) {
    if (was.device != now.device || was.inode != now.inode)
      return name + " is no longer the file the entry wrote to (another file stands at its path)";
    return "";
  }
  if (was.medium.empty()) {
    if (!now.medium.empty() || was.device != now.device || was.inode != now.inode)
      return name + " is no longer attached to the file the entry wrote to";
    if (was.start != now.start || was.size != now.size)
      return name + " no longer shows the part of its file the entry wrote to (its offset or " +
             "size limit changed)";
    return "";
  }
  if (was.medium != now.medium)
    return name + " is no longer the disk the entry wrote to (" + was.medium + ", now " +
           (now.medium.empty() ? "another medium" : now.medium) + ")";
  if (was.start != now.start || was.size != now.size)
    return name + " is no longer the partition the entry wrote to (its start or size changed)";
  return "";
}

}  // namespace

std::string not_the_target(const Target& t, int fd) {
  const bool device = t.kind == TargetKind::DEVICE;
  struct stat st {};
  const bool same_kind =
      ::fstat(fd, &st) == 0 && (device ? S_ISBLK(st.st_mode) && ::major(st.st_rdev) == t.major &&
                                             ::minor(st.st_rdev) == t.minor
                                       : S_ISREG(st.st_mode));
  if (!same_kind)
    return t.path + " is no longer the " + (device ? "device " + name_of(t) : "file") +
           " the entry wrote to";
  // No folder on the way may have become a link either.
  char reached[PATH_MAX];
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(self.c_str(), reached, sizeof reached - 1);
  if (n > 0 && std::string(reached, static_cast<std::size_t>(n)) != t.path)
    return t.path + " now leads through a symbolic link (to " +
           std::string(reached, static_cast<std::size_t>(n)) + "), which is not followed";
  return t.identity.known ? changed_identity(t, identity_of(fd)) : "";
}

namespace {

// Opens the target for the undo; -1, with why, when it is not the file or
// device the entry wrote to or cannot be written.
int open_target(const Target& t, std::string& why) {
  if (!is_normal_absolute(t.path)) {
    why = "the entry names \"" + t.path + "\", which is not a normal absolute path";
    return -1;
  }
  const bool device = t.kind == TargetKind::DEVICE;
  // O_EXCL keeps a mounted device from being written behind its file system.
  Fd fd(::open(t.path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | (device ? O_EXCL : 0)));
  if (!fd.valid()) {
    why = errno == ELOOP ? t.path + " is now a symbolic link, which is not followed"
                         : errno_reason("cannot open " + name_of(t), errno);
    return -1;
  }
  why = not_the_target(t, fd.get());
  if (!why.empty()) return -1;
  const int open = fd.get();
  fd.hold(-1);
  return open;
}

const Located* find(const Contents& c, std::uint64_t number) {
  for (const Located& l : c.entries)
    if (l.entry.number == number) return &l;
  return nullptr;
}

// Why a complete entry's bytes are no longer on the target; empty when they
// are. A write that extended the file is undone by cutting the file back,
// so nothing may have been added after it either.
std::string changed_since(const Entry& e, int fd, std::int64_t size, bool cut) {
  std::vector<std::uint8_t> now;
  std::string why;
  if (!read_range(fd, e.offset, e.new_length, now, why)) return why;
  const bool same_size = !cut || static_cast<std::uint64_t>(size) == e.offset + e.new_length;
  if (now.size() != e.new_length || hash_bytes(now) != e.new_hash || !same_size)
    return name_of(e.target) + " no longer holds the bytes that entry wrote (they were changed " +
           "since)";
  return "";
}

// Writes bytes at offset of the target open on fd, cuts a file back to
// cut_to bytes (when not nullopt), and syncs; empty, or why not.
std::string write_back(Fd& fd, const Target& t, std::uint64_t offset,
                       std::span<const std::uint8_t> bytes, std::optional<std::uint64_t> cut_to) {
  std::string why;
  if (!write_range(fd.get(), offset, bytes, why)) return name_of(t) + ": " + why;
  if (cut_to && ::ftruncate(fd.get(), static_cast<off_t>(*cut_to)) != 0)
    return errno_reason("cannot cut " + t.path + " back", errno);
  if (::fsync(fd.get()) != 0 || !fd.close())
    return errno_reason("cannot sync " + name_of(t), errno);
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
  std::string why;
  Fd fd(open_target(e.target, why));
  if (!fd.valid()) return refused(report + label + " not undone: " + why);
  const std::int64_t size = target_size(fd.get());
  if (size < 0) return refused(report + label + " not undone: cannot measure " + name_of(e.target));
  const bool cut = e.target.kind == TargetKind::FILE && e.old_size < e.offset + e.range;
  if (e.complete()) {
    why = changed_since(e, fd.get(), size, cut);
    if (!why.empty()) return refused(report + label + " not undone: " + why);
  } else {
    report += label + " is torn (its write did not finish): " + name_of(e.target) +
              " is still what it wrote to, and its old bytes go back without checking what " +
              "it holds now\n";
  }
  Pending pending;
  const std::uint64_t range = std::max<std::uint64_t>(e.new_length, e.old_bytes.size());
  if (!journal.begin(fd.get(), e.target.path, e.offset, e.old_bytes, pending, range, e.number))
    return refused(report + label + " not undone: " + journal.failure());
  why = write_back(fd, e.target, e.offset, e.old_bytes,
                   cut ? std::optional<std::uint64_t>(e.old_size) : std::nullopt);
  if (!why.empty()) return refused(report + label + " not undone: " + why);
  journal.complete(pending);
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

// How a torn undo stands, by what its target holds.
enum class Standing { PUT_BACK, UNTOUCHED, PART_WAY, CHANGED };

// u undid e (nothing when e is no longer in the journal); now holds what
// the target has from u's offset on, size its size.
Standing standing_of(const Entry& u, const Entry* e, std::span<const std::uint8_t> now,
                     std::uint64_t size) {
  const std::uint64_t before = u.old_size;
  const bool cut =
      e != nullptr && e->target.kind == TargetKind::FILE && e->old_size < e->offset + e->range;
  const std::uint64_t after =
      cut ? e->old_size : std::max<std::uint64_t>(before, u.offset + u.new_length);
  const bool sized_after = size == after || (e == nullptr && size == u.offset + u.new_length);
  if (now.size() >= u.new_length && hash_bytes(now.first(u.new_length)) == u.new_hash &&
      sized_after)
    return Standing::PUT_BACK;
  const std::span<const std::uint8_t> old(u.old_bytes);
  if (size == before && now.size() >= old.size() && std::equal(old.begin(), old.end(), now.begin()))
    return Standing::UNTOUCHED;
  // Part-way: each byte holds what the undo replaced or what it put back.
  if (e == nullptr || e->old_bytes.size() != u.new_length ||
      hash_bytes(e->old_bytes) != u.new_hash || size < std::min(before, after) ||
      size > std::max(before, after))
    return Standing::CHANGED;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const bool was = i < old.size() && now[i] == old[i];
    const bool put = i < e->old_bytes.size() && now[i] == e->old_bytes[i];
    if (!was && !put) return Standing::CHANGED;
  }
  return Standing::PART_WAY;
}

// Settles one torn undo; what was done, or why it is left torn.
std::string settle_one(Journal& journal, const Contents& contents, const Located& torn) {
  const Entry& u = torn.entry;
  const Located* undone = find(contents, u.undoes);
  const Entry* e = undone == nullptr ? nullptr : &undone->entry;
  const std::string label =
      label_of(u) + " (the undo of entry " + std::to_string(u.undoes) + ") was cut off";
  std::string why;
  Fd fd(open_target(u.target, why));
  if (!fd.valid()) return label + " and is left torn: " + why;
  const std::int64_t size = target_size(fd.get());
  std::vector<std::uint8_t> now;
  if (size < 0 || !read_range(fd.get(), u.offset,
                              std::max<std::uint64_t>(u.new_length, u.old_bytes.size()), now, why))
    return label + " and is left torn: cannot read " + name_of(u.target);
  switch (standing_of(u, e, now, static_cast<std::uint64_t>(size))) {
    case Standing::PUT_BACK:
      journal.change_state(torn, STATE_COMPLETE, 0);
      return label + " after its bytes went back: it is marked complete";
    case Standing::UNTOUCHED:
      journal.change_state(torn, STATE_VOID, 0);
      return label + " before any of its bytes went back: it is marked not done";
    case Standing::PART_WAY:
      break;
    case Standing::CHANGED:
      return label + " and is left torn: " + name_of(u.target) + " holds neither the bytes " +
             "it replaced nor those it put back, so nothing more is undone there";
  }
  if (!u.target.identity.known)
    return label + " part-way and is left torn: it records no identity of its target, so its " +
           "write is not finished";
  const bool cut = e->target.kind == TargetKind::FILE && e->old_size < e->offset + e->range;
  why = write_back(fd, u.target, u.offset, e->old_bytes,
                   cut ? std::optional<std::uint64_t>(e->old_size) : std::nullopt);
  if (!why.empty()) return label + " part-way and is left torn: " + why;
  journal.change_state(torn, STATE_COMPLETE, 0);
  return label + " part-way: the rest of its bytes were put back and it is marked complete";
}

// Makes each entry's undone mark agree with the undos in force: an entry is
// undone when a complete undo of it is not itself undone. A program killed
// between two marks leaves them disagreeing.
void agree_undone(Journal& journal, const Contents& contents) {
  std::map<std::uint64_t, bool> undone;
  for (auto l = contents.entries.rbegin(); l != contents.entries.rend(); ++l) {
    const Entry& y = l->entry;
    if (y.undoes != 0 && y.complete() && !is_void(y) && !undone[y.number]) undone[y.undoes] = true;
  }
  for (const Located& l : contents.entries) {
    const bool should = undone[l.entry.number];
    if (should != l.entry.undone())
      journal.change_state(l, should ? STATE_UNDONE : 0, should ? 0 : STATE_UNDONE);
  }
}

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

void settle(Journal& journal, std::string& report) {
  const Contents contents = journal.read();
  if (!contents.problem.empty()) return;
  for (const Located& l : contents.entries) {
    const Entry& u = l.entry;
    if (u.undoes == 0 || u.complete() || is_void(u)) continue;
    report += settle_one(journal, contents, l) + "\n";
  }
  agree_undone(journal, journal.read());
}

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
    if (write != nullptr && write->entry.undoes == 0) chosen = &*l;
  }
  if (chosen == nullptr) return refused(report + "the journal holds no undo to redo");
  const std::string what = "entry " + std::to_string(write->entry.number) + " not redone: ";
  for (const Located& l : contents.entries)
    if (l.entry.number > chosen->entry.number && l.entry.undoes == 0 && !is_void(l.entry) &&
        same_target(l.entry.target, chosen->entry.target))
      return refused(report + what + label_of(l.entry) + " wrote to " + name_of(l.entry.target) +
                     " after " + label_of(chosen->entry) + " undid it, and a redo would " +
                     "overwrite that newer write (a new write ends what can be redone)");
  if (auto r = blocked(contents, *chosen, report)) return *r;
  UndoResult r = put_back(journal, contents, *chosen, report);
  if (r.ok)
    r.report.insert(report.size(), "entry " + std::to_string(write->entry.number) + " redone: ");
  return r;
}

}  // namespace platform::journal
