// Beginning an entry: the target described and its old bytes read, then the
// entry recorded under the journal's lock.
#include "platform/journal/journal.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <ctime>

#include "platform/host/host_errors.hpp"
#include "platform/journal/fnv_hash.hpp"
#include "platform/journal/journal_place.hpp"
#include "platform/journal/journal_private.hpp"

namespace platform::journal {
namespace {

constexpr const char* LOCK_NAME = "lock";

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

// The entry of a write of new_bytes at offset over range bytes of target.
Entry entry_for(Target target, std::uint64_t offset, std::span<const std::uint8_t> new_bytes,
                std::uint64_t range, std::uint64_t undoes, const std::string& program) {
  Entry e;
  e.time = static_cast<std::int64_t>(std::time(nullptr));
  e.undoes = undoes;
  e.offset = offset;
  e.range = range == 0 ? new_bytes.size() : range;
  e.new_length = new_bytes.size();
  e.new_hash = hash_bytes(new_bytes);
  e.program = program;
  e.target = std::move(target);
  return e;
}

}  // namespace

Journal::Journal(Settings settings, std::string program)
    : settings_(std::move(settings)), program_(std::move(program)) {}

Status Journal::fail(const std::string& why) {
  return refuse(plain_failure("the journal of writes (" + settings_.folder + "): " + why));
}

// Kept as the last refusal's words, and given back.
Status Journal::refuse(const Failure& why) {
  failure_ = why.reason;
  return plain_failure(failure_);
}

// A failure's words are whole: they name the folder, or the variable that
// named it.
Status Journal::open_folder(bool make) const {
  if (folder_.is_open()) return {};
  const Status opened = folder_.open(settings_.folder, make);
  if (opened) return {};
  const bool name_it = folder_.untrusted() && !settings_.named_by.empty();
  return plain_failure((name_it ? settings_.named_by + "=" + settings_.folder
                                : "the journal of writes (" + settings_.folder + ")") +
                       ": " + opened.reason());
}

Status Journal::take_lock() {
  if (!lock_.valid()) {
    Result<UniqueFd> lock = folder_.open_file(LOCK_NAME, O_RDWR | O_CREAT);
    if (!lock) return lock.failure();
    lock_ = std::move(lock.value());
  }
  while (::flock(lock_.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return plain_failure(host_reason("cannot lock"));
    if (stop_check_ != nullptr && stop_check_())
      return plain_failure("a signal came while the write waited for another program's turn");
  }
  return {};
}

Status Journal::begin(int fd, const std::string& path, std::uint64_t offset,
                      std::span<const std::uint8_t> new_bytes, Pending& pending,
                      std::uint64_t range, std::uint64_t undoes) {
  pending = Pending{};
  if (!settings_.on) return {};
  // A target that cannot be looked at is taken as neither a file nor a
  // device (its status all zeros): nothing is recorded.
  const auto target = measure_target(fd, path);
  return begin(target ? *target : OpenTarget{fd, path, {}, -1}, offset, new_bytes, pending, range,
               undoes);
}

Status Journal::begin(const OpenTarget& target, std::uint64_t offset,
                      std::span<const std::uint8_t> new_bytes, Pending& pending,
                      std::uint64_t range, std::uint64_t undoes) {
  pending = Pending{};
  if (!settings_.on) return {};
  if (!settings_.problem.empty()) return refuse(plain_failure(settings_.problem));
  auto described = describe_target(target);
  if (!described) return {};
  Entry e = entry_for(std::move(*described), offset, new_bytes, range, undoes, program_);
  if (target.size < 0) return fail(host_reason("cannot measure " + e.target.path));
  e.old_size = static_cast<std::uint64_t>(target.size);
  Result<std::vector<std::uint8_t>> old = read_range(target.fd, offset, e.range, e.old_size);
  if (!old) return fail(old.reason() + " (" + e.target.path + ")");
  e.old_bytes = std::move(old.value());
  return record(e, pending);
}

// Appends the entry under the journal's lock, within the cap.
Status Journal::record(Entry& e, Pending& pending) {
  const std::uint64_t bytes = ENTRY_HEADER_BYTES + e.program.size() + e.target.path.size() +
                              e.target.identity.medium.size() + e.old_bytes.size();
  if (bytes + SEGMENT_HEADER_BYTES > settings_.cap)
    return fail("an entry of " + std::to_string(bytes) + " bytes does not fit its cap of " +
                std::to_string(settings_.cap) + " bytes (QORV_JOURNAL_MAX)");
  if (const Status opened = open_folder(true); !opened) return refuse(opened.failure());
  if (const Status locked = take_lock(); !locked) return fail(locked.reason());
  const LockHeld held(lock_.get());
  Place place;
  Status placed = find_place(bytes, place);
  if (placed) placed = append(e, place, pending);
  if (!placed) return fail(placed.reason());
  return {};
}

}  // namespace platform::journal
