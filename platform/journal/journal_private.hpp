// What the journal's own files share: the locks on entries' bytes, a host
// error as text, and the little-endian numbers of the lock file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::journal {

std::string host_reason(const std::string& what);
// The last part of a path.
std::string name_in(const std::string& path);

// A lock on an entry's bytes (F_WRLCK, F_UNLCK), held through fd's open
// file description.
bool lock_entry(int fd, std::uint64_t at, std::uint64_t length, short type);
// Whether another open file description holds a lock on the bytes.
bool locked_by_another(int fd, std::uint64_t at, std::uint64_t length);
// Complete, undone or void.
bool settled(std::uint8_t state);

std::uint64_t get_number(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> number_bytes(std::uint64_t v);

}  // namespace platform::journal
