// File handle calls on host files; a handle is the host file descriptor.
#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/block_device.hpp"
#include "platform/dos_path.hpp"
#include "platform/host/host_errors.hpp"
#include "platform/host/unique_fd.hpp"
#include "platform/host/whole_io.hpp"

namespace platform {
namespace {

constexpr mode_t WRITE_BITS = S_IWUSR | S_IWGRP | S_IWOTH;

// What open and still_named look at of a file.
struct FileStatus {
  mode_t mode = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
};

// The status of path from dir (of dir itself with AT_EMPTY_PATH and ""),
// or false with errno set. statx is asked for these fields only: on ext4
// the whole status (what fstat asks for) was measured to make the next
// fsync of a file just written slower. A host without statx gets fstatat.
bool file_status(int dir, const char* path, int flags, FileStatus& out) {
  struct statx sx {};
  if (::statx(dir, path, flags, STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE, &sx) == 0) {
    out = {static_cast<mode_t>(sx.stx_mode), makedev(sx.stx_dev_major, sx.stx_dev_minor),
           sx.stx_ino, static_cast<std::int64_t>(sx.stx_size)};
    return true;
  }
  if (errno != ENOSYS) return false;
  struct stat st {};
  if (::fstatat(dir, path, &st, flags) != 0) return false;
  out = {st.st_mode, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
         static_cast<std::int64_t>(st.st_size)};
  return true;
}

Failure bad_handle() {
  return Failure{DosError::GENERAL_FAILURE, "bad handle"};
}

// What opening the file of fd amounts to, with st its status: nothing (a
// file to use), or why it is refused.
std::optional<Failure> refusal(const FileStatus& st, FileAccess access) {
  const bool writing = access != FileAccess::READ;
  if (S_ISCHR(st.mode) && writing) return std::nullopt;
  if (S_ISBLK(st.mode)) return std::nullopt;
  if (!S_ISREG(st.mode)) return not_a_file("cannot open");
  if (writing && (st.mode & WRITE_BITS) == 0)
    return host_failure(HostStep::OPEN_TO_WRITE, "cannot open", EACCES);
  return std::nullopt;
}

// The length of the file open on fd with status st: a block device's by
// its size, which its status does not give.
Result<std::int64_t> length_of(int fd, const FileStatus& st) {
  if (!S_ISBLK(st.mode)) return st.size;
  const Result<std::uint64_t> bytes = block_device_size(fd);
  if (!bytes) return bytes.failure();
  return static_cast<std::int64_t>(*bytes);
}

// A block device to be written is opened again with O_EXCL, which fails
// while it is mounted or held, as a drive's is; fd becomes the new
// descriptor, which must reach the same device node.
std::optional<Failure> hold_device(UniqueFd& fd, const std::string& path, int mode,
                                   const FileStatus& st) {
  UniqueFd held(::open(path.c_str(), mode | O_EXCL | O_NOCTTY | O_CLOEXEC));
  if (!held.valid()) return host_failure(HostStep::OPEN_TO_WRITE, "cannot open", errno);
  fd = std::move(held);
  FileStatus now;
  if (!file_status(fd.get(), "", AT_EMPTY_PATH, now))
    return host_failure(HostStep::OPEN_TO_WRITE, "cannot open", errno);
  if (now.device != st.device || now.inode != st.inode)
    return Failure{FILE_NOT_FOUND, "cannot open: the name was replaced as it was opened"};
  if (Status writable = block_device_writable(fd.get(), "cannot open"); !writable)
    return writable.failure();
  return std::nullopt;
}

}  // namespace

HostFiles::~HostFiles() = default;

HostFiles::Opened* HostFiles::find(int handle) {
  auto it = open_.find(handle);
  return it == open_.end() ? nullptr : &it->second;
}

std::string HostFiles::host_path(const std::string& dos_name) const {
  const HostFolders folders;
  return resolve_dos_path(dos_name, folders, base_dir_);
}

Result<int> HostFiles::open(const std::string& dos_name, FileAccess access) {
  const HostStep step =
      access == FileAccess::READ ? HostStep::OPEN_TO_READ : HostStep::OPEN_TO_WRITE;
  const int mode = access == FileAccess::READ    ? O_RDONLY
                   : access == FileAccess::WRITE ? O_WRONLY
                                                 : O_RDWR;
  // O_NONBLOCK keeps a FIFO without a partner from holding the open; a
  // character device written as a stream has it cleared again.
  const auto open_path = [mode](const std::string& p) {
    return UniqueFd(p.empty() ? (errno = ENOENT, -1)
                              : ::open(p.c_str(), mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  };
  // The name as written costs one open; only a name that is not there so
  // is looked up whatever its case.
  std::string path = written_dos_path(dos_name, base_dir_);
  UniqueFd fd = open_path(path);
  if (!fd.valid() && (errno == ENOENT || errno == ENOTDIR)) {
    const int missing = errno;
    const std::string found = host_path(dos_name);
    errno = missing;
    if (found != path) {
      path = found;
      fd = open_path(path);
    }
  }
  if (!fd.valid()) return host_failure(step, "cannot open", errno);
  FileStatus st;
  std::optional<Failure> refused;
  if (!file_status(fd.get(), "", AT_EMPTY_PATH, st))
    refused = host_failure(step, "cannot open", errno);
  if (!refused) refused = refusal(st, access);
  const bool stream = S_ISCHR(st.mode), device = S_ISBLK(st.mode);
  if (!refused && stream) {
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
      refused = host_failure(step, "cannot open", errno);
  }
  if (!refused && device && access != FileAccess::READ) refused = hold_device(fd, path, mode, st);
  const Result<std::int64_t> length = refused ? Result<std::int64_t>(0) : length_of(fd.get(), st);
  if (!refused && !length) refused = length.failure();
  if (refused) return *refused;
  const int handle = fd.get();
  open_[handle] =
      Opened{std::move(fd), path, st.device,           st.inode, access != FileAccess::READ, stream,
             device,        0,    stream ? 0 : *length};
  return handle;
}

Result<std::int64_t> HostFiles::seek_end(int handle) {
  Opened* o = find(handle);
  if (o == nullptr) return bad_handle();
  if (o->stream) return o->pos = 0;
  FileStatus st;
  if (!file_status(handle, "", AT_EMPTY_PATH, st))
    return host_failure(HostStep::READ, "cannot measure", errno);
  const Result<std::int64_t> length = length_of(handle, st);
  if (!length) return length.failure();
  return o->pos = *length;
}

Result<std::int64_t> HostFiles::length_when_opened(int handle) {
  const Opened* o = find(handle);
  if (o == nullptr) return bad_handle();
  return o->opened_length;
}

Result<std::int64_t> HostFiles::seek_set(int handle, std::int64_t pos) {
  Opened* o = find(handle);
  if (o == nullptr) return bad_handle();
  if (pos < 0) return host_failure(HostStep::READ, "cannot seek", EINVAL);
  if (!o->stream) o->pos = pos;
  return pos;
}

Result<std::int64_t> HostFiles::tell(int handle) {
  Opened* o = find(handle);
  if (o == nullptr) return bad_handle();
  return o->pos;
}

FileIo HostFiles::read(int handle, std::span<std::uint8_t> out) {
  FileIo io;
  Opened* o = find(handle);
  if (o == nullptr) return {0, bad_handle()};
  const Moved got = pread_all(handle, out, static_cast<off_t>(o->pos));
  io.moved = got.bytes;
  o->pos += static_cast<std::int64_t>(got.bytes);
  if (!got.status) io.status = host_failure(HostStep::READ, "cannot read", got.host_errno());
  return io;
}

FileIo HostFiles::write(int handle, std::span<const std::uint8_t> in) {
  FileIo io;
  Opened* o = find(handle);
  if (o == nullptr) return {0, bad_handle()};
  // A device is not extended as a file is: a write that would pass its
  // end is refused whole.
  if (o->block && (o->pos > o->opened_length ||
                   in.size() > static_cast<std::uint64_t>(o->opened_length - o->pos)))
    return {0, Failure{PAST_THE_END, "cannot write past the end of the device"}};
  journal::Pending entry;
  if (journal_ != nullptr) {
    const Status begun =
        journal_->begin(handle, o->path, static_cast<std::uint64_t>(o->pos), in, entry);
    if (!begun) return {0, write_fault(begun.failure())};
  }
  const Moved put =
      o->stream ? write_all(handle, in) : pwrite_all(handle, in, static_cast<off_t>(o->pos));
  io.moved = put.bytes;
  if (!o->stream) o->pos += static_cast<std::int64_t>(put.bytes);
  if (!put.status) {
    io.status = host_failure(HostStep::WRITE, "cannot write", put.host_errno());
    // The entry of a write that put no byte on the file is void.
    if (io.moved == 0 && journal_ != nullptr) journal_->void_entry(entry);
    return io;
  }
  // A device that takes no sync (a terminal, /dev/null) has nothing to put down.
  if (::fsync(handle) != 0 && errno != EINVAL && errno != EROFS)
    io.status = host_failure(HostStep::WRITE, "cannot sync", errno);
  if (io.status && journal_ != nullptr) journal_->complete(entry);
  return io;
}

Status HostFiles::still_named(int handle) {
  Opened* o = find(handle);
  if (o == nullptr) return bad_handle();
  FileStatus st;
  if (!file_status(AT_FDCWD, o->path.c_str(), 0, st))
    return Failure{FILE_NOT_FOUND, "the file is gone"};
  if (st.device != o->device || st.inode != o->inode)
    return Failure{FILE_NOT_FOUND, "the file was replaced"};
  return {};
}

Status HostFiles::close(int handle) {
  Opened* o = find(handle);
  if (o == nullptr) return bad_handle();
  const HostStep step = o->writing ? HostStep::WRITE : HostStep::READ;
  UniqueFd fd = std::move(o->fd);
  open_.erase(handle);
  if (!fd.close()) return host_failure(step, "cannot close", errno);
  return {};
}

}  // namespace platform
