// Folder listings kept between look-ups, checked against the folder's
// identity and timestamps before each use.
#include "platform/folder_memory.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "platform/dos_path.hpp"

namespace platform {
namespace {

constexpr std::int64_t NANOSECONDS_PER_SECOND = 1'000'000'000;

std::int64_t nanoseconds(const timespec& t) {
  return std::int64_t{t.tv_sec} * NANOSECONDS_PER_SECOND + t.tv_nsec;
}

}  // namespace

std::optional<FolderStamp> HostFolderSource::stamp(const std::string& dir) const {
  struct stat st {};
  if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return std::nullopt;
  return FolderStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     nanoseconds(st.st_ctim), nanoseconds(st.st_mtim)};
}

bool HostFolderSource::list(const std::string& dir,
                            const std::function<void(std::string_view)>& visit) const {
  const std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()),
                                              ::closedir);
  if (!d) return false;
  while (const dirent* e = ::readdir(d.get())) {
    // The view points into the directory stream's own entry, which the next readdir may overwrite,
    // so visit must copy what it keeps.
    const std::string_view n = e->d_name;
    if (n != "." && n != "..") visit(n);
  }
  return true;
}

bool HostFolderSource::has_entry(const std::string& dir, const std::string& entry) const {
  struct stat st {};
  // A symbolic link counts as an entry even when its target is gone, just as readdir lists it.
  return ::fstatat(AT_FDCWD, (dir.empty() ? entry : dir + "/" + entry).c_str(), &st,
                   AT_SYMLINK_NOFOLLOW) == 0;
}

std::int64_t HostFolderSource::now_ns() const {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return nanoseconds(t);
}

FolderMemory::FolderMemory(const FolderSource& source, std::size_t max_folders,
                           std::size_t max_bytes)
    : source_(source), max_folders_(max_folders), max_bytes_(max_bytes) {}

// Answers from the kept listing when the folder's stamp still matches it, and otherwise reads the
// folder. A remembered listing that gives no match is not taken as proof of absence: the folder is
// read again.
std::optional<std::string> FolderMemory::find(const std::string& dir, std::string_view name) {
  auto it = listings_.begin();
  while (it != listings_.end() && it->dir != dir) ++it;
  // The stamp is taken before any reading, so a change made while the folder is being read shows
  // up as a different stamp at a later look-up.
  const std::optional<FolderStamp> stamp = source_.stamp(dir);
  if (!stamp) {
    if (it != listings_.end()) forget(it);
    return std::nullopt;
  }
  if (it != listings_.end() && it->settled && it->stamp == *stamp) {
    // The listing used last goes to the front, which leaves the least recently used at the back
    // for keep to drop. splice keeps the iterator valid.
    listings_.splice(listings_.begin(), listings_, it);
    if (std::optional<std::string> found = remembered(*it, name)) return found;
  }
  if (it != listings_.end()) forget(it);
  return read_again(dir, *stamp, name);
}

// The entry the listing has for name, when it is still there by that name.
std::optional<std::string> FolderMemory::remembered(Listing& listing, std::string_view name) const {
  const std::optional<std::string_view> entry = listing.names.find(name);
  if (!entry || !same_name_ignoring_case(*entry, name)) return std::nullopt;
  std::string found(*entry);
  if (!source_.has_entry(listing.dir, found)) return std::nullopt;
  return found;
}

// Reads dir, answers from what it holds now, and keeps the listing when it
// fits. Once the listing is over the byte cap it stops growing, and the
// rest of the folder is only searched for name.
std::optional<std::string> FolderMemory::read_again(const std::string& dir,
                                                    const FolderStamp& stamp,
                                                    std::string_view name) {
  Listing listing{dir, stamp, false, {}, 0};
  const std::int64_t changed = std::max(stamp.change_ns, stamp.modify_ns);
  // Timestamps advance in steps, so a folder changed just before it was read could change again
  // under the same stamp. Such a listing answers this look-up only, and the next one reads again.
  // A change time ahead of the clock gives a negative age, which is also unsettled.
  listing.settled = source_.now_ns() - changed >= TICK_NS;
  bool full = false;
  std::optional<std::string> later;  // the first match after the cap
  const bool read = source_.list(dir, [&](std::string_view entry) {
    if (!full) {
      listing.names.add(entry);
      // The entry that passes the cap is already in the set, so the search by hand starts with the
      // one after it.
      full = listing.names.bytes() > max_bytes_;
    } else if (!later && same_name_ignoring_case(entry, name)) {
      later = std::string(entry);
    }
  });
  if (!read) return std::nullopt;
  const std::optional<std::string_view> first = listing.names.find(name);
  // A match in the set came before the cap and so before later in directory order, which is why it
  // wins.
  std::optional<std::string> found = first ? std::string(*first) : later;
  listing.bytes = listing.names.bytes() + listing.dir.size();
  if (!full) keep(std::move(listing));
  return found;
}

void FolderMemory::forget(std::list<Listing>::iterator it) {
  // The size is subtracted first because erase ends the iterator's life.
  bytes_ -= it->bytes;
  listings_.erase(it);
}

// The newcomer is counted and put in front before older listings are dropped from the back, so it
// is the last to go if the limits still do not hold.
void FolderMemory::keep(Listing&& listing) {
  bytes_ += listing.bytes;
  listings_.push_front(std::move(listing));
  while (listings_.size() > max_folders_ || bytes_ > max_bytes_) forget(std::prev(listings_.end()));
}

}  // namespace platform
