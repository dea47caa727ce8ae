// What undoing and settling share: an entry's target opened and checked to
// be what the entry wrote to, the bytes written back, and the names used in
// their reports.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/host/result.hpp"
#include "platform/host/unique_fd.hpp"
#include "platform/journal/journal.hpp"

namespace platform::journal {

std::string name_of(const Target& t);
bool is_void(const Entry& e);
std::string label_of(const Entry& e);
// Opens the target for the undo; a failure when it is not the file or
// device the entry wrote to or cannot be written.
Result<UniqueFd> open_target(const Target& t);
// The entry numbered number, or nothing.
const Located* find(const Contents& c, std::uint64_t number);
// Writes bytes at offset of the target open on fd, cuts a file back to
// cut_to bytes (when not nullopt), and syncs.
Status write_back(UniqueFd& fd, const Target& t, std::uint64_t offset,
                  std::span<const std::uint8_t> bytes, std::optional<std::uint64_t> cut_to);

}  // namespace platform::journal
