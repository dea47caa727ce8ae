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
  for (std::uint64_t at = from; at < to;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), to - at));
    if (!write_range(fd, at, std::span(block).first(n))) return at;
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
  if (!write_range(fd, at + STATE_OFFSET, state)) cut_back(fd, at);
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
Status Journal::append(Entry& e, Place& place, Pending& pending) {
  e.number = place.next_number;
  const std::vector<std::uint8_t> encoded = encode_entry(e);
  const Tail& t = place.tail;
  const std::uint64_t at = t.size, end = at + encoded.size();
  const std::string name = place.fresh ? segment_name(place.new_segment) : t.segment;
  const std::string written = place.fresh ? name + ".new" : name;
  Result<UniqueFd> made_fd = place.fresh ? folder_.make_file(written) : std::move(place.fd);
  if (!made_fd) return made_fd.failure();
  UniqueFd seg = std::move(made_fd.value());
  NewFile made(folder_, place.fresh ? written : "");
  const auto failed = [&](const std::string& what) {
    return plain_failure(what + " (" + written + ")");
  };
  if (place.fresh)
    if (const Status head = write_range(seg.get(), 0, encode_segment_header()); !head)
      return failed(head.reason());
  if (!lock_entry(seg.get(), at, encoded.size(), F_WRLCK))
    return failed(host_reason("cannot lock the entry's bytes"));
  if (const Status put = write_range(seg.get(), at, encoded); !put) {
    if (!place.fresh) cut_back(seg.get(), at);
    return failed(put.reason());
  }
  if (!write_range(lock_.get(), 0, number_bytes(e.number + 1))) {
    const std::string reason = host_reason("cannot keep the next number");
    if (!place.fresh) cut_back(seg.get(), at);
    return failed(reason);
  }
  const Result<std::uint64_t> size = put_down(seg.get(), place, at, end);
  if (!size) return failed(size.reason());
  made.keep();
  segment_ = std::move(seg);
  tail_ = Tail{name, end, *size, e.number, true, t.total};
  // The segment stays open (segment_) and the entry's place goes with the
  // pending write, so that marking it later opens and reads nothing.
  pending = Pending{e.number, folder_.path_of(name), at, encoded.size()};
  return {};
}

// Makes the entry at [at, end) of seg last: room made ahead, the segment
// synced, and a new one renamed to its own name and its folder synced. The
// segment's size after it.
Result<std::uint64_t> Journal::put_down(int seg, const Place& place, std::uint64_t at,
                                        std::uint64_t end) {
  const std::string name = place.fresh ? segment_name(place.new_segment) : place.tail.segment;
  const std::uint64_t size = make_room(seg, std::max(end, place.tail.file_size), place.grown);
  if ((place.fresh ? ::fsync(seg) : ::fdatasync(seg)) != 0) {
    Failure why = plain_failure(host_reason("cannot sync"));
    if (!place.fresh) void_or_cut(seg, at);
    return why;
  }
  if (place.fresh && !folder_.rename(name + ".new", name))
    return plain_failure(host_reason("cannot rename"));
  if (place.fresh && !folder_.sync()) {
    Failure why = plain_failure(host_reason("cannot sync the folder"));
    void_or_cut(seg, at);
    return why;
  }
  return size;
}

// The descriptor of the segment name: the one kept for appending, or one
// opened into own with flags.
Result<int> Journal::segment_fd(const std::string& name, UniqueFd& own, int flags) const {
  if (segment_.valid() && tail_.segment == name) return segment_.get();
  if (const Status opened = open_folder(false); !opened) return opened.failure();
  Result<UniqueFd> file = folder_.open_file(name, flags);
  if (!file) return file.failure();
  own = std::move(file.value());
  return own.get();
}

void Journal::mark(const Pending& pending, std::uint8_t state) {
  // Not synced by itself: the next entry's sync puts it down with that
  // entry, and the host within seconds. A mark lost to a crash in between
  // leaves a complete entry reading as torn, never the other way round.
  if (pending.number == 0) return;
  UniqueFd own;
  const Result<int> fd = segment_fd(name_in(pending.segment), own, O_RDWR);
  if (!fd) return;  // dropped by the cap in the meantime
  const std::vector<std::uint8_t> bytes{state};
  // The state is marked before the entry's bytes are let go, so that a
  // reader who finds them free finds the state too.
  [[maybe_unused]] const Status marked = write_range(*fd, pending.at + STATE_OFFSET, bytes);
  lock_entry(*fd, pending.at, pending.length, F_UNLCK);
}

void Journal::complete(const Pending& pending) {
  mark(pending, STATE_COMPLETE);
}

void Journal::void_entry(const Pending& pending) {
  mark(pending, STATE_VOID);
}

bool Journal::change_state(const Located& entry, std::uint8_t set, std::uint8_t clear) {
  UniqueFd own;
  const Result<int> fd = segment_fd(name_in(entry.segment), own, O_RDWR);
  if (!fd) return false;
  std::vector<std::uint8_t> state(1);
  if (!read_at(*fd, entry.at + STATE_OFFSET, state)) return false;
  state[0] = static_cast<std::uint8_t>((state[0] | set) & ~clear);
  return write_range(*fd, entry.at + STATE_OFFSET, state).ok();
}

}  // namespace platform::journal
