// The journal of writes: before a write reaches a host file or a drive, the
// bytes it replaces are appended to the journal and synced; after the write
// and its sync succeed, the entry is marked complete. An entry never marked
// complete is torn: its program died, or its write failed, part-way.
//
// The journal is a folder (see journal_entry.hpp for its files), by default
// $XDG_STATE_HOME/qorv/journal or ~/.local/state/qorv/journal, made with
// mode 0700 and files of mode 0600 when the first write needs it. It keeps
// the newest entries within a size cap: whole segments of the oldest entries
// are dropped to make room. Programs that share the journal take turns by a
// lock on the folder's lock file, which also keeps the number the next entry
// gets (8 bytes), so that no number is handed out twice. A writer holds a
// lock on its entry's bytes (an open file description's record lock) from
// its begin until it is marked complete or void: an entry locked so by
// another program is a write in progress, not a torn one. The journal
// trusts only a folder and files of the effective user that nobody else can
// write, and follows no link (journal_folder.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/result.hpp"
#include "platform/journal/journal_entry.hpp"
#include "platform/journal/journal_folder.hpp"
#include "platform/journal/journal_target.hpp"

namespace platform::journal {

constexpr std::uint64_t DEFAULT_CAP = 256ULL << 20;

struct Settings {
  bool on = false;
  std::string folder;
  std::uint64_t cap = DEFAULT_CAP;
  std::string problem;  // a setting that could not be understood: no write is done
  // The variable that named the folder ("QORV_JOURNAL"), or "" for the
  // default folder; a refusal of the folder names it.
  std::string named_by;
};

// From QORV_JOURNAL (off, or the folder, made absolute), QORV_JOURNAL_MAX
// (bytes, or with a K, M or G suffix), XDG_STATE_HOME (when absolute) and
// HOME; when HOME is another user's (as under sudo), the effective user's
// home from the password database.
Settings settings_from_environment();
// A size such as 4096, 64K, 256M or 1G; nothing when it is not one.
// With units, the letters that may follow the digits, either case, for
// 1024 to the power of their place (K, M, G, T).
std::optional<std::uint64_t> parse_size(std::string_view text, std::string_view units = "KMG");

// An entry written before a write; number 0 when nothing was recorded.
struct Pending {
  std::uint64_t number = 0;
  std::string segment;
  std::uint64_t at = 0;
  std::uint64_t length = 0;  // of the entry
};

// An entry as read back, with where it lies.
struct Located {
  Entry entry;
  std::string segment;
  std::uint64_t at = 0;
  // Neither complete, undone nor void, and its bytes are locked by the
  // program that is writing it now.
  bool in_progress = false;
  std::uint64_t length = 0;  // of the entry's bytes
};

struct Contents {
  std::vector<Located> entries;     // oldest first
  std::uint64_t damaged = 0;        // stretches of bytes that hold no entry that checks
  std::uint64_t damaged_bytes = 0;  // their bytes, stepped over
  std::uint64_t truncated = 0;      // truncated last entries, ignored
  std::string problem;              // a file this program does not understand
};

// The end of the journal: the last segment, its size, the newest number.
struct Tail {
  std::string segment;          // its name in the folder
  std::uint64_t size = 0;       // where the next entry goes
  std::uint64_t file_size = 0;  // with the room made ahead
  std::uint64_t last_number = 0;
  bool has_entries = false;
  std::uint64_t total = 0;  // the bytes of all segments
};

class Journal {
 public:
  Journal() = default;  // off
  Journal(Settings settings, std::string program);

  bool on() const { return settings_.on; }
  const Settings& settings() const { return settings_; }

  // Records the bytes [offset, offset + range) of the target open on fd
  // (opened by path) hold now, before new_bytes are written at offset;
  // range 0 means new_bytes.size(). A failure when the entry could not be
  // written, and then nothing may be written. Nothing is recorded when the
  // journal is off or the target is neither a file nor a block device.
  Status begin(int fd, const std::string& path, std::uint64_t offset,
               std::span<const std::uint8_t> new_bytes, Pending& pending, std::uint64_t range = 0,
               std::uint64_t undoes = 0);
  // The same for a target its caller has measured already (its status and
  // size), which the journal then does not ask the host for again.
  Status begin(const OpenTarget& target, std::uint64_t offset,
               std::span<const std::uint8_t> new_bytes, Pending& pending, std::uint64_t range = 0,
               std::uint64_t undoes = 0);
  // Marks the entry complete: its write and the write's sync succeeded.
  void complete(const Pending& pending);
  // Marks the entry void: its write was refused before any byte of it
  // reached the target.
  void void_entry(const Pending& pending);
  // Sets and clears bits of an entry's state.
  bool change_state(const Located& entry, std::uint8_t set, std::uint8_t clear);

  Contents read() const;
  // Entries that were never completed, undone nor made void, and whose
  // writes are not in progress in another program.
  std::uint64_t torn_count() const;
  // Whether another program is writing the entry now.
  bool in_progress(const Located& entry) const;

  // Why the last write that could not be journaled was refused (the words of
  // the last failed begin), for the notes at exit.
  const std::string& failure() const { return failure_; }

  // Called when a signal interrupts the wait for the journal's lock: true
  // gives the wait up (the write is refused), false waits on; it may also
  // throw, to end the run on an ending signal.
  void set_stop_check(bool (*check)()) { stop_check_ = check; }

 private:
  struct Place;
  Status fail(const std::string& why);
  Status refuse(const Failure& why);
  Status open_folder(bool make) const;
  Status take_lock();
  Status record(Entry& e, Pending& pending);
  Status find_place(std::uint64_t entry_bytes, Place& place);
  bool tail_kept(Place& place) const;
  Status drop_oldest(Place& place, bool known);
  Status find_tail(const std::vector<SegmentName>& segments, Place& place);
  Status append(Entry& e, Place& place, Pending& pending);
  Result<std::uint64_t> put_down(int seg, const Place& place, std::uint64_t at, std::uint64_t end);
  void mark(const Pending& pending, std::uint8_t state);
  Result<int> segment_fd(const std::string& name, UniqueFd& own, int flags) const;

  Settings settings_;
  std::string program_;
  std::string failure_;
  bool (*stop_check_)() = nullptr;
  // Opened at first use and kept: the folder, its lock file, and the
  // segment this program appends to. Each was checked once, when opened (it
  // belongs to the effective user and nobody else can write it; no link was
  // followed), and is not looked at again: a kept descriptor goes on
  // naming the inode that was checked, whatever comes to stand at its name
  // later, so a file put in its place is never read or written through it.
  // Only the user and root can change the checked inode's owner or mode.
  mutable JournalFolder folder_;
  UniqueFd lock_;
  UniqueFd segment_;
  Tail tail_;  // where this program's last entry ended
};

}  // namespace platform::journal
