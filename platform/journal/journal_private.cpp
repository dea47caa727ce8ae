/*
 * Turns an entry's byte range into open-file-description locks and probes, and converts eight-byte
 * little-endian numbers to integers and back. A lock set by lock_entry shows up in
 * locked_by_another on a different open file description, even inside one process.
 */
#include "platform/journal/journal_private.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/host/host_errors.hpp"
#include "platform/journal/journal_entry.hpp"

namespace platform::journal {
namespace {

struct flock entry_lock(std::uint64_t at, std::uint64_t length, short type) {
  // Zeroed because the F_OFD commands refuse a lock whose l_pid is not 0.
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(at);
  fl.l_len = static_cast<off_t>(length);
  return fl;
}

}  // namespace

std::string host_reason(const std::string& what) {
  return errno_reason(what, errno);
}

std::string name_in(const std::string& path) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path comes back.
  return path.substr(path.rfind('/') + 1);
}

bool lock_entry(int fd, std::uint64_t at, std::uint64_t length, short type) {
  struct flock fl = entry_lock(at, length, type);
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool locked_by_another(int fd, std::uint64_t at, std::uint64_t length) {
  // Probing as a writer makes read locks conflict too; with no conflict the kernel sets l_type to
  // F_UNLCK.
  struct flock fl = entry_lock(at, length, F_WRLCK);
  return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

bool settled(std::uint8_t state) {
  return (state & (STATE_COMPLETE | STATE_UNDONE | STATE_VOID)) != 0;
}

std::uint64_t get_number(std::span<const std::uint8_t> b) {
  std::uint64_t v = 0;
  // b must hold at least 8 bytes; 1, 2 and six zeros give 1 + 2 * 256 = 513.
  for (std::size_t i = 0; i < 8; ++i) v |= std::uint64_t{b[i]} << (8 * i);
  return v;
}

std::vector<std::uint8_t> number_bytes(std::uint64_t v) {
  std::vector<std::uint8_t> out(8);
  for (std::size_t i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
  return out;
}

}  // namespace platform::journal
