// Reading the journal back: its entries, the torn ones, and whether an
// entry's write is in progress in another program.
#include <fcntl.h>

#include "platform/journal/journal.hpp"
#include "platform/journal/journal_private.hpp"
#include "platform/journal/journal_scan.hpp"

namespace platform::journal {

// Scans the segments oldest first with every entry checked. A segment that cannot be opened or
// scanned ends the reading with problem set, and the entries gathered from earlier segments stay
// in the result.
Contents Journal::read() const {
  Contents c;
  if (!settings_.on) return c;
  if (!settings_.problem.empty()) {
    c.problem = settings_.problem;
    return c;
  }
  if (const Status opened = open_folder(false); !opened) {
    if (!folder_.absent()) c.problem = opened.reason();  // absent: nothing written yet
    return c;
  }
  for (const SegmentName& s : folder_.segments()) {
    UniqueFd own;
    const Result<int> segment = segment_fd(s.name, own, O_RDONLY);
    if (!segment) {
      c.problem = segment.reason();
      return c;
    }
    const int fd = *segment;
    Scan scan = scan_segment(fd, true);
    if (!scan.problem.empty()) {
      c.problem = folder_.path_of(s.name) + ": " + scan.problem;
      return c;
    }
    for (Found& f : scan.entries) {
      // Only an unsettled entry costs a lock query, since a settled state already answers.
      const bool busy = !settled(f.header.state) && locked_by_another(fd, f.at, f.header.length);
      // The entry can be dereferenced because a checking scan keeps only entries it has decoded.
      c.entries.push_back(
          {std::move(*f.entry), folder_.path_of(s.name), f.at, busy, f.header.length});
    }
    c.damaged += scan.damaged;
    c.damaged_bytes += scan.damaged_bytes;
    if (scan.cut_off) ++c.truncated;
  }
  return c;
}

// Counts by a scan of headers, then reads in full only the entries whose state is unsettled. A
// segment that cannot be opened adds nothing, and 0 also stands for a journal that is off or
// cannot be opened.
std::uint64_t Journal::torn_count() const {
  if (!settings_.on || !settings_.problem.empty() || !open_folder(false)) return 0;
  std::uint64_t torn = 0;
  for (const SegmentName& s : folder_.segments()) {
    UniqueFd own;
    const Result<int> segment = segment_fd(s.name, own, O_RDONLY);
    if (!segment) continue;
    const int fd = *segment;
    const Scan scan = scan_segment(fd, false);
    for (const Found& f : scan.entries) {
      // The lock is asked about before the state is read again. If the writer marks its entry
      // complete and unlocks just after the scan, the lock looks free, but the second read finds
      // the mark and the entry is not counted.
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
  const Result<int> fd = segment_fd(name_in(entry.segment), own, O_RDONLY);
  // The state is the one entry was read with, while the lock is asked about now; a segment that
  // cannot be opened answers false.
  return fd && !settled(entry.entry.state) && locked_by_another(*fd, entry.at, entry.length);
}

}  // namespace platform::journal
