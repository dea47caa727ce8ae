// Appending an entry to its segment, made to last, and marking it later:
// complete, void, or with its undone mark set or cleared.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/journal/journal_place.hpp"
#include "platform/journal/journal_private.hpp"
#include "platform/journal/journal_scan.hpp"

namespace platform::journal {
namespace {

// Fills [from, to) of fd with zeros; how far it got.
std::uint64_t write_zeros(int fd, std::uint64_t from, std::uint64_t to) {
  static const std::vector<std::uint8_t> block(64 * 1024, 0);
  std::string why;
  for (std::uint64_t at = from; at < to;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), to - at));
    if (!write_range(fd, at, std::span(block).first(n), why)) return at;
    at += n;
  }
  return to;
}

// Room made ahead from from to to, in zeros; none when the file system has
// not that much room (a write must not fail for the journal's room). The
// file's size after it.
std::uint64_t make_room(int fd, std::uint64_t from, std::uint64_t to) {
  if (write_zeros(fd, from, to) == to) return to;
  [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(from));
  return from;
}

// Whatever part of an entry got to a segment that was there before is cut
// off again.
void cut_back(int fd, std::uint64_t at) {
  [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(at));
}

// An entry whose bytes were appended but not made to last: marked void, or
// when even that fails, cut off again.
void void_or_cut(int fd, std::uint64_t at) {
  const std::vector<std::uint8_t> state{STATE_VOID};
  std::string ignored;
  if (!write_range(fd, at + STATE_OFFSET, state, ignored)) cut_back(fd, at);
}

// A new segment's file under its temporary name, removed unless kept.
class NewFile {
 public:
  NewFile(const JournalFolder& folder, std::string name)
      : folder_(folder), name_(std::move(name)) {}
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile() {
    if (!kept_ && !name_.empty()) folder_.remove(name_);
  }
  void keep() { kept_ = true; }

 private:
  const JournalFolder& folder_;
  std::string name_;
  bool kept_ = false;
};

}  // namespace

// Writes the entry at the place, synced; its bytes locked until it is
// marked. A new segment is written whole under another name and then
// renamed, so that a segment file always starts with its header; that
// name is removed again on every failure.
bool Journal::append(Entry& e, Place& place, Pending& pending, std::string& why) {
  e.number = place.next_number;
  const std::vector<std::uint8_t> encoded = encode_entry(e);
  const Tail& t = place.tail;
  const std::uint64_t at = t.size, end = at + encoded.size();
  const std::string name = place.fresh ? segment_name(place.new_segment) : t.segment;
  const std::string written = place.fresh ? name + ".new" : name;
  UniqueFd seg = place.fresh ? folder_.make_file(written, why) : std::move(place.fd);
  if (!seg.valid()) return false;
  NewFile made(folder_, place.fresh ? written : "");
  const auto failed = [&](const std::string& what) {
    why = what + " (" + written + ")";
    return false;
  };
  if (place.fresh && !write_range(seg.get(), 0, encode_segment_header(), why)) return failed(why);
  if (!lock_entry(seg.get(), at, encoded.size(), F_WRLCK))
    return failed(host_reason("cannot lock the entry's bytes"));
  if (!write_range(seg.get(), at, encoded, why)) {
    if (!place.fresh) cut_back(seg.get(), at);
    return failed(why);
  }
  std::string ignored;
  if (!write_range(lock_.get(), 0, number_bytes(e.number + 1), ignored)) {
    const std::string reason = host_reason("cannot keep the next number");
    if (!place.fresh) cut_back(seg.get(), at);
    return failed(reason);
  }
  std::uint64_t size = 0;
  if (!put_down(seg.get(), place, at, end, size, why)) return failed(why);
  made.keep();
  segment_ = std::move(seg);
  tail_ = Tail{name, end, size, e.number, true, t.total};
  // The segment stays open (segment_) and the entry's place goes with the
  // pending write, so that marking it later opens and reads nothing.
  pending = Pending{e.number, folder_.path_of(name), at, encoded.size()};
  return true;
}

// Makes the entry at [at, end) of seg last: room made ahead, the segment
// synced, and a new one renamed to its own name and its folder synced.
// size is the segment's size after it.
bool Journal::put_down(int seg, const Place& place, std::uint64_t at, std::uint64_t end,
                       std::uint64_t& size, std::string& why) {
  const std::string name = place.fresh ? segment_name(place.new_segment) : place.tail.segment;
  size = make_room(seg, std::max(end, place.tail.file_size), place.grown);
  if ((place.fresh ? ::fsync(seg) : ::fdatasync(seg)) != 0) {
    why = host_reason("cannot sync");
    if (!place.fresh) void_or_cut(seg, at);
    return false;
  }
  if (place.fresh && !folder_.rename(name + ".new", name))
    return (why = host_reason("cannot rename")), false;
  if (place.fresh && !folder_.sync()) {
    why = host_reason("cannot sync the folder");
    void_or_cut(seg, at);
    return false;
  }
  return true;
}

// The descriptor of the segment name: the one kept for appending, or one
// opened into own with flags.
int Journal::segment_fd(const std::string& name, UniqueFd& own, int flags, std::string& why) const {
  if (segment_.valid() && tail_.segment == name) return segment_.get();
  if (!open_folder(false, why)) return -1;
  own = folder_.open_file(name, flags, why);
  return own.get();
}

void Journal::mark(const Pending& pending, std::uint8_t state) {
  // Not synced by itself: the next entry's sync puts it down with that
  // entry, and the host within seconds. A mark lost to a crash in between
  // leaves a complete entry reading as torn, never the other way round.
  if (pending.number == 0) return;
  UniqueFd own;
  std::string why;
  const int fd = segment_fd(name_in(pending.segment), own, O_RDWR, why);
  if (fd < 0) return;  // dropped by the cap in the meantime
  const std::vector<std::uint8_t> bytes{state};
  // The state is marked before the entry's bytes are let go, so that a
  // reader who finds them free finds the state too.
  write_range(fd, pending.at + STATE_OFFSET, bytes, why);
  lock_entry(fd, pending.at, pending.length, F_UNLCK);
}

void Journal::complete(const Pending& pending) {
  mark(pending, STATE_COMPLETE);
}

void Journal::void_entry(const Pending& pending) {
  mark(pending, STATE_VOID);
}

bool Journal::change_state(const Located& entry, std::uint8_t set, std::uint8_t clear) {
  UniqueFd own;
  std::string why;
  const int fd = segment_fd(name_in(entry.segment), own, O_RDWR, why);
  if (fd < 0) return false;
  std::vector<std::uint8_t> state(1);
  if (!read_at(fd, entry.at + STATE_OFFSET, state)) return false;
  state[0] = static_cast<std::uint8_t>((state[0] | set) & ~clear);
  return write_range(fd, entry.at + STATE_OFFSET, state, why);
}

}  // namespace platform::journal
