// The journal's folder, opened once without following a link, and the files
// in it, each opened from the folder's own descriptor without following a
// link. The journal trusts only what the effective user alone can change:
// the folder and each file in it must belong to that user and be writable
// by nobody else (the folders above it are not looked at).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/result.hpp"
#include "platform/host/unique_fd.hpp"

namespace platform::journal {

// A segment file of the folder by its number and name.
struct SegmentName {
  std::uint64_t number = 0;
  std::string name;  // NNNNNNNN.qj
};

std::string segment_name(std::uint64_t number);
// "" when the file st describes is one the journal may trust, else why not
// (what names it: "the folder", or a file's name).
std::string untrusted_because(const struct stat& st, const std::string& what, bool folder);

class JournalFolder {
 public:
  // Opens the folder at path, made first (with any missing parents, each of
  // mode 0700) when make is true and it is not there. A failure when it
  // cannot be opened, is a link, or is not to be trusted.
  Status open(const std::string& path, bool make);
  bool is_open() const { return fd_.valid(); }
  // The last open() found no folder there.
  bool absent() const { return absent_; }
  // The last open() found a folder it does not trust (a link, another
  // user's, or one others can write).
  bool untrusted() const { return untrusted_; }
  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }
  std::string path_of(const std::string& name) const { return path_ + "/" + name; }

  // Opens name with flags (O_CREAT gives mode 0600) and checks it: a
  // regular file the journal may trust; the status goes to *st when asked.
  // A failure otherwise.
  Result<UniqueFd> open_file(const std::string& name, int flags, struct stat* st = nullptr) const;
  // Makes name afresh (a file or link left by that name is removed first,
  // never followed), mode 0600, for reading and writing.
  Result<UniqueFd> make_file(const std::string& name) const;
  // The status of name, not following a link; a failure when it cannot be
  // had or is not to be trusted.
  Result<struct stat> status(const std::string& name) const;
  // The segment files, oldest first.
  std::vector<SegmentName> segments() const;
  bool remove(const std::string& name) const;
  bool rename(const std::string& from, const std::string& to) const;
  bool sync() const;

 private:
  UniqueFd fd_;
  std::string path_;
  bool absent_ = false;
  bool untrusted_ = false;
};

}  // namespace platform::journal
