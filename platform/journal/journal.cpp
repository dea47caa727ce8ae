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
  // A target that cannot be looked at is taken as neither a file nor a
  // device (its status all zeros): nothing is recorded.
  const auto target = measure_target(fd, path);
  return begin(target ? *target : OpenTarget{fd, path, {}, -1}, offset, new_bytes, pending, range,
               undoes);
}

bool Journal::begin(const OpenTarget& target, std::uint64_t offset,
                    std::span<const std::uint8_t> new_bytes, Pending& pending, std::uint64_t range,
                    std::uint64_t undoes) {
  pending = Pending{};
  if (!settings_.on) return true;
  if (!settings_.problem.empty()) {
    failure_ = settings_.problem;
    return false;
  }
  auto described = describe_target(target);
  if (!described) return true;
  Entry e = entry_for(std::move(*described), offset, new_bytes, range, undoes, program_);
  if (target.size < 0) return fail(host_reason("cannot measure " + e.target.path));
  e.old_size = static_cast<std::uint64_t>(target.size);
  std::string why;
  if (!read_range(target.fd, offset, e.range, e.old_size, e.old_bytes, why))
    return fail(why + " (" + e.target.path + ")");
  return record(e, pending);
}

// Appends the entry under the journal's lock, within the cap.
bool Journal::record(Entry& e, Pending& pending) {
  const std::uint64_t bytes = ENTRY_HEADER_BYTES + e.program.size() + e.target.path.size() +
                              e.target.identity.medium.size() + e.old_bytes.size();
  if (bytes + SEGMENT_HEADER_BYTES > settings_.cap)
    return fail("an entry of " + std::to_string(bytes) + " bytes does not fit its cap of " +
                std::to_string(settings_.cap) + " bytes (QORV_JOURNAL_MAX)");
  std::string why;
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

}  // namespace platform::journal
