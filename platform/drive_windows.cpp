#include "platform/drive_windows.hpp"

#include <cstdlib>

#include "platform/block_device.hpp"
#include "platform/disks.hpp"

namespace platform {

std::string drive_offset_variable(int drive) {
  return drive_variable(drive) + "_OFFSET";
}

std::optional<std::uint64_t> parse_drive_offset(std::string_view text) {
  std::uint64_t v = 0;
  std::size_t k = 0;
  for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) {
    const auto digit = static_cast<std::uint64_t>(text[k] - '0');
    if (v > (UINT64_MAX - digit) / 10) return std::nullopt;
    v = v * 10 + digit;
  }
  if (k == 0 || text.size() - k > 1) return std::nullopt;
  if (k == text.size()) return v;
  static constexpr std::string_view UNITS = "KMGT";
  const char unit = static_cast<char>(text[k] & ~0x20);  // upper case
  const std::size_t power = UNITS.find(unit);
  if (power == std::string_view::npos) return std::nullopt;
  const unsigned shift = 10 * static_cast<unsigned>(power + 1);
  if (v > (UINT64_MAX >> shift)) return std::nullopt;
  return v << shift;
}

std::optional<std::string> process_environment(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (v == nullptr || *v == '\0') return std::nullopt;
  return std::string(v);
}

std::optional<std::string> drive_window_problem(const Environment& env) {
  for (int drive = 0; drive < DRIVE_COUNT; ++drive) {
    const std::string name = drive_offset_variable(drive);
    const std::optional<std::string> text = env(name);
    if (!text) continue;
    const std::optional<std::uint64_t> offset = parse_drive_offset(*text);
    if (!offset)
      return name + "=" + *text + " is not a byte offset (digits with an optional K, M, G or T)";
    const std::optional<std::string> path = env(drive_variable(drive));
    if (!path) return name + " is set but " + drive_variable(drive) + " is not";
    const std::optional<unsigned> sector = block_device_sector_size(*path);
    if (sector && *offset % *sector != 0)
      return name + "=" + *text + " is not a multiple of the " + std::to_string(*sector) +
             "-byte sectors of " + *path;
  }
  return std::nullopt;
}

}  // namespace platform
