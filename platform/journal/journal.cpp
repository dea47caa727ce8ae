#include "platform/journal/journal.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/journal/fnv_hash.hpp"
#include "platform/journal/journal_target.hpp"
#include "platform/journal/unique_fd.hpp"

namespace platform::journal {
namespace {

using Fd = UniqueFd;

// A segment holds at most an eighth of the cap (one larger entry gets a
// segment of its own), so the cap drops at most an eighth of the journal
// more than it must.
constexpr std::uint64_t SEGMENTS_PER_CAP = 8;
// A segment grows by a sixteenth of its largest size at a time, at most
// by this much.
constexpr std::uint64_t MAX_GROWTH = 1ULL << 20;

std::string host_reason(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Makes the folder and any missing parents, each of mode 0700; a folder
// that is there already costs one stat.
bool make_folder(const std::string& folder, std::string& why) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      why = host_reason("cannot make " + part);
      return false;
    }
  }
  st = {};
  errno = 0;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (errno == 0 || S_ISREG(st.st_mode)) errno = ENOTDIR;
    why = host_reason(folder);
    return false;
  }
  return true;
}

bool sync_folder(const std::string& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return dir.valid() && ::fsync(dir.get()) == 0;
}

// Held while a program reads or changes the journal's files.
class Lock {
 public:
  explicit Lock(const std::string& folder)
      : fd_(::open((folder + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_.valid()) {
      while (::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  bool held() const { return fd_.valid(); }

 private:
  Fd fd_;
};

struct Segment {
  std::uint64_t number = 0;
  std::string path;
};

std::string segment_path(const std::string& folder, std::uint64_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "/%08llu.qj", static_cast<unsigned long long>(number));
  return folder + name;
}

// The segment files, oldest first.
std::vector<Segment> list_segments(const std::string& folder) {
  std::vector<Segment> out;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return out;
  while (const dirent* d = ::readdir(dir.get())) {
    const std::string name = d->d_name;
    if (name.size() != 11 || name.substr(8) != ".qj" ||
        !std::all_of(name.begin(), name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    out.push_back({std::stoull(name.substr(0, 8)), folder + "/" + name});
  }
  std::sort(out.begin(), out.end(),
            [](const Segment& a, const Segment& b) { return a.number < b.number; });
  return out;
}

struct Scan {
  std::vector<std::pair<std::uint64_t, EntryHeader>> entries;  // where, and the header
  std::uint64_t end = 0;                                       // after the last whole entry
  std::uint64_t size = 0;                                      // of the file
  bool cut_off = false;  // a truncated entry follows `end`, not zeros
  std::string problem;
};

bool zeros(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

bool read_at(int fd, std::uint64_t at, std::vector<std::uint8_t>& out) {
  std::string ignored;
  const std::size_t wanted = out.size();
  return read_range(fd, at, wanted, out, ignored) && out.size() == wanted;
}

// The entries of a segment by their headers. They end at zeros (room made
// ahead for entries to come) or at the file's end; anything else there is a
// truncated entry: the journal was cut off while it was written.
Scan scan_segment(int fd) {
  Scan s;
  const std::int64_t size = target_size(fd);
  if (size < 0) {
    s.problem = host_reason("cannot measure");
    return s;
  }
  s.size = static_cast<std::uint64_t>(size);
  std::vector<std::uint8_t> head(SEGMENT_HEADER_BYTES);
  if (!read_at(fd, 0, head)) {
    s.problem = "not a journal file of this program";
    return s;
  }
  s.problem = check_segment_header(head);
  if (!s.problem.empty()) return s;
  std::uint64_t at = SEGMENT_HEADER_BYTES;
  std::vector<std::uint8_t> bytes;
  while (at < s.size) {
    bytes.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(ENTRY_HEADER_BYTES, s.size - at)));
    if (!read_at(fd, at, bytes)) {
      s.cut_off = true;
      break;
    }
    if (zeros(std::span(bytes).first(std::min<std::size_t>(4, bytes.size())))) break;
    const auto h = decode_entry_header(bytes);
    if (!h || at + h->length > s.size) {
      s.cut_off = true;
      break;
    }
    s.entries.emplace_back(at, *h);
    at += h->length;
  }
  s.end = at;
  return s;
}

// Fills [from, to) of fd with zeros.
bool write_zeros(int fd, std::uint64_t from, std::uint64_t to, std::string& why) {
  static const std::vector<std::uint8_t> block(64 * 1024, 0);
  for (std::uint64_t at = from; at < to;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), to - at));
    if (!write_range(fd, at, std::span(block).first(n), why)) return false;
    at += n;
  }
  return true;
}

std::optional<Entry> read_entry(int fd, std::uint64_t at, const EntryHeader& h) {
  std::vector<std::uint8_t> bytes(h.length);
  if (!read_at(fd, at, bytes)) return std::nullopt;
  return decode_entry(bytes);
}

// Whether the segment still ends where this program's last entry ended:
// its header is this format's and no entry follows that one. Its size goes
// to t.file_size.
bool ends_where_left(Tail& t) {
  Fd seg(::open(t.segment.c_str(), O_RDONLY | O_CLOEXEC));
  if (!seg.valid()) return false;
  const std::int64_t size = target_size(seg.get());
  std::vector<std::uint8_t> head(SEGMENT_HEADER_BYTES), next(4);
  if (size < 0 || static_cast<std::uint64_t>(size) < t.size || !read_at(seg.get(), 0, head) ||
      !check_segment_header(head).empty())
    return false;
  t.file_size = static_cast<std::uint64_t>(size);
  if (t.size == t.file_size) return true;
  next.resize(static_cast<std::size_t>(std::min<std::uint64_t>(4, t.file_size - t.size)));
  return read_at(seg.get(), t.size, next) && zeros(next);
}

// Finds the end of the last segment, cutting off a truncated entry there
// (total drops by its bytes), and the newest entry's number.
bool find_tail(const std::vector<Segment>& segments, Tail& tail, std::uint64_t& total,
               std::string& why) {
  const std::string& path = segments.back().path;
  Fd seg(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!seg.valid()) {
    why = host_reason("cannot open " + path);
    return false;
  }
  Scan last = scan_segment(seg.get());
  if (!last.problem.empty()) {
    why = path + ": " + last.problem;
    return false;
  }
  if (!last.entries.empty() &&
      !read_entry(seg.get(), last.entries.back().first, last.entries.back().second)) {
    last.end = last.entries.back().first;
    last.entries.pop_back();
    last.cut_off = true;
  }
  if (last.cut_off) {
    if (::ftruncate(seg.get(), static_cast<off_t>(last.end)) != 0) {
      why = host_reason("cannot cut off a truncated entry in " + path);
      return false;
    }
    total -= last.size - last.end;
    last.size = last.end;
  }
  tail = Tail{path, last.end, last.size, 0, !last.entries.empty()};
  if (tail.has_entries) {
    tail.last_number = last.entries.back().second.number;
    return true;
  }
  // An empty last segment: the newest number is in an earlier one.
  for (auto s = segments.rbegin() + 1; s != segments.rend(); ++s) {
    Fd earlier(::open(s->path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!earlier.valid()) continue;
    const Scan scan = scan_segment(earlier.get());
    if (scan.entries.empty()) continue;
    tail.last_number = scan.entries.back().second.number;
    break;
  }
  return true;
}

}  // namespace

std::optional<std::uint64_t> parse_size(const std::string& text) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0) return std::nullopt;
  const std::string suffix = end;
  int shift = 0;
  if (suffix == "K" || suffix == "k")
    shift = 10;
  else if (suffix == "M" || suffix == "m")
    shift = 20;
  else if (suffix == "G" || suffix == "g")
    shift = 30;
  else if (!suffix.empty())
    return std::nullopt;
  if (v > (~0ULL >> shift)) return std::nullopt;
  return std::uint64_t{v} << shift;
}

Settings settings_from_environment() {
  Settings s;
  const auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v == nullptr ? "" : v;
  };
  const std::string where = env("QORV_JOURNAL");
  if (where == "off") return s;
  s.on = true;
  if (!where.empty()) {
    s.folder = where;
  } else if (const std::string state = env("XDG_STATE_HOME"); !state.empty() && state[0] == '/') {
    s.folder = state + "/qorv/journal";
  } else if (const std::string home = env("HOME"); !home.empty()) {
    s.folder = home + "/.local/state/qorv/journal";
  } else {
    s.problem = "no folder for the journal of writes: set HOME, XDG_STATE_HOME or QORV_JOURNAL";
  }
  if (const std::string max = env("QORV_JOURNAL_MAX"); !max.empty()) {
    if (const auto cap = parse_size(max))
      s.cap = *cap;
    else
      s.problem = "QORV_JOURNAL_MAX=" + max + " is not a size (such as 64M or 1G)";
  }
  return s;
}

Journal::Journal(Settings settings, std::string program)
    : settings_(std::move(settings)), program_(std::move(program)) {}

bool Journal::fail(const std::string& why) {
  failure_ = "the journal of writes (" + settings_.folder + "): " + why;
  return false;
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

  const std::uint64_t bytes =
      ENTRY_HEADER_BYTES + e.program.size() + e.target.path.size() + e.old_bytes.size();
  if (bytes + SEGMENT_HEADER_BYTES > settings_.cap)
    return fail("an entry of " + std::to_string(bytes) + " bytes does not fit its cap of " +
                std::to_string(settings_.cap) + " bytes (QORV_JOURNAL_MAX)");
  if (!make_folder(settings_.folder, why)) return fail(why);
  const Lock lock(settings_.folder);
  if (!lock.held()) return fail(host_reason("cannot lock"));

  std::vector<Segment> segments = list_segments(settings_.folder);
  std::uint64_t total = 0;
  for (const Segment& s : segments) {
    struct stat st {};
    if (::stat(s.path.c_str(), &st) == 0) total += static_cast<std::uint64_t>(st.st_size);
  }
  // Where the next entry goes and its number; known without reading the
  // segment again when nothing was added since this program's last entry.
  Tail tail;
  if (!segments.empty()) {
    const bool unchanged = tail_.segment == segments.back().path && ends_where_left(tail_);
    if (unchanged)
      tail = tail_;
    else if (!find_tail(segments, tail, total, why))
      return fail(why);
  }
  e.number = tail.last_number + 1;

  const std::vector<std::uint8_t> encoded = encode_entry(e);
  const std::uint64_t segment_max = std::max<std::uint64_t>(settings_.cap / SEGMENTS_PER_CAP, 1);
  const bool fresh =
      segments.empty() || (tail.has_entries && tail.size + encoded.size() > segment_max);
  if (fresh) {
    const std::uint64_t n = segments.empty() ? 1 : segments.back().number + 1;
    segments.push_back({n, segment_path(settings_.folder, n)});
    tail = Tail{segments.back().path, SEGMENT_HEADER_BYTES, 0, tail.last_number, false};
  }
  // Room is made ahead, in zeros, so that most entries overwrite blocks the
  // file already has and their sync writes no file system metadata.
  const std::uint64_t at = tail.size, needed = at + encoded.size();
  std::uint64_t grown = tail.file_size;
  if (needed > grown) {
    const std::uint64_t growth = std::clamp<std::uint64_t>(segment_max / 16, 1, MAX_GROWTH);
    const std::uint64_t rounded = (needed + growth - 1) / growth * growth;
    grown = std::max(needed, std::min(rounded, segment_max));
  }
  total += grown - tail.file_size;
  while (total > settings_.cap && segments.size() > 1) {
    struct stat st {};
    if (::stat(segments.front().path.c_str(), &st) == 0)
      total -= static_cast<std::uint64_t>(st.st_size);
    if (::unlink(segments.front().path.c_str()) != 0 && errno != ENOENT)
      return fail(host_reason("cannot drop " + segments.front().path));
    segments.erase(segments.begin());
  }

  // A new segment is written whole under another name and then renamed, so
  // that a segment file always starts with its header.
  const std::string& path_of_segment = segments.back().path;
  const std::string written = fresh ? path_of_segment + ".new" : path_of_segment;
  Fd seg(::open(written.c_str(), O_RDWR | O_CLOEXEC | (fresh ? O_CREAT | O_TRUNC : 0), 0600));
  if (!seg.valid()) return fail(host_reason("cannot open " + written));
  if (fresh && !write_range(seg.get(), 0, encode_segment_header(), why))
    return fail(why + " (" + written + ")");
  // Whatever part of the entry got there reads as a truncated entry.
  if (!write_range(seg.get(), at, encoded, why) ||
      !write_zeros(seg.get(), std::max(needed, tail.file_size), grown, why))
    return fail(why + " (" + written + ")");
  if ((fresh ? ::fsync(seg.get()) : ::fdatasync(seg.get())) != 0)
    return fail(host_reason("cannot sync " + written));
  if (fresh) {
    if (::rename(written.c_str(), path_of_segment.c_str()) != 0)
      return fail(host_reason("cannot rename " + written));
    if (!sync_folder(settings_.folder)) return fail(host_reason("cannot sync the folder"));
  }
  pending = Pending{e.number, path_of_segment, at};
  tail_ = Tail{path_of_segment, needed, grown, e.number, true};
  return true;
}

void Journal::complete(const Pending& pending) {
  if (pending.number == 0) return;
  Located l;
  l.segment = pending.segment;
  l.at = pending.at;
  change_state(l, STATE_COMPLETE, 0);
}

void Journal::void_entry(const Pending& pending) {
  if (pending.number == 0) return;
  Located l;
  l.segment = pending.segment;
  l.at = pending.at;
  change_state(l, STATE_VOID, 0);
}

bool Journal::change_state(const Located& entry, std::uint8_t set, std::uint8_t clear) {
  // Not synced by itself: the next entry's sync puts it down with that
  // entry, and the host within seconds. A mark lost to a crash in between
  // leaves a complete entry reading as torn, never the other way round.
  Fd seg(::open(entry.segment.c_str(), O_RDWR | O_CLOEXEC));
  if (!seg.valid()) return false;  // dropped by the cap in the meantime
  std::vector<std::uint8_t> state(1);
  std::string why;
  if (!read_at(seg.get(), entry.at + STATE_OFFSET, state)) return false;
  state[0] = static_cast<std::uint8_t>((state[0] | set) & ~clear);
  return write_range(seg.get(), entry.at + STATE_OFFSET, state, why);
}

Contents Journal::read() const {
  Contents c;
  if (!settings_.on) return c;
  if (!settings_.problem.empty()) {
    c.problem = settings_.problem;
    return c;
  }
  for (const Segment& s : list_segments(settings_.folder)) {
    Fd seg(::open(s.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!seg.valid()) {
      c.problem = host_reason(s.path);
      return c;
    }
    const Scan scan = scan_segment(seg.get());
    if (!scan.problem.empty()) {
      c.problem = s.path + ": " + scan.problem;
      return c;
    }
    for (std::size_t i = 0; i < scan.entries.size(); ++i) {
      const auto& [at, header] = scan.entries[i];
      auto entry = read_entry(seg.get(), at, header);
      if (entry) {
        c.entries.push_back({std::move(*entry), s.path, at});
      } else if (i + 1 == scan.entries.size() && !scan.cut_off) {
        ++c.truncated;  // its header arrived, not all of its bytes
      } else {
        ++c.damaged;
      }
    }
    if (scan.cut_off) ++c.truncated;
  }
  return c;
}

std::uint64_t Journal::torn_count() const {
  if (!settings_.on || !settings_.problem.empty()) return 0;
  std::uint64_t torn = 0;
  for (const Segment& s : list_segments(settings_.folder)) {
    Fd seg(::open(s.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!seg.valid()) continue;
    for (const auto& [at, header] : scan_segment(seg.get()).entries) {
      if ((header.state & (STATE_COMPLETE | STATE_UNDONE)) == 0 &&
          read_entry(seg.get(), at, header))
        ++torn;
    }
  }
  return torn;
}

}  // namespace platform::journal
