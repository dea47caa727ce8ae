/*
 * Walks a segment by adding each entry's length to its offset, until it meets zeros, the file's
 * end or bytes after which no entry checks. Where an entry fails, scan_segment tries the offset
 * its header promises through look_at, then has next_entry search for the magic bytes and put each
 * match to look_at. Places are passed as explicit offsets, so no step depends on where an earlier
 * read left off.
 */
#include "platform/journal/journal_scan.hpp"

#include <algorithm>

#include "platform/host/host_errors.hpp"
#include "platform/journal/journal_target.hpp"

namespace platform::journal {
namespace {

// What lies at at: an entry that checks, zeros or the end, or neither.
enum class At { ENTRY, END, NEITHER };

At look_at(int fd, std::uint64_t at, std::uint64_t size, std::uint32_t version,
           std::optional<Found>& found) {
  if (at >= size) return At::END;
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(std::min<std::uint64_t>(entry_header_bytes(version), size - at)));
  if (!read_at(fd, at, bytes)) return At::NEITHER;
  if (zeros(std::span(bytes).first(std::min<std::size_t>(4, bytes.size())))) return At::END;
  const auto h = decode_entry_header(bytes, version);
  // Tested before read_entry, which allocates as many bytes as the header claims.
  if (!h || at + h->length > size) return At::NEITHER;
  auto entry = read_entry(fd, at, *h, version);
  if (!entry) return At::NEITHER;
  found = Found{at, *h, std::move(entry)};
  return At::ENTRY;
}

// The first place after from where an entry that checks starts.
std::optional<Found> next_entry(int fd, std::uint64_t from, std::uint64_t size,
                                std::uint32_t version) {
  constexpr std::size_t CHUNK = 64 * 1024, MAGIC = sizeof ENTRY_MAGIC_BYTES;
  std::vector<std::uint8_t> chunk;
  // Chunks overlap by MAGIC - 1 bytes, so a magic split by one chunk's end is found whole in the
  // next.
  for (std::uint64_t base = from; base + MAGIC <= size; base += CHUNK - (MAGIC - 1)) {
    chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(CHUNK, size - base)));
    if (!read_at(fd, base, chunk)) return std::nullopt;
    for (auto it = chunk.begin();;) {
      it = std::search(it, chunk.end(), std::begin(ENTRY_MAGIC_BYTES), std::end(ENTRY_MAGIC_BYTES));
      if (it == chunk.end()) break;
      std::optional<Found> found;
      const std::uint64_t at = base + static_cast<std::uint64_t>(it - chunk.begin());
      if (look_at(fd, at, size, version, found) == At::ENTRY) return found;
      // The magic can also occur inside an entry's data, so a match that does not check moves the
      // search on by one byte only.
      ++it;
    }
    if (chunk.size() < CHUNK) break;
  }
  return std::nullopt;
}

}  // namespace

bool zeros(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// False on a short read as well as on an error; a short read leaves out shrunk to the bytes that
// were there.
bool read_at(int fd, std::uint64_t at, std::vector<std::uint8_t>& out) {
  return read_exactly(fd, at, out);
}

std::optional<Entry> read_entry(int fd, std::uint64_t at, const EntryHeader& h,
                                std::uint32_t version) {
  std::vector<std::uint8_t> bytes(h.length);
  if (!read_at(fd, at, bytes)) return std::nullopt;
  return decode_entry(bytes, version);
}

Scan scan_segment(int fd, bool check) {
  Scan s;
  const std::int64_t size = target_size(fd);
  std::vector<std::uint8_t> bytes(SEGMENT_HEADER_BYTES);
  if (size < 0 || !read_at(fd, 0, bytes)) {
    s.problem =
        size < 0 ? errno_reason("cannot measure", errno) : "not a journal file of this program";
    return s;
  }
  s.size = static_cast<std::uint64_t>(size);
  s.problem = check_segment_header(bytes, &s.version);
  if (!s.problem.empty()) return s;
  const std::size_t fixed = entry_header_bytes(s.version);
  std::uint64_t at = SEGMENT_HEADER_BYTES;
  while (at < s.size) {
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(fixed, s.size - at)));
    if (!read_at(fd, at, bytes)) break;
    if (zeros(std::span(bytes).first(std::min<std::size_t>(4, bytes.size())))) break;
    const auto h = decode_entry_header(bytes, s.version);
    Found f{at, h.value_or(EntryHeader{}), std::nullopt};
    // With check the entry is decoded within this condition, so one that fails falls through to
    // the damage handling; without it a plausible header is enough.
    if (h && at + h->length <= s.size &&
        (!check || (f.entry = read_entry(fd, at, *h, s.version)))) {
      s.entries.push_back(std::move(f));
      at += h->length;
      continue;
    }
    // Damage: the next entry that checks, right after this one by its
    // length, or anywhere further on.
    std::optional<Found> next;
    // The place the length points to is tried first, because a search from at + 1 could accept a
    // copy of an entry lying inside the damaged one's data.
    if (!h || look_at(fd, at + h->length, s.size, s.version, next) != At::ENTRY)
      next = next_entry(fd, at + 1, s.size, s.version);
    if (!next) {
      // at stays on the first bad byte, so end marks where find_tail cuts the file.
      s.cut_off = true;
      s.cut_number = h ? h->number : 0;
      break;
    }
    ++s.damaged;
    // If the entry at 100 with length 50 fails and one at 150 checks, this adds 50 and the walk
    // resumes at 150.
    s.damaged_bytes += next->at - at;
    at = next->at;
  }
  s.end = at;
  if (!check && !s.entries.empty()) {
    // The last entry, whose bytes may not all have arrived.
    const Found& last = s.entries.back();
    if (!read_entry(fd, last.at, last.header, s.version)) {
      // If entry 7 at 300 does not check, end goes back to 300 and cut_number becomes at least 7,
      // so find_tail cuts there and the next number is 8 or more.
      s.end = last.at;
      s.cut_off = true;
      s.cut_number = std::max(s.cut_number, last.header.number);
      s.entries.pop_back();
    }
  }
  return s;
}

}  // namespace platform::journal
