// DOS-style file names (such as A:SUB\TESTFILE.QOX) turned into host paths.
//
// A leading drive "X:" is dropped, so the name is taken relative to the base
// directory (the working directory when the base is empty); "\" and "/" both
// separate components. A name is in the PC's characters: a component that
// is not UTF-8 already (as one typed on a pipe is) has its CP437 characters
// spelled in UTF-8, as the host's names are.
//
// The path as written is looked up first, then its upper-cased form (ASCII
// letters), one look-up each. Only when neither is there is it walked
// component by component: a component that is there as written, or
// upper-cased, is taken; otherwise its folder is read, and the first entry
// in directory order that matches ignoring case (ASCII and the accented and
// Greek letters of CP437) is taken; the host's folders remember what a
// folder held, so that only a folder that changed is read again. From the first component that
// matches nothing on, the name is kept as written.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The host's folders as the look-up sees them; tests may put a fake in.
class HostDirectory {
 public:
  virtual ~HostDirectory() = default;
  // Whether path names something (an empty path is the working directory).
  virtual bool exists(const std::string& path) const = 0;
  // The first entry of dir (not "." or "..") in directory order for which
  // match is true, or nothing; an empty dir is the working directory.
  virtual std::optional<std::string> find_entry(
      const std::string& dir, const std::function<bool(std::string_view)>& match) const = 0;
  // The first entry of dir in directory order that is name ignoring case;
  // by default find_entry with same_name_ignoring_case.
  virtual std::optional<std::string> find_ignoring_case(const std::string& dir,
                                                        std::string_view name) const;
};

// The host's folders. A look-up ignoring case goes through one memory of
// folder listings for the whole process (platform/folder_memory.hpp), so a
// large folder is read once, not at every look-up, while it stays as it was.
class HostFolders : public HostDirectory {
 public:
  bool exists(const std::string& path) const override;
  std::optional<std::string> find_entry(
      const std::string& dir, const std::function<bool(std::string_view)>& match) const override;
  std::optional<std::string> find_ignoring_case(const std::string& dir,
                                                std::string_view name) const override;
};

std::string resolve_dos_path(std::string_view name, const HostDirectory& host,
                             const std::string& base_dir = "");

// The host path of the name as written (its components spelled for the
// host), with no look-up: what a caller may try to open before it asks
// resolve_dos_path for a path that is there.
std::string written_dos_path(std::string_view name, const std::string& base_dir = "");

// The host spelling of a name's component: itself when it is valid UTF-8,
// else its bytes as CP437 characters in UTF-8.
std::string host_spelling(std::string_view component);

// Whether two UTF-8 names are the same ignoring case.
bool same_name_ignoring_case(std::string_view a, std::string_view b);

// A hash of a name that is the same for names that are the same ignoring
// case.
std::size_t hash_ignoring_case(std::string_view name);

}  // namespace platform
