// The sector path of the transfers: whole logical sectors, one disk call
// each, between a drive and buffer positions. Sector numbers are 16-bit
// and wrap (sector 65535 is followed by sector 0).
#include <algorithm>
#include <vector>

#include "platform/disks.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/shell/error_box.hpp"
#include "qorv/transfer/transfer_command.hpp"
#include "qorv/transfer/transfer_field.hpp"

namespace qorv {

namespace {

std::uint16_t sector_field(ProgramState& ps, int row, std::string_view label, std::uint16_t value) {
  return static_cast<std::uint16_t>(
      edit_transfer_field(ps, row, label, value, 5, FieldWidth::BITS_16));
}

}  // namespace

void sector_transfer(ProgramState& ps, TransferDirection direction) {
  const bool read = direction == TransferDirection::READ;
  const std::uint8_t panel_attr = ps.command_panel->text_attr;
  panel_text(ps, 6, 1, ps.highlight_attr, "DRIVE: %c", ps.abs_drive[0]);
  ps.sector_start = sector_field(ps, 7, "START @: ", ps.sector_start);
  ps.sector_count = sector_field(ps, 8, "XFER CT: ", ps.sector_count);
  if (ps.sector_count == 0) return;
  ps.sector_buffer_start = sector_field(ps, 9, "BUFF ST: ", ps.sector_buffer_start);

  platform::DiskService& disks = ps.pc.disks();
  const int drive = abs_drive_number(ps);
  unsigned bytes_per_sector = 0;
  const platform::DiskStatus found = disks.bytes_per_sector(drive, bytes_per_sector);
  if (!found.ok) {
    // No such drive is an invalid drive; a drive whose image or device
    // cannot be reached is one that is not ready.
    return show_error(ps, found.error == platform::DiskError::UNKNOWN_UNIT
                              ? err::INVALID_DISK_DRIVE
                              : disk_error_code(static_cast<std::uint8_t>(found.error)));
  }
  panel_text(ps, 10, 1, panel_attr, "BYTE/EA: %5u", bytes_per_sector);
  if (!confirm_transfer(ps, direction, 11)) return;

  // The sectors of a WRITE are one entry in the journal of writes: those
  // whose numbers follow on without wrapping and that end inside the buffer.
  platform::SectorWrites writes(disks);
  if (!read) {
    const std::uint32_t n = std::min({std::uint32_t{ps.sector_count}, 65536u - ps.sector_start,
                                      (BUFFER_BYTES - ps.sector_buffer_start) / bytes_per_sector});
    std::vector<std::uint8_t> all(std::size_t{n} * bytes_per_sector);
    read_source(ps, ps.sector_buffer_start, all);
    if (const platform::DiskStatus st = writes.begin(drive, ps.sector_start, n, all); !st.ok) {
      panel_text(ps, 14, 1, ps.highlight_attr, "@: %5u", 0u);
      return show_error(ps, disk_error_code(static_cast<std::uint8_t>(st.error)));
    }
  }
  std::vector<std::uint8_t> sector(bytes_per_sector);
  for (std::uint16_t i = 0; i < ps.sector_count; ++i) {
    const auto number = static_cast<std::uint16_t>(ps.sector_start + i);
    panel_text(ps, 12, 1, panel_attr, read ? "READING: %5u" : "WRITING: %5u", number);
    // A sector must end inside the buffer: its last byte at 65,535 at most.
    const std::uint32_t p = ps.sector_buffer_start + std::uint32_t{i} * bytes_per_sector;
    if (p + bytes_per_sector > BUFFER_BYTES) return show_error(ps, err::BUFFER_BOUNDARY);
    const auto at = static_cast<std::uint16_t>(p);
    platform::DiskStatus st;
    if (read) {
      st = disks.read_sector(drive, number, sector);
      if (st.ok) write_source(ps, at, sector);
    } else {
      read_source(ps, at, sector);
      st = disks.write_sector(drive, number, sector);
    }
    if (!st.ok) {
      panel_text(ps, 14, 1, ps.highlight_attr, "@: %5u", i);
      return show_error(ps, disk_error_code(static_cast<std::uint8_t>(st.error)));
    }
  }
}

}  // namespace qorv
