// Settling torn undos by what their targets hold, and making the undone
// marks agree with the undos in force.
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

#include "platform/host/unique_fd.hpp"
#include "platform/journal/fnv_hash.hpp"
#include "platform/journal/journal_target.hpp"
#include "platform/journal/journal_undo.hpp"
#include "platform/journal/undo_target.hpp"

namespace platform::journal {
namespace {

using Fd = UniqueFd;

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
  Result<Fd> opened = open_target(u.target);
  if (!opened) return label + " and is left torn: " + opened.reason();
  Fd fd = std::move(opened.value());
  const std::string unread = label + " and is left torn: cannot read " + name_of(u.target);
  const std::int64_t size = target_size(fd.get());
  if (size < 0) return unread;
  const auto now =
      read_range(fd.get(), u.offset, std::max<std::uint64_t>(u.new_length, u.old_bytes.size()));
  if (!now) return unread;
  switch (standing_of(u, e, *now, static_cast<std::uint64_t>(size))) {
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
  const Status put = write_back(fd, u.target, u.offset, e->old_bytes,
                                cut ? std::optional<std::uint64_t>(e->old_size) : std::nullopt);
  if (!put) return label + " part-way and is left torn: " + put.reason();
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

}  // namespace platform::journal
