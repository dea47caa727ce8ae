// DOS file handles over host files: open an existing file, move its
// position, read, write, close.
//
// Positions and lengths are byte offsets from the file's start, 64 bits
// wide, so a file past 4 GiB keeps its true size and positions; callers that
// hold narrower fields check before they narrow. A name is a DOS name (such
// as A:SUB\TESTFILE.QOX) resolved as dos_path.hpp says. Every call gives a
// Result: its value, or the DOS error number and the host's reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "platform/host/result.hpp"
#include "platform/host/unique_fd.hpp"
#include "platform/journal/journal.hpp"

namespace platform {

enum class FileAccess { READ, WRITE, READ_WRITE };

// The failure of a write that would pass the end of a block device.
constexpr DosError PAST_THE_END = DosError::SECTOR_NOT_FOUND;

// What a read or write moved, and how it ended.
struct FileIo {
  std::size_t moved = 0;
  Status status;
  bool ok() const { return status.ok(); }
};

class FileService {
 public:
  virtual ~FileService() = default;
  // Opens an existing regular file; never creates or shortens one. A file
  // without write permission bits is read-only, as one with the DOS
  // read-only attribute, even for a user the host would let write it. A
  // block device is a file of its size; opened for writing, it has a
  // drive's protection (O_EXCL: refused while it is mounted or held). A
  // character device opens for writing only, as a stream: its length is 0
  // and a seek leaves it where it is. A folder, a FIFO or a socket is no
  // file (FILE_NOT_FOUND). The handle is >= 0.
  virtual Result<int> open(const std::string& dos_name, FileAccess access) = 0;
  // Moves to the end and gives the length.
  virtual Result<std::int64_t> seek_end(int handle) = 0;
  // The length the file had when it was opened (0 for a stream), for a
  // caller that measures it right after opening; the position stays.
  virtual Result<std::int64_t> length_when_opened(int handle) = 0;
  // Moves to pos from the start (past the end is allowed); the new position.
  virtual Result<std::int64_t> seek_set(int handle, std::int64_t pos) = 0;
  virtual Result<std::int64_t> tell(int handle) = 0;
  // Reads up to out.size() bytes; fewer only at the end of the file.
  virtual FileIo read(int handle, std::span<std::uint8_t> out) = 0;
  // Writes all of in and puts it on the device (synced) before it returns;
  // moved counts the bytes the file took, also after a failure. Writing
  // past the end extends a file; on a block device it is PAST_THE_END and
  // writes nothing. Every byte a program writes to a file
  // goes through here. A write the journal of writes cannot record is not
  // done.
  virtual FileIo write(int handle, std::span<const std::uint8_t> in) = 0;
  // Whether the name the file was opened by still names this same file (it
  // was not deleted, renamed or replaced since).
  virtual Status still_named(int handle) = 0;
  virtual Status close(int handle) = 0;
};

// A handle that is closed when it goes out of scope, unless close() was
// called first (which tells whether closing worked).
class OpenFile {
 public:
  OpenFile(FileService& files, int handle) : files_(files), handle_(handle) {}
  OpenFile(FileService& files, const Result<int>& opened)
      : files_(files), handle_(opened ? *opened : -1) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (handle_ >= 0) (void)files_.close(handle_);
  }
  bool is_open() const { return handle_ >= 0; }
  int handle() const { return handle_; }
  Status close() {
    const int h = handle_;
    handle_ = -1;
    if (h < 0) return Failure{DosError::GENERAL_FAILURE, "cannot close: not open"};
    return files_.close(h);
  }

 private:
  FileService& files_;
  int handle_;
};

// Files of the host, named relative to a base directory (the working
// directory when empty). A handle is the host file descriptor; a file's
// position is kept here, and reads and writes go to it directly.
class HostFiles : public FileService {
 public:
  explicit HostFiles(std::string base_dir = "") : base_dir_(std::move(base_dir)) {}
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;
  ~HostFiles() override;

  // Each write is first recorded in the journal, which must outlive this;
  // none when it is null.
  void set_journal(journal::Journal* j) { journal_ = j; }

  // The host path that a DOS name stands for.
  std::string host_path(const std::string& dos_name) const;

  Result<int> open(const std::string& dos_name, FileAccess access) override;
  Result<std::int64_t> seek_end(int handle) override;
  Result<std::int64_t> length_when_opened(int handle) override;
  Result<std::int64_t> seek_set(int handle, std::int64_t pos) override;
  Result<std::int64_t> tell(int handle) override;
  FileIo read(int handle, std::span<std::uint8_t> out) override;
  FileIo write(int handle, std::span<const std::uint8_t> in) override;
  Status still_named(int handle) override;
  Status close(int handle) override;

 private:
  struct Opened {
    UniqueFd fd;  // the handle's descriptor
    std::string path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool writing = false;
    bool stream = false;  // a character device: no length, no positions
    bool block = false;   // a block device: a length that does not grow
    std::int64_t pos = 0;
    std::int64_t opened_length = 0;
  };
  Opened* find(int handle);

  std::string base_dir_;
  std::map<int, Opened> open_;
  journal::Journal* journal_ = nullptr;
};

}  // namespace platform
