#include "platform/journal/journal.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/host/host_errors.hpp"
#include "platform/journal/fnv_hash.hpp"
#include "platform/journal/journal_scan.hpp"
#include "platform/journal/journal_target.hpp"

namespace platform::journal {
namespace {

// A segment holds at most an eighth of the cap (one larger entry gets a
// segment of its own), so the cap drops at most an eighth of the journal
// more than it must.
constexpr std::uint64_t SEGMENTS_PER_CAP = 8;
// A segment grows by a sixteenth of its largest size at a time, at most
// by this much.
constexpr std::uint64_t MAX_GROWTH = 1ULL << 20;
constexpr const char* LOCK_NAME = "lock";

std::string host_reason(const std::string& what) {
  return errno_reason(what, errno);
}

std::string name_in(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// A lock on an entry's bytes, held through fd's open file description.
bool lock_entry(int fd, std::uint64_t at, std::uint64_t length, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(at);
  fl.l_len = static_cast<off_t>(length);
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Whether another open file description holds a lock on the bytes.
bool locked_by_another(int fd, std::uint64_t at, std::uint64_t length) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(at);
  fl.l_len = static_cast<off_t>(length);
  return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

bool settled(std::uint8_t state) {
  return (state & (STATE_COMPLETE | STATE_UNDONE | STATE_VOID)) != 0;
}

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

std::uint64_t get_number(std::span<const std::uint8_t> b) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < 8; ++i) v |= std::uint64_t{b[i]} << (8 * i);
  return v;
}

// Held while a program reads or changes the journal's files.
class LockHeld {
 public:
  explicit LockHeld(int fd) : fd_(fd) {}
  LockHeld(const LockHeld&) = delete;
  LockHeld& operator=(const LockHeld&) = delete;
  ~LockHeld() { ::flock(fd_, LOCK_UN); }

 private:
  int fd_;
};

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

// Where the next entry goes.
struct Journal::Place {
  std::vector<SegmentName> segments;
  Tail tail;
  std::uint64_t next_number = 1;
  bool fresh = false;  // a new segment, numbered new_segment
  std::uint64_t new_segment = 1;
  UniqueFd fd;              // the segment appended to, when not fresh
  std::uint64_t grown = 0;  // the segment's size wanted, with the room made ahead
};

Journal::Journal(Settings settings, std::string program)
    : settings_(std::move(settings)), program_(std::move(program)) {}

bool Journal::fail(const std::string& why) {
  failure_ = "the journal of writes (" + settings_.folder + "): " + why;
  return false;
}

// why is whole: it names the folder, or the variable that named it.
bool Journal::open_folder(bool make, std::string& why) const {
  if (folder_.is_open()) return true;
  if (folder_.open(settings_.folder, make, why)) return true;
  const bool name_it = folder_.untrusted() && !settings_.named_by.empty();
  why = (name_it ? settings_.named_by + "=" + settings_.folder
                 : "the journal of writes (" + settings_.folder + ")") +
        ": " + why;
  return false;
}

bool Journal::take_lock(std::string& why) {
  if (!lock_.valid()) {
    lock_ = folder_.open_file(LOCK_NAME, O_RDWR | O_CREAT, why);
    if (!lock_.valid()) return false;
  }
  while (::flock(lock_.get(), LOCK_EX) != 0) {
    if (errno != EINTR) {
      why = host_reason("cannot lock");
      return false;
    }
    if (stop_check_ != nullptr && stop_check_()) {
      why = "a signal came while the write waited for another program's turn";
      return false;
    }
  }
  return true;
}

bool Journal::begin(int fd, const std::string& path, std::uint64_t offset,
                    std::span<const std::uint8_t> new_bytes, Pending& pending, std::uint64_t range,
                    std::uint64_t undoes) {
  pending = Pending{};
  if (!settings_.on) return true;
  if (!settings_.problem.empty()) {
    failure_ = settings_.problem;
    return false;
  }
  const auto target = describe_target(fd, path);
  if (!target) return true;

  Entry e;
  e.time = static_cast<std::int64_t>(std::time(nullptr));
  e.undoes = undoes;
  e.offset = offset;
  e.range = range == 0 ? new_bytes.size() : range;
  e.new_length = new_bytes.size();
  e.new_hash = hash_bytes(new_bytes);
  e.program = program_;
  e.target = *target;
  const std::int64_t size = target_size(fd);
  if (size < 0) return fail(host_reason("cannot measure " + target->path));
  e.old_size = static_cast<std::uint64_t>(size);
  std::string why;
  if (!read_range(fd, offset, e.range, e.old_bytes, why))
    return fail(why + " (" + target->path + ")");

  const std::uint64_t bytes = ENTRY_HEADER_BYTES + e.program.size() + e.target.path.size() +
                              e.target.identity.medium.size() + e.old_bytes.size();
  if (bytes + SEGMENT_HEADER_BYTES > settings_.cap)
    return fail("an entry of " + std::to_string(bytes) + " bytes does not fit its cap of " +
                std::to_string(settings_.cap) + " bytes (QORV_JOURNAL_MAX)");
  if (!open_folder(true, why)) {
    failure_ = why;
    return false;
  }
  if (!take_lock(why)) return fail(why);
  const LockHeld held(lock_.get());
  Place place;
  if (!find_place(bytes, place, why) || !append(e, place, pending, why)) return fail(why);
  return true;
}

// The next number, the segment and the place for an entry of entry_bytes,
// the cap kept by dropping the oldest segments. Known without reading the
// segment again when no entry was added since this program's last one.
bool Journal::find_place(std::uint64_t entry_bytes, Place& place, std::string& why) {
  std::vector<std::uint8_t> kept(8, 0);
  if (!read_at(lock_.get(), 0, kept)) kept.assign(8, 0);  // a lock file of format 1: empty
  place.next_number = std::max<std::uint64_t>(get_number(kept), 1);
  // The segment must still start with this format's header and hold
  // nothing after this program's last entry.
  std::vector<std::uint8_t> head(SEGMENT_HEADER_BYTES), next(4, 0);
  std::uint32_t version = 0;
  const bool unchanged =
      segment_.valid() && tail_.has_entries && place.next_number == tail_.last_number + 1 &&
      read_at(segment_.get(), 0, head) && check_segment_header(head, &version).empty() &&
      version == FORMAT_VERSION &&
      (tail_.size == tail_.file_size || (read_at(segment_.get(), tail_.size, next) && zeros(next)));
  if (unchanged) {
    place.tail = tail_;
    place.fd = std::move(segment_);
  } else {
    place.segments = folder_.segments();
    if (!find_tail(place.segments, place, why)) return false;
  }
  const std::uint64_t segment_max = std::max<std::uint64_t>(settings_.cap / SEGMENTS_PER_CAP, 1);
  Tail& t = place.tail;
  place.fresh = !place.fd.valid() || (t.has_entries && t.size + entry_bytes > segment_max);
  if (place.fresh) {
    place.fd.reset();
    t = Tail{"", SEGMENT_HEADER_BYTES, 0, t.last_number, false, t.total};
  }
  // Room is made ahead, in zeros, so that most entries overwrite blocks the
  // file already has and their sync writes no file system metadata.
  const std::uint64_t needed = t.size + entry_bytes;
  std::uint64_t grown = t.file_size;
  if (needed > grown) {
    const std::uint64_t growth = std::clamp<std::uint64_t>(segment_max / 16, 1, MAX_GROWTH);
    const std::uint64_t rounded = (needed + growth - 1) / growth * growth;
    grown = std::max(needed, std::min(rounded, segment_max));
  }
  t.total += grown - t.file_size;
  place.grown = grown;
  if (!place.fresh && t.total <= settings_.cap) return true;
  if (unchanged) place.segments = folder_.segments();
  place.new_segment = place.segments.empty() ? 1 : place.segments.back().number + 1;
  while (t.total > settings_.cap && place.segments.size() > (place.fresh ? 0U : 1U)) {
    struct stat st {};
    if (folder_.status(place.segments.front().name, st, why))
      t.total -= std::min(t.total, static_cast<std::uint64_t>(st.st_size));
    if (!folder_.remove(place.segments.front().name))
      return (why = host_reason("cannot drop " + place.segments.front().name)), false;
    place.segments.erase(place.segments.begin());
  }
  return true;
}

// Finds the end of the last segment and the next number, checking that
// every segment is to be trusted. A truncated entry at the end (no entry
// that checks after it) is cut off; its number is not handed out again. A
// segment of an older format is not appended to.
bool Journal::find_tail(const std::vector<SegmentName>& segments, Place& place, std::string& why) {
  Tail& t = place.tail;
  t = Tail{};
  for (const SegmentName& s : segments) {
    struct stat st {};
    if (!folder_.status(s.name, st, why)) return false;
    t.total += static_cast<std::uint64_t>(st.st_size);
  }
  if (segments.empty()) return true;
  const std::string& name = segments.back().name;
  UniqueFd seg = folder_.open_file(name, O_RDWR, why);
  if (!seg.valid()) return false;
  Scan last = scan_segment(seg.get(), false);
  if (!last.problem.empty()) return (why = name + ": " + last.problem), false;
  const bool current = last.version == FORMAT_VERSION;
  if (last.cut_off && current) {
    if (::ftruncate(seg.get(), static_cast<off_t>(last.end)) != 0)
      return (why = host_reason("cannot cut off a truncated entry in " + name)), false;
    t.total -= last.size - last.end;
    last.size = last.end;
  }
  t.segment = name;
  t.size = last.end;
  t.file_size = last.size;
  t.has_entries = !last.entries.empty();
  if (current) place.fd = std::move(seg);
  const auto newest = [](const Scan& scan) {
    return std::max(scan.entries.empty() ? 0 : scan.entries.back().header.number, scan.cut_number);
  };
  t.last_number = newest(last);
  // An empty last segment: the newest number is in an earlier one.
  for (auto s = segments.rbegin() + 1; s != segments.rend() && t.last_number == 0; ++s) {
    std::string ignored;
    const UniqueFd earlier = folder_.open_file(s->name, O_RDONLY, ignored);
    if (earlier.valid()) t.last_number = newest(scan_segment(earlier.get(), false));
  }
  place.next_number = std::max(place.next_number, t.last_number + 1);
  return true;
}

namespace {

// An entry whose bytes were appended but not made to last: marked void, or
// when even that fails, cut off again.
void void_or_cut(int fd, std::uint64_t at) {
  const std::vector<std::uint8_t> state{STATE_VOID};
  std::string ignored;
  if (!write_range(fd, at + STATE_OFFSET, state, ignored)) [[maybe_unused]]
    const int cut = ::ftruncate(fd, static_cast<off_t>(at));
}

std::vector<std::uint8_t> number_bytes(std::uint64_t v) {
  std::vector<std::uint8_t> out(8);
  for (std::size_t i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
  return out;
}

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
    // Whatever part of the entry got there is cut off again.
    if (!place.fresh) [[maybe_unused]]
      const int cut = ::ftruncate(seg.get(), static_cast<off_t>(at));
    return failed(why);
  }
  std::string ignored;
  if (!write_range(lock_.get(), 0, number_bytes(e.number + 1), ignored)) {
    const std::string reason = host_reason("cannot keep the next number");
    if (!place.fresh) [[maybe_unused]]
      const int cut = ::ftruncate(seg.get(), static_cast<off_t>(at));
    return failed(reason);
  }
  const std::uint64_t size = make_room(seg.get(), std::max(end, t.file_size), place.grown);
  if ((place.fresh ? ::fsync(seg.get()) : ::fdatasync(seg.get())) != 0) {
    const std::string reason = host_reason("cannot sync");
    if (!place.fresh) void_or_cut(seg.get(), at);
    return failed(reason);
  }
  if (place.fresh && !folder_.rename(written, name)) return failed(host_reason("cannot rename"));
  if (place.fresh && !folder_.sync()) {
    const std::string reason = host_reason("cannot sync the folder");
    void_or_cut(seg.get(), at);
    return failed(reason);
  }
  made.keep();
  segment_ = std::move(seg);
  tail_ = Tail{name, end, size, e.number, true, t.total};
  pending = Pending{e.number, folder_.path_of(name), at, encoded.size()};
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

Contents Journal::read() const {
  Contents c;
  if (!settings_.on) return c;
  if (!settings_.problem.empty()) {
    c.problem = settings_.problem;
    return c;
  }
  if (!open_folder(false, c.problem)) {
    if (folder_.absent()) c.problem.clear();  // nothing written yet
    return c;
  }
  for (const SegmentName& s : folder_.segments()) {
    UniqueFd own;
    const int fd = segment_fd(s.name, own, O_RDONLY, c.problem);
    if (fd < 0) return c;
    Scan scan = scan_segment(fd, true);
    if (!scan.problem.empty()) {
      c.problem = folder_.path_of(s.name) + ": " + scan.problem;
      return c;
    }
    for (Found& f : scan.entries) {
      const bool busy = !settled(f.header.state) && locked_by_another(fd, f.at, f.header.length);
      c.entries.push_back(
          {std::move(*f.entry), folder_.path_of(s.name), f.at, busy, f.header.length});
    }
    c.damaged += scan.damaged;
    c.damaged_bytes += scan.damaged_bytes;
    if (scan.cut_off) ++c.truncated;
  }
  return c;
}

std::uint64_t Journal::torn_count() const {
  std::string why;
  if (!settings_.on || !settings_.problem.empty() || !open_folder(false, why)) return 0;
  std::uint64_t torn = 0;
  for (const SegmentName& s : folder_.segments()) {
    UniqueFd own;
    const int fd = segment_fd(s.name, own, O_RDONLY, why);
    if (fd < 0) continue;
    const Scan scan = scan_segment(fd, false);
    for (const Found& f : scan.entries) {
      if (settled(f.header.state) || !read_entry(fd, f.at, f.header, scan.version) ||
          locked_by_another(fd, f.at, f.header.length))
        continue;
      // Its writer may have marked it and let it go since the state was read.
      std::vector<std::uint8_t> state(1);
      if (read_at(fd, f.at + STATE_OFFSET, state) && !settled(state[0])) ++torn;
    }
  }
  return torn;
}

bool Journal::in_progress(const Located& entry) const {
  UniqueFd own;
  std::string why;
  const int fd = segment_fd(name_in(entry.segment), own, O_RDONLY, why);
  return fd >= 0 && !settled(entry.entry.state) && locked_by_another(fd, entry.at, entry.length);
}

}  // namespace platform::journal
