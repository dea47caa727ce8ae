// DOS file handles over host files: open an existing file, move its
// position, read, write, close.
//
// Positions and lengths are byte offsets from the file's start, 64 bits
// wide, so a file past 4 GiB keeps its true size and positions; callers that
// hold narrower fields check before they narrow. A name is a DOS name (such
// as A:SUB\TESTFILE.QOX) resolved as dos_path.hpp says. A failing call
// returns -1 or false, and error() says why in the host's words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "platform/journal/journal.hpp"

namespace platform {

enum class FileAccess { READ, WRITE, READ_WRITE };

// What a read or write moved, and whether it ended without a failure.
struct FileIo {
  std::size_t moved = 0;
  bool ok = true;
};

class FileService {
 public:
  virtual ~FileService() = default;
  // Opens an existing file; never creates or shortens one. A file without
  // write permission bits is read-only, as one with the DOS read-only
  // attribute, even for a user the host would let write it. A handle >= 0.
  virtual int open(const std::string& dos_name, FileAccess access) = 0;
  // Moves to the end and gives the length. Anything but a regular file (a
  // device, a pipe, a directory) has no length: -1.
  virtual std::int64_t seek_end(int handle) = 0;
  // Moves to pos from the start (past the end is allowed); the new position.
  virtual std::int64_t seek_set(int handle, std::int64_t pos) = 0;
  virtual std::int64_t tell(int handle) = 0;
  // Reads up to out.size() bytes; fewer only at the end of the file.
  virtual FileIo read(int handle, std::span<std::uint8_t> out) = 0;
  // Writes all of in and puts it on the device (synced) before it returns;
  // moved counts the bytes the file took, also when ok is false. Writing
  // past the end extends the file. A write the journal of writes cannot
  // record is not done.
  virtual FileIo write(int handle, std::span<const std::uint8_t> in) = 0;
  // Whether the name the file was opened by still names this same file (it
  // was not deleted, renamed or replaced since).
  virtual bool still_named(int handle) = 0;
  // Closes the handle; false when the host reported a failure.
  virtual bool close(int handle) = 0;
  // Why the last failing call failed.
  virtual std::string error() const = 0;
};

// A handle that is closed when it goes out of scope, unless close() was
// called first (which tells whether closing worked).
class OpenFile {
 public:
  OpenFile(FileService& files, int handle) : files_(files), handle_(handle) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (handle_ >= 0) files_.close(handle_);
  }
  bool is_open() const { return handle_ >= 0; }
  int handle() const { return handle_; }
  bool close() {
    const int h = handle_;
    handle_ = -1;
    return h >= 0 && files_.close(h);
  }

 private:
  FileService& files_;
  int handle_;
};

// Files of the host, named relative to a base directory (the working
// directory when empty). A handle is the host file descriptor.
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

  int open(const std::string& dos_name, FileAccess access) override;
  std::int64_t seek_end(int handle) override;
  std::int64_t seek_set(int handle, std::int64_t pos) override;
  std::int64_t tell(int handle) override;
  FileIo read(int handle, std::span<std::uint8_t> out) override;
  FileIo write(int handle, std::span<const std::uint8_t> in) override;
  bool still_named(int handle) override;
  bool close(int handle) override;
  std::string error() const override { return error_; }

 private:
  struct Opened {
    std::string path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
  };
  bool fail(const char* what);
  bool known(int handle);

  std::string base_dir_;
  std::map<int, Opened> open_;
  std::string error_;
  journal::Journal* journal_ = nullptr;
};

}  // namespace platform
