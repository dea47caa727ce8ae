// What a few folders held when they were last read, so that a name looked
// up ignoring case does not read a large folder at every open.
//
// The memory is a hint. A folder's listing is used only while the folder
// is the same one (device and inode) with the same change and modification
// times (nanoseconds), and only when it was read at least a tick
// (TICK_NS, the coarsest timestamp granularity of the host's file systems)
// after the folder last changed: a change made within that tick may carry
// the same timestamps, so such a listing is not trusted and the folder is
// read again at each look-up until it has been still for a tick. A name the
// listing gives is confirmed by a status of that entry; a name it does not
// have, or an entry no longer there, reads the folder again. So a look-up
// gives what reading the folder would: the first entry in directory order
// that matches ignoring case.
//
// The memory holds at most MAX_FOLDERS folders and MAX_BYTES of names
// (counted with their table); the folder used least recently goes first,
// and a folder larger than MAX_BYTES is not kept (it is read at each
// look-up, as without the memory).
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/folded_names.hpp"

namespace platform {

// Which folder a path names and when it last changed.
struct FolderStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t change_ns = 0;  // st_ctim
  std::int64_t modify_ns = 0;  // st_mtim
  bool operator==(const FolderStamp&) const = default;
};

// The host's folders as the memory sees them; tests may put a fake in.
class FolderSource {
 public:
  virtual ~FolderSource() = default;
  // The stamp of the folder dir (an empty dir is the working directory), or
  // nothing when it cannot be had.
  virtual std::optional<FolderStamp> stamp(const std::string& dir) const = 0;
  // Calls visit with each entry of dir (not "." or "..") in directory
  // order; false when dir cannot be read.
  virtual bool list(const std::string& dir,
                    const std::function<void(std::string_view)>& visit) const = 0;
  // Whether dir has an entry of exactly this name (a status of the entry
  // itself, not of what a link names).
  virtual bool has_entry(const std::string& dir, const std::string& entry) const = 0;
  // The host's clock, on the scale of the folders' timestamps.
  virtual std::int64_t now_ns() const = 0;
};

// The real folders: stat, readdir and fstatat.
class HostFolderSource : public FolderSource {
 public:
  std::optional<FolderStamp> stamp(const std::string& dir) const override;
  bool list(const std::string& dir,
            const std::function<void(std::string_view)>& visit) const override;
  bool has_entry(const std::string& dir, const std::string& entry) const override;
  std::int64_t now_ns() const override;
};

class FolderMemory {
 public:
  static constexpr std::int64_t TICK_NS = 2'000'000'000;
  static constexpr std::size_t MAX_FOLDERS = 4;
  static constexpr std::size_t MAX_BYTES = std::size_t{8} << 20;

  explicit FolderMemory(const FolderSource& source, std::size_t max_folders = MAX_FOLDERS,
                        std::size_t max_bytes = MAX_BYTES);

  // The first entry of dir in directory order that is name ignoring case,
  // or nothing (none, or dir cannot be read).
  std::optional<std::string> find(const std::string& dir, std::string_view name);

  // How many folders, and how many bytes of names, the memory holds.
  std::size_t folders() const { return listings_.size(); }
  std::size_t bytes() const { return bytes_; }

 private:
  struct Listing {
    std::string dir;
    FolderStamp stamp;
    bool settled = false;  // read a tick or more after the folder changed
    FoldedNames names;     // the first entry in directory order of each name
    std::size_t bytes = 0;
  };

  std::optional<std::string> remembered(Listing& listing, std::string_view name) const;
  std::optional<std::string> read_again(const std::string& dir, const FolderStamp& stamp,
                                        std::string_view name);
  void forget(std::list<Listing>::iterator it);
  void keep(Listing&& listing);

  const FolderSource& source_;
  std::size_t max_folders_;
  std::size_t max_bytes_;
  std::list<Listing> listings_;  // the one used last first
  std::size_t bytes_ = 0;
};

}  // namespace platform
