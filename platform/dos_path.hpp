// DOS-style file names (such as A:SUB\TESTFILE.QOX) turned into host paths.
//
// A leading drive "X:" is dropped, so the name is taken relative to the base
// directory (the working directory when the base is empty); "\" and "/" both
// separate components. Each component that exists is matched against the
// directory's entries, an exact match first, else case-insensitively (ASCII),
// the first such entry in byte order. From the first component that matches
// nothing on, the name is kept as typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Lists the names in a directory; tests may put a fake in.
class DirectoryLister {
 public:
  virtual ~DirectoryLister() = default;
  // The entries of dir (without "." and ".."), or nothing when dir cannot be
  // read. An empty dir means the working directory.
  virtual std::optional<std::vector<std::string>> entries(const std::string& dir) const = 0;
};

class HostDirectoryLister : public DirectoryLister {
 public:
  std::optional<std::vector<std::string>> entries(const std::string& dir) const override;
};

std::string resolve_dos_path(std::string_view name, const DirectoryLister& lister,
                             const std::string& base_dir = "");

}  // namespace platform
