/*
 * Names the variables that hold drive window offsets, parses their text and reports the first
 * unusable one. The check goes through the drives in number order and reads settings only through
 * the Environment it is given, so a caller can check values that are not the process's own.
 */
#include "platform/drive_windows.hpp"

#include <cstdlib>

#include "platform/block_device.hpp"
#include "platform/disks.hpp"

namespace platform {

std::string drive_offset_variable(int drive) {
  return drive_variable(drive) + "_OFFSET";
}

std::optional<std::uint64_t> parse_drive_offset(std::string_view text) {
  return journal::parse_size(text, "KMGT");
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
    // With 512-byte sectors 63K (64512) passes as 126 whole sectors, while 1000 leaves 488 over
    // and is reported. Without a sector size this test is skipped.
    if (sector && *offset % *sector != 0)
      return name + "=" + *text + " is not a multiple of the " + std::to_string(*sector) +
             "-byte sectors of " + *path;
  }
  return std::nullopt;
}

}  // namespace platform
