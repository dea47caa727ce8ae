// Finding where the next entry goes: the next number, the last segment and
// its end, room made ahead, and the cap kept by dropping the oldest
// segments.
#include "platform/journal/journal_place.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/journal/journal_private.hpp"
#include "platform/journal/journal_scan.hpp"

namespace platform::journal {
namespace {

// A segment holds at most an eighth of the cap (one larger entry gets a
// segment of its own), so the cap drops at most an eighth of the journal
// more than it must.
constexpr std::uint64_t SEGMENTS_PER_CAP = 8;
// A segment grows by a sixteenth of its largest size at a time, at most
// by this much.
constexpr std::uint64_t MAX_GROWTH = 1ULL << 20;

// The segment's size wanted for an entry ending at needed: room is made
// ahead, in zeros, so that most entries overwrite blocks the file already
// has and their sync writes no file system metadata.
std::uint64_t grown_size(std::uint64_t needed, std::uint64_t file_size, std::uint64_t segment_max) {
  if (needed <= file_size) return file_size;
  const std::uint64_t growth = std::clamp<std::uint64_t>(segment_max / 16, 1, MAX_GROWTH);
  const std::uint64_t rounded = (needed + growth - 1) / growth * growth;
  return std::max(needed, std::min(rounded, segment_max));
}

}  // namespace

// Whether the segment this program appended to last is still the end of
// the journal, as it left it: no number was handed out since (every append
// hands one out, and only an append drops or cuts a segment), the segment
// still starts with this format's header and holds nothing after this
// program's last entry. The kept descriptor is read; nothing is measured.
bool Journal::tail_kept(Place& place) const {
  if (!segment_.valid() || !tail_.has_entries || place.next_number != tail_.last_number + 1)
    return false;
  std::vector<std::uint8_t> head(SEGMENT_HEADER_BYTES), next(4, 0);
  std::uint32_t version = 0;
  return read_at(segment_.get(), 0, head) && check_segment_header(head, &version).empty() &&
         version == FORMAT_VERSION &&
         (tail_.size == tail_.file_size ||
          (read_at(segment_.get(), tail_.size, next) && zeros(next)));
}

// The next number, the segment and the place for an entry of entry_bytes,
// the cap kept by dropping the oldest segments. Known without reading the
// segment again when no entry was added since this program's last one.
Status Journal::find_place(std::uint64_t entry_bytes, Place& place) {
  std::vector<std::uint8_t> kept(8, 0);
  if (!read_at(lock_.get(), 0, kept)) kept.assign(8, 0);  // a lock file of format 1: empty
  place.next_number = std::max<std::uint64_t>(get_number(kept), 1);
  const bool unchanged = tail_kept(place);
  if (unchanged) {
    place.tail = tail_;
    place.fd = std::move(segment_);
  } else {
    place.segments = folder_.segments();
    if (Status found = find_tail(place.segments, place); !found) return found;
  }
  const std::uint64_t segment_max = std::max<std::uint64_t>(settings_.cap / SEGMENTS_PER_CAP, 1);
  Tail& t = place.tail;
  place.fresh = !place.fd.valid() || (t.has_entries && t.size + entry_bytes > segment_max);
  if (place.fresh) {
    place.fd.reset();
    t = Tail{"", SEGMENT_HEADER_BYTES, 0, t.last_number, false, t.total};
  }
  place.grown = grown_size(t.size + entry_bytes, t.file_size, segment_max);
  t.total += place.grown - t.file_size;
  if (!place.fresh && t.total <= settings_.cap) return {};
  return drop_oldest(place, !unchanged);
}

// Numbers the new segment and drops the oldest segments until the journal
// fits its cap, keeping the one appended to; known says whether the
// segments were listed already.
Status Journal::drop_oldest(Place& place, bool known) {
  if (!known) place.segments = folder_.segments();
  place.new_segment = place.segments.empty() ? 1 : place.segments.back().number + 1;
  Tail& t = place.tail;
  while (t.total > settings_.cap && place.segments.size() > (place.fresh ? 0U : 1U)) {
    if (const Result<struct stat> st = folder_.status(place.segments.front().name))
      t.total -= std::min(t.total, static_cast<std::uint64_t>(st->st_size));
    if (!folder_.remove(place.segments.front().name))
      return plain_failure(host_reason("cannot drop " + place.segments.front().name));
    place.segments.erase(place.segments.begin());
  }
  return {};
}

// Finds the end of the last segment and the next number, checking that
// every segment is to be trusted. A truncated entry at the end (no entry
// that checks after it) is cut off; its number is not handed out again. A
// segment of an older format is not appended to.
Status Journal::find_tail(const std::vector<SegmentName>& segments, Place& place) {
  Tail& t = place.tail;
  t = Tail{};
  for (const SegmentName& s : segments) {
    const Result<struct stat> st = folder_.status(s.name);
    if (!st) return st.failure();
    t.total += static_cast<std::uint64_t>(st->st_size);
  }
  if (segments.empty()) return {};
  const std::string& name = segments.back().name;
  Result<UniqueFd> opened = folder_.open_file(name, O_RDWR);
  if (!opened) return opened.failure();
  UniqueFd seg = std::move(opened.value());
  Scan last = scan_segment(seg.get(), false);
  if (!last.problem.empty()) return plain_failure(name + ": " + last.problem);
  const bool current = last.version == FORMAT_VERSION;
  if (last.cut_off && current) {
    if (::ftruncate(seg.get(), static_cast<off_t>(last.end)) != 0)
      return plain_failure(host_reason("cannot cut off a truncated entry in " + name));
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
    const Result<UniqueFd> earlier = folder_.open_file(s->name, O_RDONLY);
    if (earlier) t.last_number = newest(scan_segment(earlier->get(), false));
  }
  place.next_number = std::max(place.next_number, t.last_number + 1);
  return {};
}

}  // namespace platform::journal
