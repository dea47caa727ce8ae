/*
 * Gives the journal access to its folder through one held descriptor, so that files are reached by
 * name within the folder that was checked, even if its path later names something else. open has
 * to succeed first, as the other methods work from the descriptor it stores. Existing files that
 * are opened or looked at go through untrusted_because, which refuses links, wrong types, other
 * owners and files that others can write.
 */
#include "platform/journal/journal_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/host/host_errors.hpp"
#include "platform/journal/journal_private.hpp"

namespace platform::journal {
namespace {

// O_NOFOLLOW makes a link fail to open, and O_NONBLOCK keeps a FIFO under a segment's name from
// stalling the open before its type can be checked.
constexpr int OPEN_FLAGS = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
// The journal holds copies of the user's bytes: for the user's eyes only.
constexpr mode_t FOLDER_MODE = 0700;
constexpr mode_t FILE_MODE = 0600;
// A segment's name: eight digits and ".qj".
constexpr std::size_t SEGMENT_NAME_LENGTH = sizeof "00000000.qj" - 1;

// Why what, at path (from the folder at, or the working folder), could not
// be opened; untrusted is set when it is a link.
std::string open_reason(int at, const std::string& path, const std::string& what, bool& untrusted) {
  const int e = errno;
  struct stat st {};
  // A refused link can show up as ELOOP, or as ENOTDIR when O_DIRECTORY was asked for; the look at
  // the path itself tells a link from a plain file in the way.
  if ((e == ELOOP || e == ENOTDIR) && ::fstatat(at, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(st.st_mode)) {
    untrusted = true;
    return what + " is a symbolic link, which the journal does not follow";
  }
  // fstatat may have overwritten errno, so the open's own error is put back before the reason is
  // made.
  errno = e;
  return host_reason("cannot open " + what);
}

// Opens the folder at path, not following a link at its last step; with
// make, each missing folder on the way is made, mode 0700.
int open_folder(const std::string& path, bool make) {
  constexpr int DIR_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  const int fd = ::open(path.c_str(), DIR_FLAGS | O_NOFOLLOW);
  if (fd >= 0 || !make || errno != ENOENT) return fd;
  UniqueFd at(::open(path.starts_with('/') ? "/" : ".", DIR_FLAGS));
  std::size_t from = 0;
  // Goes down one part at a time, each opened relative to the one before. For "/a//b/" the parts
  // are a and b, and b counts as last because only slashes follow it. Links are followed on the
  // way but not at the last part.
  while (at.valid()) {
    from = path.find_first_not_of('/', from);
    if (from == std::string::npos) return ::open(path.c_str(), DIR_FLAGS | O_NOFOLLOW);
    const std::size_t to = std::min(path.find('/', from), path.size());
    const std::string part = path.substr(from, to - from);
    const bool last = path.find_first_not_of('/', to) == std::string::npos;
    // EEXIST is no failure: the folder was there already, or another process has just made it.
    if (::mkdirat(at.get(), part.c_str(), FOLDER_MODE) != 0 && errno != EEXIST) return -1;
    UniqueFd next(::openat(at.get(), part.c_str(), DIR_FLAGS | (last ? O_NOFOLLOW : 0)));
    if (last || !next.valid()) return next.release();
    at = std::move(next);
    from = to;
  }
  return -1;
}

}  // namespace

std::string segment_name(std::uint64_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "%08llu.qj", static_cast<unsigned long long>(number));
  return name;
}

// The first test that fails gives the reason; an empty string means that none did. The link test
// serves status, which looks at a name without following it, while a file opened with O_NOFOLLOW
// cannot be a link.
std::string untrusted_because(const struct stat& st, const std::string& what, bool folder) {
  if (S_ISLNK(st.st_mode)) return what + " is a symbolic link, which the journal does not follow";
  if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
    return what + (folder ? " is not a folder" : " is not a regular file");
  if (st.st_uid != ::geteuid()) return what + " belongs to another user";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return what + " can be written by other users";
  return "";
}

Status JournalFolder::open(const std::string& path, bool make) {
  path_ = path;
  UniqueFd fd(open_folder(path, make));
  // Read right after the failed open, before another call can change errno.
  absent_ = !fd.valid() && errno == ENOENT;
  untrusted_ = false;
  if (!fd.valid()) return plain_failure(open_reason(AT_FDCWD, path, "the folder", untrusted_));
  struct stat st {};
  // Looks at the open descriptor and not at the path, so that the folder checked is the very one
  // kept in fd_.
  if (::fstat(fd.get(), &st) != 0) return plain_failure(host_reason("cannot look at the folder"));
  std::string why = untrusted_because(st, "the folder", true);
  untrusted_ = !why.empty();
  if (untrusted_) return plain_failure(std::move(why));
  fd_ = std::move(fd);
  return {};
}

Result<UniqueFd> JournalFolder::open_file(const std::string& name, int flags,
                                          struct stat* st) const {
  UniqueFd fd(::openat(fd_.get(), name.c_str(), flags | OPEN_FLAGS, FILE_MODE));
  if (!fd.valid()) {
    bool link = false;
    return plain_failure(open_reason(fd_.get(), name, name, link));
  }
  struct stat own {};
  struct stat& s = st != nullptr ? *st : own;
  if (::fstat(fd.get(), &s) != 0) return plain_failure(host_reason("cannot look at " + name));
  std::string why = untrusted_because(s, name, false);
  if (!why.empty()) return plain_failure(std::move(why));
  return fd;
}

Result<UniqueFd> JournalFolder::make_file(const std::string& name) const {
  constexpr int FLAGS = O_RDWR | O_CREAT | O_EXCL | OPEN_FLAGS;
  UniqueFd fd(::openat(fd_.get(), name.c_str(), FLAGS, FILE_MODE));
  // A leftover of the same name, as from an append cut short, is removed and the making tried once
  // more; O_EXCL still refuses a file that appears in between.
  if (!fd.valid() && errno == EEXIST && ::unlinkat(fd_.get(), name.c_str(), 0) == 0)
    fd = UniqueFd(::openat(fd_.get(), name.c_str(), FLAGS, FILE_MODE));
  if (!fd.valid()) return plain_failure(host_reason("cannot make " + name));
  return fd;
}

Result<struct stat> JournalFolder::status(const std::string& name) const {
  struct stat st {};
  if (::fstatat(fd_.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return plain_failure(host_reason("cannot look at " + name));
  std::string why = untrusted_because(st, name, false);
  if (!why.empty()) return plain_failure(std::move(why));
  return st;
}

std::vector<SegmentName> JournalFolder::segments() const {
  std::vector<SegmentName> out;
  // Opened afresh, so that each listing has a read position of its own and starts at the first
  // name.
  const int fd = ::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return out;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
  // fdopendir takes over fd when it succeeds, and closedir then closes it; when it fails, fd still
  // has to be closed here.
  if (!dir) {
    ::close(fd);
    return out;
  }
  while (const dirent* d = ::readdir(dir.get())) {
    const std::string name = d->d_name;
    // The length is tested first, which keeps substr and the range of eight within the name. A
    // temporary "00000012.qj.new" is passed over, and eight digits cannot overflow stoull.
    if (name.size() != SEGMENT_NAME_LENGTH || name.substr(8) != ".qj" ||
        !std::all_of(name.begin(), name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    out.push_back({std::stoull(name.substr(0, 8)), name});
  }
  std::sort(out.begin(), out.end(),
            [](const SegmentName& a, const SegmentName& b) { return a.number < b.number; });
  return out;
}

bool JournalFolder::remove(const std::string& name) const {
  // A name that is already gone counts as removed.
  return ::unlinkat(fd_.get(), name.c_str(), 0) == 0 || errno == ENOENT;
}

bool JournalFolder::rename(const std::string& from, const std::string& to) const {
  return ::renameat(fd_.get(), from.c_str(), fd_.get(), to.c_str()) == 0;
}

// Makes the folder's names last, which syncing a file does not ensure; put_down relies on it after
// renaming a new segment.
bool JournalFolder::sync() const {
  return ::fsync(fd_.get()) == 0;
}

}  // namespace platform::journal
