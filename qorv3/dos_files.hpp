// DOS file handle calls for the file dialogues: open an existing file, move
// its position, read, write, close. Every call reports failure as a negative
// result. Positions and lengths are 32-bit byte offsets from the file's start.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qorv3 {

class DosFiles {
 public:
  enum class Access { READ, WRITE };

  virtual ~DosFiles() = default;
  // Opens an existing file, never creating or shortening it; a handle >= 0.
  virtual int open(const std::string& name, Access access) = 0;
  // Moves to the end; the new position (the length).
  virtual std::int32_t seek_end(int handle) = 0;
  // Moves to pos from the start; the new position.
  virtual std::int32_t seek_set(int handle, std::int32_t pos) = 0;
  // Bytes read (fewer at the end of the file).
  virtual int read(int handle, std::span<std::uint8_t> out) = 0;
  // Bytes written; only once they are stored.
  virtual int write(int handle, std::span<const std::uint8_t> in) = 0;
  virtual int close(int handle) = 0;
};

// Host files: DOS names resolved to host paths (drive prefix dropped, "\"
// as a separator, matched case-insensitively) under a base directory (the
// working directory when empty). A file without write permission bits is
// read-only. Anything but a regular file (a device, a pipe, a directory)
// opens but has no length: seek_end fails.
class HostDosFiles : public DosFiles {
 public:
  explicit HostDosFiles(std::string base_dir = "") : base_dir_(std::move(base_dir)) {}

  int open(const std::string& name, Access access) override;
  std::int32_t seek_end(int handle) override;
  std::int32_t seek_set(int handle, std::int32_t pos) override;
  int read(int handle, std::span<std::uint8_t> out) override;
  int write(int handle, std::span<const std::uint8_t> in) override;
  int close(int handle) override;

 private:
  std::string base_dir_;
};

}  // namespace qorv3
