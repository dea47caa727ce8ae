// Drive windows: QORV_DRIVE_X_OFFSET=N makes drive X's logical sector 0 the
// byte N of its image or device, so that a letter reaches sectors past what
// a sector number can name. N is digits with an optional K, M, G or T (of
// 1024, either case). The window runs to the end of the image or device.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The environment variable of a drive's window: QORV_DRIVE_A_OFFSET for 0.
std::string drive_offset_variable(int drive);

// A byte offset such as 4096, 63K, 7G or 1t; nothing when the text is not
// of that form or the offset does not fit 64 bits.
std::optional<std::uint64_t> parse_drive_offset(std::string_view text);

// Gives an environment variable's value, or nothing when it is unset or
// empty.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;
// The process's own environment.
std::optional<std::string> process_environment(const std::string& name);

// The first window that cannot be used, as one line naming its variable: an
// offset not of the form above, one set without its drive, or one that is
// not a multiple of the sector size of a block device measured now.
// Nothing when every window is fine.
std::optional<std::string> drive_window_problem(const Environment& env = process_environment);

}  // namespace platform
