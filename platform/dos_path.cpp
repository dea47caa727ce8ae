// DOS name -> host path: the whole path first, component by component only
// when it is not there as written.
#include "platform/dos_path.hpp"

#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/folder_memory.hpp"
#include "platform/journal/fnv_hash.hpp"
#include "platform/keyboard.hpp"

namespace platform {
namespace {

constexpr char32_t INVALID = 0xFFFFFFFF;
// Past the last code point: where the values that stand for bytes that are
// not UTF-8 start.
constexpr char32_t PAST_CODE_POINTS = 0x110000;

// The code point at s[i] (moving i past it), or INVALID for a byte that
// starts no well-formed UTF-8 sequence (i moves past that byte). The bytes
// and ranges are those of Unicode's well-formed UTF-8 (Table 3-7).
// NOLINTBEGIN(readability-magic-numbers)
char32_t decode_utf8(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  const int more = b >= 0xF5 ? -1 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : -1;
  if (more < 0 || i + static_cast<std::size_t>(more) > s.size()) return INVALID;
  char32_t u = b & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((c & 0xC0) != 0x80) return INVALID;
    u = (u << 6) | (c & 0x3F);
  }
  const char32_t least[] = {0, 0x80, 0x800, 0x10000};
  if (u < least[more] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return INVALID;
  i += static_cast<std::size_t>(more);
  return u;
}
// NOLINTEND(readability-magic-numbers)

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();)
    if (decode_utf8(s, i) == INVALID) return false;
  return true;
}

// The lower-case partner of the capital letters CP437 has: ASCII, Latin-1
// (without the multiplication sign) and Greek, at their Unicode code points.
// NOLINTBEGIN(readability-magic-numbers)
char32_t fold_case(char32_t u) {
  if (u >= 'A' && u <= 'Z') return u + 0x20;
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return u + 0x20;
  if (u >= 0x391 && u <= 0x3A9 && u != 0x3A2) return u + 0x20;
  return u;
}
// NOLINTEND(readability-magic-numbers)

// The unit at s[i] (moving i past it) as names are compared ignoring case:
// a code point folded to lower case, or for a byte that is not UTF-8, a
// value past the code points that stands for that byte.
char32_t folded_unit(std::string_view s, std::size_t& i) {
  const std::size_t start = i;
  const char32_t u = decode_utf8(s, i);
  if (u == INVALID) return PAST_CODE_POINTS + static_cast<unsigned char>(s[start]);
  return fold_case(u);
}

std::string upper_ascii(std::string s) {
  for (char& c : s) c = ascii::upper(c);
  return s;
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string join_all(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const std::string& p : parts) path = join(path, p);
  return path;
}

// The component of dir that part names: as written, upper-cased, or the
// first entry that matches ignoring case; nothing when none is there.
std::optional<std::string> find_component(const HostDirectory& host, const std::string& dir,
                                          const std::string& part) {
  if (part == "." || part == ".." || host.exists(join(dir, part))) return part;
  const std::string upper = upper_ascii(part);
  if (upper != part && host.exists(join(dir, upper))) return upper;
  return host.find_ignoring_case(dir, part);
}

// The components of a DOS name, spelled for the host, and in root the
// folder they start from (the base, or "/" for an absolute name).
std::vector<std::string> split_name(std::string_view name, const std::string& base_dir,
                                    std::string& root) {
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    name.remove_prefix(2);
  std::vector<std::string> parts;
  std::string part;
  const bool absolute = !name.empty() && (name[0] == '\\' || name[0] == '/');
  for (const char c : name) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(host_spelling(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(host_spelling(part));
  root = absolute ? "/" : base_dir;
  return parts;
}

}  // namespace

std::string host_spelling(std::string_view component) {
  if (valid_utf8(component)) return std::string(component);
  std::string out;
  for (const char c : component) out += utf8_encode(cp437_to_unicode(static_cast<std::uint8_t>(c)));
  return out;
}

bool same_name_ignoring_case(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size())
    if (folded_unit(a, i) != folded_unit(b, j)) return false;
  return i == a.size() && j == b.size();
}

std::size_t hash_ignoring_case(std::string_view name) {
  std::uint64_t h = journal::FNV_OFFSET;  // FNV-1a over the folded units
  for (std::size_t i = 0; i < name.size();) {
    h ^= folded_unit(name, i);
    h *= journal::FNV_PRIME;
  }
  return static_cast<std::size_t>(h);
}

std::optional<std::string> HostDirectory::find_ignoring_case(const std::string& dir,
                                                             std::string_view name) const {
  return find_entry(
      dir, [name](std::string_view entry) { return same_name_ignoring_case(entry, name); });
}

bool HostFolders::exists(const std::string& path) const {
  struct stat st {};
  return ::stat(path.empty() ? "." : path.c_str(), &st) == 0;
}

std::optional<std::string> HostFolders::find_entry(
    const std::string& dir, const std::function<bool(std::string_view)>& match) const {
  std::optional<std::string> found;
  const bool read = HostFolderSource().list(dir, [&](std::string_view n) {
    if (!found && match(n)) found = std::string(n);
  });
  return read ? found : std::nullopt;
}

std::optional<std::string> HostFolders::find_ignoring_case(const std::string& dir,
                                                           std::string_view name) const {
  static const HostFolderSource source;
  static FolderMemory memory(source);
  static std::mutex in_use;
  const std::lock_guard<std::mutex> lock(in_use);
  return memory.find(dir, name);
}

std::string written_dos_path(std::string_view name, const std::string& base_dir) {
  std::string root;
  const std::vector<std::string> parts = split_name(name, base_dir, root);
  return join_all(root, parts);
}

std::string resolve_dos_path(std::string_view name, const HostDirectory& host,
                             const std::string& base_dir) {
  std::string root;
  const std::vector<std::string> parts = split_name(name, base_dir, root);
  const std::string written = join_all(root, parts);
  if (parts.empty() || host.exists(written)) return written;
  std::vector<std::string> upper = parts;
  for (std::string& p : upper) p = upper_ascii(p);
  if (upper != parts) {
    const std::string upper_path = join_all(root, upper);
    if (host.exists(upper_path)) return upper_path;
  }

  std::string result = root;
  bool searching = true;
  for (const std::string& p : parts) {
    std::optional<std::string> chosen;
    if (searching) chosen = find_component(host, result, p);
    searching = chosen.has_value();
    result = join(result, chosen.value_or(p));
  }
  return result;
}

}  // namespace platform
