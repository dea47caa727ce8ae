// The journal's file format. A journal is a folder of segment files,
// NNNNNNNN.qj, read in the order of their numbers. A segment starts with a
// 16-byte header (the magic "QORVJRNL", the format version, 32 bits, and 4
// zero bytes) followed by whole entries. All numbers are little-endian.
// Format 2 adds the target's identity to each entry; segments of format 1
// are still read (their entries have no identity), never appended to.
//
// An entry records one write: the target, the byte range it covered, the
// bytes that range held before (a write past the end of a file holds fewer:
// the file's old size says how many), and the length and hash of the bytes
// that were written. Its state byte is changed in place when the write is
// complete and when it is undone; everything after the checksum field is
// covered by the checksum. Each entry starts with the same 4-byte magic, so
// that a reader can find the next entry after a damaged one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::journal {

constexpr std::uint32_t FORMAT_VERSION = 2;
constexpr std::uint32_t OLDEST_FORMAT_VERSION = 1;
constexpr std::size_t SEGMENT_HEADER_BYTES = 16;
// The fixed part of an entry of format 1, and of the present format (the
// identity's numbers after the first's).
constexpr std::size_t ENTRY_HEADER_BYTES_1 = 112;
constexpr std::size_t ENTRY_HEADER_BYTES = 152;
// The magic that starts every entry, as it lies in the file.
constexpr std::uint8_t ENTRY_MAGIC_BYTES[4] = {'Q', 'J', 'E', 'N'};
// Where the state byte sits in an entry.
constexpr std::size_t STATE_OFFSET = 8;

constexpr std::uint8_t STATE_COMPLETE = 1;  // the write and its sync succeeded
constexpr std::uint8_t STATE_UNDONE = 2;    // its old bytes were put back
constexpr std::uint8_t STATE_VOID = 4;      // its write never reached the target

enum class TargetKind : std::uint32_t { FILE = 0, DEVICE = 1 };

// What makes a target the same file or medium later, whatever its path
// names by then. known is false where none could be had (and for entries
// of format 1).
struct Identity {
  bool known = false;
  // A regular file's, or a loop device's backing file's, device and inode.
  std::uint64_t device = 0, inode = 0;
  // A block device other than a loop device: its disk's serial or WWID.
  std::string medium;
  // A loop device's offset and size limit, or a partition's start and
  // size, in bytes.
  std::uint64_t start = 0, size = 0;
};

// What a write went to, as the host names it.
struct Target {
  TargetKind kind = TargetKind::FILE;
  std::string path;                    // absolute, resolved
  std::uint32_t major = 0, minor = 0;  // of a block device
  Identity identity;
};

struct Entry {
  std::uint8_t state = 0;
  std::uint64_t number = 0;
  std::int64_t time = 0;       // seconds since the epoch
  std::uint64_t undoes = 0;    // the entry this one undid, 0 for a write
  std::uint64_t offset = 0;    // in bytes from the target's start
  std::uint64_t range = 0;     // bytes of the target the write replaced
  std::uint64_t old_size = 0;  // the target's size before the write
  std::uint64_t new_length = 0;
  std::uint64_t new_hash = 0;
  std::string program;
  Target target;
  std::vector<std::uint8_t> old_bytes;

  bool complete() const { return (state & STATE_COMPLETE) != 0; }
  bool undone() const { return (state & STATE_UNDONE) != 0; }
};

std::vector<std::uint8_t> encode_segment_header();
// Empty when the header is of a format this program reads (its version then
// goes to *version); otherwise why it is not.
std::string check_segment_header(std::span<const std::uint8_t> header,
                                 std::uint32_t* version = nullptr);

// The entry in the present format.
std::vector<std::uint8_t> encode_entry(const Entry& e);

// The fixed part of an entry, enough to step over it.
struct EntryHeader {
  std::uint32_t length = 0;  // the whole entry
  std::uint8_t state = 0;
  std::uint64_t number = 0;
};
// The bytes of an entry's fixed part in a segment of format version.
std::size_t entry_header_bytes(std::uint32_t version);
// Nothing when the bytes cannot start an entry of format version.
std::optional<EntryHeader> decode_entry_header(std::span<const std::uint8_t> bytes,
                                               std::uint32_t version = FORMAT_VERSION);
// Nothing when the bytes are not one whole, unchanged entry of format
// version.
std::optional<Entry> decode_entry(std::span<const std::uint8_t> bytes,
                                  std::uint32_t version = FORMAT_VERSION);

}  // namespace platform::journal
