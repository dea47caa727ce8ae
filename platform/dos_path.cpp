// DOS name -> host path, component by component.
#include "platform/dos_path.hpp"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace platform {
namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace

std::optional<std::vector<std::string>> HostDirectoryLister::entries(const std::string& dir) const {
  const std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()),
                                              ::closedir);
  if (!d) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d.get())) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  return names;
}

std::string resolve_dos_path(std::string_view name, const DirectoryLister& lister,
                             const std::string& base_dir) {
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    name.remove_prefix(2);

  std::vector<std::string> parts;
  std::string part;
  const bool absolute = !name.empty() && (name[0] == '\\' || name[0] == '/');
  for (const char c : name) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);

  std::string dir = absolute ? "/" : base_dir;
  std::string result = dir;
  bool searching = true;
  for (const std::string& p : parts) {
    std::string chosen = p;
    if (searching && p != "." && p != "..") {
      const auto names = lister.entries(dir);
      searching = false;
      if (names) {
        if (std::find(names->begin(), names->end(), p) != names->end()) {
          searching = true;
        } else {
          std::vector<std::string> sorted = *names;
          std::sort(sorted.begin(), sorted.end());
          for (const std::string& n : sorted) {
            if (same_ignoring_case(n, p)) {
              chosen = n;
              searching = true;
              break;
            }
          }
        }
      }
    }
    result = join(result, chosen);
    dir = result;
  }
  return result;
}

}  // namespace platform
