// What the host tells of a block device open on a descriptor: its size,
// its logical sector size, whether it takes writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/host/result.hpp"

namespace platform {

// The device's length in bytes (its status gives none).
Result<std::uint64_t> block_device_size(int fd);
// Its logical sector size: the smallest unit it reads and writes.
Result<unsigned> block_device_sector_size(int fd);
// Whether it takes writes: one set read-only (a loop device attached with
// -r, blockdev --setro) opens for writing and then refuses every write, so
// it is write-protected from the start; what names it in the reason.
Status block_device_writable(int fd, const std::string& what);

// The logical sector size of the block device at path, when it is one that
// can be opened and measured; nothing otherwise.
std::optional<unsigned> block_device_sector_size(const std::string& path);

}  // namespace platform
