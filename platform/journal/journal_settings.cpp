// The journal's settings from the environment.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "platform/journal/journal.hpp"

namespace platform::journal {
namespace {

// An unset variable and an empty one look the same to the callers.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr ? "" : v;
}

// Fixes a relative path to the working directory of this moment, so a later change of directory
// does not move the journal; if getcwd fails the path stays relative.
std::string absolute(const std::string& path) {
  if (path.starts_with('/')) return path;
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + "/" + path;
}

// The effective user's home: $HOME, unless that is another user's folder
// (sudo keeps HOME): then the one the password database gives.
std::string home_folder() {
  const std::string home = env("HOME");
  struct stat st {};
  // A HOME that cannot be examined, such as one not made yet, is kept; only a folder known to be
  // another user's gives way.
  if (!home.empty() && (::stat(home.c_str(), &st) != 0 || st.st_uid == ::geteuid())) return home;
  if (home.empty()) return "";
  const passwd* user = ::getpwuid(::geteuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace

// Reads decimal digits and at most one unit letter, whose position in units gives the power of
// 1024. If units were KMG, 64M would find M at 1, shift by 20 and give 67108864. units must be in
// upper case and have at most six letters, as a seventh would shift a 64-bit value by 70.
std::optional<std::uint64_t> parse_size(std::string_view text, std::string_view units) {
  constexpr unsigned DECIMAL = 10, BITS_PER_UNIT = 10;  // 1024 = 2 to the 10th
  std::uint64_t v = 0;
  std::size_t k = 0;
  for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) {
    const auto digit = static_cast<std::uint64_t>(text[k] - '0');
    // Tested before multiplying, since unsigned arithmetic would wrap silently: after
    // 1844674407370955161 a digit of 5 still fits and 6 is refused.
    if (v > (UINT64_MAX - digit) / DECIMAL) return std::nullopt;
    v = v * DECIMAL + digit;
  }
  // Refuses text without a leading digit and anything longer than one character after the digits,
  // such as 64MB.
  if (k == 0 || text.size() - k > 1) return std::nullopt;
  if (k == text.size()) return v;
  const auto unit = static_cast<char>(std::toupper(static_cast<unsigned char>(text[k])));
  const std::size_t power = units.find(unit);
  if (power == std::string_view::npos) return std::nullopt;
  const unsigned shift = BITS_PER_UNIT * static_cast<unsigned>(power + 1);
  if (v > (UINT64_MAX >> shift)) return std::nullopt;
  return v << shift;
}

// The first usable source wins: QORV_JOURNAL, then an absolute XDG_STATE_HOME, then the home
// folder. With off the size limit is not even parsed. A problem leaves on true, so that
// Journal::read reports it instead of treating the journal as switched off.
Settings settings_from_environment() {
  Settings s;
  const std::string where = env("QORV_JOURNAL");
  if (where == "off") return s;
  s.on = true;
  if (!where.empty()) {
    s.folder = absolute(where);
    s.named_by = "QORV_JOURNAL";
  } else if (const std::string state = env("XDG_STATE_HOME"); !state.empty() && state[0] == '/') {
    s.folder = state + "/qorv/journal";
  } else if (const std::string home = home_folder(); !home.empty()) {
    s.folder = home + "/.local/state/qorv/journal";
  } else {
    s.problem = "no folder for the journal of writes: set HOME, XDG_STATE_HOME or QORV_JOURNAL";
  }
  if (const std::string max = env("QORV_JOURNAL_MAX"); !max.empty()) {
    if (const auto cap = parse_size(max))
      s.cap = *cap;
    else
      s.problem = "QORV_JOURNAL_MAX=" + max + " is not a size (such as 64M or 1G)";
  }
  return s;
}

}  // namespace platform::journal
