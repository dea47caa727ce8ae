// File handle calls on host files; a handle is the host file descriptor.
#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_path.hpp"

namespace platform {

HostFiles::~HostFiles() {
  for (const auto& [fd, opened] : open_) ::close(fd);
}

bool HostFiles::fail(const char* what) {
  error_ = std::string(what) + ": " + std::strerror(errno);
  return false;
}

bool HostFiles::known(int handle) {
  if (open_.count(handle) != 0) return true;
  errno = EBADF;
  return fail("bad handle");
}

std::string HostFiles::host_path(const std::string& dos_name) const {
  const HostDirectoryLister lister;
  return resolve_dos_path(dos_name, lister, base_dir_);
}

int HostFiles::open(const std::string& dos_name, FileAccess access) {
  const std::string path = host_path(dos_name);
  if (path.empty()) {
    errno = ENOENT;
    fail("cannot open");
    return -1;
  }
  const int mode = access == FileAccess::READ    ? O_RDONLY
                   : access == FileAccess::WRITE ? O_WRONLY
                                                 : O_RDWR;
  // O_NONBLOCK keeps a FIFO without a partner from holding the open; it is
  // cleared again at once.
  const int fd = ::open(path.c_str(), mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    fail("cannot open");
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    fail("cannot open");
    ::close(fd);
    return -1;
  }
  if (access != FileAccess::READ && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
    errno = EACCES;
    fail("cannot open");
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    fail("cannot open");
    ::close(fd);
    return -1;
  }
  open_[fd] =
      Opened{path, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return fd;
}

std::int64_t HostFiles::seek_end(int handle) {
  if (!known(handle)) return -1;
  struct stat st {};
  if (::fstat(handle, &st) != 0) return fail("cannot measure"), -1;
  if (!S_ISREG(st.st_mode)) {
    errno = ESPIPE;
    return fail("not a regular file"), -1;
  }
  const off_t end = ::lseek(handle, 0, SEEK_END);
  if (end < 0) return fail("cannot seek"), -1;
  return end;
}

std::int64_t HostFiles::seek_set(int handle, std::int64_t pos) {
  if (!known(handle)) return -1;
  if (pos < 0) {
    errno = EINVAL;
    return fail("cannot seek"), -1;
  }
  const off_t at = ::lseek(handle, static_cast<off_t>(pos), SEEK_SET);
  if (at < 0) return fail("cannot seek"), -1;
  return at;
}

std::int64_t HostFiles::tell(int handle) {
  if (!known(handle)) return -1;
  const off_t at = ::lseek(handle, 0, SEEK_CUR);
  if (at < 0) return fail("cannot tell"), -1;
  return at;
}

FileIo HostFiles::read(int handle, std::span<std::uint8_t> out) {
  FileIo io;
  if (!known(handle)) return {0, false};
  while (io.moved < out.size()) {
    const ssize_t n = ::read(handle, out.data() + io.moved, out.size() - io.moved);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      io.ok = fail("cannot read");
      break;
    }
    if (n == 0) break;
    io.moved += static_cast<std::size_t>(n);
  }
  return io;
}

FileIo HostFiles::write(int handle, std::span<const std::uint8_t> in) {
  FileIo io;
  if (!known(handle)) return {0, false};
  journal::Pending entry;
  if (journal_ != nullptr) {
    const off_t at = ::lseek(handle, 0, SEEK_CUR);
    if (at < 0) return fail("cannot tell"), FileIo{0, false};
    if (!journal_->begin(handle, open_[handle].path, static_cast<std::uint64_t>(at), in, entry)) {
      error_ = journal_->failure();
      return {0, false};
    }
  }
  while (io.moved < in.size()) {
    const ssize_t n = ::write(handle, in.data() + io.moved, in.size() - io.moved);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      io.ok = fail("cannot write");
      return io;
    }
    io.moved += static_cast<std::size_t>(n);
  }
  // A device that takes no sync (a terminal, /dev/null) has nothing to put down.
  if (::fsync(handle) != 0 && errno != EINVAL && errno != EROFS) io.ok = fail("cannot sync");
  if (io.ok && journal_ != nullptr) journal_->complete(entry);
  return io;
}

bool HostFiles::still_named(int handle) {
  if (!known(handle)) return false;
  const Opened& o = open_[handle];
  struct stat st {};
  if (::stat(o.path.c_str(), &st) != 0) return fail("the file is gone");
  if (static_cast<std::uint64_t>(st.st_dev) != o.device ||
      static_cast<std::uint64_t>(st.st_ino) != o.inode) {
    error_ = "the file was replaced";
    return false;
  }
  return true;
}

bool HostFiles::close(int handle) {
  if (!known(handle)) return false;
  open_.erase(handle);
  if (::close(handle) != 0) return fail("cannot close");
  return true;
}

}  // namespace platform
