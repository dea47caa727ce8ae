// A DOS file service held in memory, for tests: files by name, each a byte
// vector, and failures on request at every step a caller checks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/files.hpp"

namespace test_support {

// A handle holds only a name and a position; the bytes are looked up in files at each call.
// Handles on the same name therefore share their contents, and a test can inspect or change them
// while the file is open.
class FakeFiles : public platform::FileService {
 public:
  struct File {
    std::vector<std::uint8_t> bytes;
    // Refuses any open for more than reading.
    bool read_only = false;
    // When false, the file still opens, but its length cannot be measured.
    bool regular = true;
  };
  // By name exactly as the program passes it.
  std::map<std::string, File> files;

  // renamed makes only still_named fail; reads and writes through the handle go on working.
  bool fail_open = false, fail_length = false, fail_seek = false, fail_tell = false,
       fail_read = false, fail_sync = false, fail_close = false, renamed = false;
  // A write takes at most this many bytes, then fails (a full device).
  std::size_t write_room = SIZE_MAX;
  // What a write that runs out of room fails with.
  platform::DosError write_failure = platform::DosError::WRITE_FAULT;
  // open_calls counts every attempt and opens only the successful ones; closes counts failed
  // closes too.
  int opens = 0, closes = 0, open_calls = 0;

  platform::Result<int> open(const std::string& name, platform::FileAccess access) override {
    ++open_calls;
    auto it = files.find(name);
    // A missing file is refused for every kind of access; open does not create one.
    if (fail_open || it == files.end() ||
        (access != platform::FileAccess::READ && it->second.read_only))
      return failed("cannot open: No such file or directory");
    ++opens;
    handles_[next_] = Handle{name, 0};
    // Numbers are not used again, so a closed handle stays invalid.
    return next_++;
  }
  platform::Result<std::int64_t> seek_end(int h) override {
    Handle* o = handle(h);
    if (!o || fail_length || !files[o->name].regular) return failed("cannot measure");
    o->pos = static_cast<std::int64_t>(files[o->name].bytes.size());
    return o->pos;
  }
  // Unlike seek_end, this leaves the position where it is.
  platform::Result<std::int64_t> length_when_opened(int h) override {
    Handle* o = handle(h);
    if (!o || fail_length || !files[o->name].regular) return failed("cannot measure");
    return static_cast<std::int64_t>(files[o->name].bytes.size());
  }
  // A position past the end is accepted: a read there gives no bytes, and a write fills the gap
  // with zeros.
  platform::Result<std::int64_t> seek_set(int h, std::int64_t pos) override {
    Handle* o = handle(h);
    if (!o || fail_seek || pos < 0) return failed("cannot seek");
    return o->pos = pos;
  }
  platform::Result<std::int64_t> tell(int h) override {
    Handle* o = handle(h);
    if (!o || fail_tell) return failed("cannot tell");
    return o->pos;
  }
  platform::FileIo read(int h, std::span<std::uint8_t> out) override {
    Handle* o = handle(h);
    if (!o || fail_read)
      return broken(0, platform::DosError::READ_FAULT, "cannot read: Input/output error");
    const auto& bytes = files[o->name].bytes;
    // Limits the start to the file's size so that the subtraction below cannot wrap. With 10 bytes
    // and position 8, a read of 4 gives 2; at position 12 it gives 0, without a failure.
    const std::size_t at = std::min(static_cast<std::size_t>(o->pos), bytes.size());
    const std::size_t n = std::min(out.size(), bytes.size() - at);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, out.begin());
    o->pos += static_cast<std::int64_t>(n);
    return {n, {}};
  }
  platform::FileIo write(int h, std::span<const std::uint8_t> in) override {
    Handle* o = handle(h);
    if (!o) return {0, failed("bad handle")};
    auto& bytes = files[o->name].bytes;
    // The room is shared by all writes. With 5 left, a write of 8 stores 5, moves the position by
    // 5 and reports both the 5 and the failure; the next write stores nothing.
    const std::size_t n = std::min(in.size(), write_room);
    const auto at = static_cast<std::size_t>(o->pos);
    if (bytes.size() < at + n) bytes.resize(at + n);
    std::copy_n(in.begin(), n, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    o->pos += static_cast<std::int64_t>(n);
    write_room -= n;
    if (n < in.size()) return broken(n, write_failure, "cannot write: No space left on device");
    // The bytes are already stored and counted when the sync fails.
    if (fail_sync)
      return broken(n, platform::DosError::WRITE_FAULT, "cannot sync: Input/output error");
    return {n, {}};
  }
  platform::Status still_named(int h) override {
    if (handle(h) != nullptr && !renamed) return {};
    return failed("the file was replaced");
  }
  platform::Status close(int h) override {
    ++closes;
    // The handle is erased before fail_close is looked at, so it is gone even when the close
    // reports a failure.
    if (handles_.erase(h) == 0 || fail_close)
      return platform::Failure{platform::DosError::WRITE_FAULT, "cannot close: Input/output error"};
    return {};
  }

 private:
  struct Handle {
    std::string name;
    std::int64_t pos = 0;
  };
  Handle* handle(int h) {
    auto it = handles_.find(h);
    return it == handles_.end() ? nullptr : &it->second;
  }
  // Gives the same code whatever the reason; only the text tells the failures apart.
  static platform::Failure failed(const char* why) {
    return platform::Failure{platform::FILE_NOT_FOUND, why};
  }
  static platform::FileIo broken(std::size_t moved, platform::DosError code, const char* why) {
    return {moved, platform::Failure{code, why}};
  }

  std::map<int, Handle> handles_;
  int next_ = 5;
};

}  // namespace test_support
