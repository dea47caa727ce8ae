/*
 * Checks that an entry's target is still what the entry wrote to, and writes bytes back to it.
 * open_target opens the path first and then has not_the_target examine the open descriptor, so
 * what is checked is what is later written; recorded identities are compared in changed_identity.
 * write_back takes that descriptor and leaves it closed when it succeeds.
 */
#include "platform/journal/undo_target.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "platform/host/host_errors.hpp"
#include "platform/host/unique_fd.hpp"
#include "platform/journal/fnv_hash.hpp"
#include "platform/journal/journal_target.hpp"
#include "platform/journal/journal_undo.hpp"

namespace platform::journal {
namespace {

using Fd = UniqueFd;

// Why the identity of what is open now differs from the one the entry
// recorded; empty when it is the same.
std::string changed_identity(const Target& t, const Identity& now) {
  // Called only when the entry recorded an identity; a present one that cannot be had is a reason
  // to refuse as well.
  const Identity& was = t.identity;
  const std::string name = name_of(t);
  if (!now.known)
    return "cannot tell whether " + name + " is still the " +
           (t.kind == TargetKind::FILE ? "file" : "medium") + " the entry wrote to";
  if (t.kind == TargetKind::FILE) {
    if (was.device != now.device || was.inode != now.inode)
      return name + " is no longer the file the entry wrote to (another file stands at its path)";
    return "";
  }
  if (was.medium.empty()) {
    if (!now.medium.empty() || was.device != now.device || was.inode != now.inode)
      return name + " is no longer attached to the file the entry wrote to";
    if (was.start != now.start || was.size != now.size)
      return name + " no longer shows the part of its file the entry wrote to (its offset or " +
             "size limit changed)";
    return "";
  }
  if (was.medium != now.medium)
    return name + " is no longer the disk the entry wrote to (" + was.medium + ", now " +
           (now.medium.empty() ? "another medium" : now.medium) + ")";
  // The disk can be the same while its partition has moved: with a start of 2097152 instead of
  // 1048576, the same offset reaches other bytes of the disk.
  if (was.start != now.start || was.size != now.size)
    return name + " is no longer the partition the entry wrote to (its start or size changed)";
  return "";
}

}  // namespace

std::string name_of(const Target& t) {
  if (t.kind == TargetKind::FILE) return t.path;
  return t.path + " (" + std::to_string(t.major) + ":" + std::to_string(t.minor) + ")";
}

bool is_void(const Entry& e) {
  return (e.state & STATE_VOID) != 0;
}

std::string label_of(const Entry& e) {
  return "entry " + std::to_string(e.number);
}

std::string not_the_target(const Target& t, int fd) {
  const bool device = t.kind == TargetKind::DEVICE;
  struct stat st {};
  // st_rdev holds the numbers of the device itself, while st_dev would give those of the file
  // system its node lies on. A failed fstat counts as a different kind.
  const bool same_kind =
      ::fstat(fd, &st) == 0 && (device ? S_ISBLK(st.st_mode) && ::major(st.st_rdev) == t.major &&
                                             ::minor(st.st_rdev) == t.minor
                                       : S_ISREG(st.st_mode));
  if (!same_kind)
    return t.path + " is no longer the " + (device ? "device " + name_of(t) : "file") +
           " the entry wrote to";
  // No folder on the way may have become a link either.
  char reached[PATH_MAX];
  // O_NOFOLLOW in open_target covers only the last part of the path. The kernel's name for the
  // descriptor shows the rest: /data/a/img opened through a link from /data/a to /mnt/b reads as
  // /mnt/b/img.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(self.c_str(), reached, sizeof reached - 1);
  if (n > 0 && std::string(reached, static_cast<std::size_t>(n)) != t.path)
    return t.path + " now leads through a symbolic link (to " +
           std::string(reached, static_cast<std::size_t>(n)) + "), which is not followed";
  return t.identity.known ? changed_identity(t, identity_of(fd)) : "";
}

Result<UniqueFd> open_target(const Target& t) {
  // not_the_target compares this path as text with the resolved one, which a path holding ".." or
  // "//" could not match.
  if (!is_normal_absolute(t.path))
    return plain_failure("the entry names \"" + t.path + "\", which is not a normal absolute path");
  const bool device = t.kind == TargetKind::DEVICE;
  // O_EXCL keeps a mounted device from being written behind its file system.
  Fd fd(::open(t.path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | (device ? O_EXCL : 0)));
  if (!fd.valid())
    return plain_failure(errno == ELOOP ? t.path + " is now a symbolic link, which is not followed"
                                        : errno_reason("cannot open " + name_of(t), errno));
  std::string why = not_the_target(t, fd.get());
  if (!why.empty()) return plain_failure(std::move(why));
  return fd;
}

// The pointer leads into c, so it is good only while c and its entries stay in place.
const Located* find(const Contents& c, std::uint64_t number) {
  for (const Located& l : c.entries)
    if (l.entry.number == number) return &l;
  return nullptr;
}

Status write_back(Fd& fd, const Target& t, std::uint64_t offset,
                  std::span<const std::uint8_t> bytes, std::optional<std::uint64_t> cut_to) {
  if (const Status put = write_range(fd.get(), offset, bytes); !put)
    return plain_failure(name_of(t) + ": " + put.reason());
  if (cut_to && ::ftruncate(fd.get(), static_cast<off_t>(*cut_to)) != 0)
    return plain_failure(errno_reason("cannot cut " + t.path + " back", errno));
  // The sync comes after both the bytes and the cut, and a failure of it or of close is returned,
  // so put_back does not complete the undo's entry before the change is synced.
  if (::fsync(fd.get()) != 0 || !fd.close())
    return plain_failure(errno_reason("cannot sync " + name_of(t), errno));
  return {};
}

}  // namespace platform::journal
