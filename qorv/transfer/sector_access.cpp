// The sector path of the transfers: whole logical sectors, one disk call
// each, between a drive and buffer positions. Sector numbers are 16-bit and
// never wrap: a number past 65,535 names no sector, so a transfer stops
// there. Rows are interior rows of the command panel.
#include <algorithm>
#include <vector>

#include "platform/disks.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/shell/error_box.hpp"
#include "qorv/transfer/transfer_command.hpp"
#include "qorv/transfer/transfer_field.hpp"

namespace qorv {

namespace {

constexpr int DRIVE_ROW = 6;
constexpr int START_ROW = 7;
constexpr int COUNT_ROW = 8;
constexpr int BUFFER_START_ROW = 9;
constexpr int SECTOR_SIZE_ROW = 10;
constexpr int CONFIRM_ROW = 11;
constexpr int PROGRESS_ROW = 12;
constexpr int FAILED_AT_ROW = 14;
constexpr int LABEL_COL = 1;
constexpr int SECTOR_DIGITS = 5;
constexpr std::uint32_t LAST_SECTOR = 65535;

std::uint16_t sector_field(ProgramState& ps, int row, std::string_view label, std::uint16_t value) {
  return static_cast<std::uint16_t>(
      edit_transfer_field(ps, row, label, value, SECTOR_DIGITS, FieldWidth::BITS_16));
}

}  // namespace

// NOLINTNEXTLINE(readability-function-size): its dialogue and its loop are still one
void sector_transfer(ProgramState& ps, TransferDirection direction) {
  const bool read = direction == TransferDirection::READ;
  const std::uint8_t panel_attr = ps.command_panel->text_attr;
  panel_text(ps, DRIVE_ROW, LABEL_COL, ps.highlight_attr, "DRIVE: %c", ps.abs_drive[0]);
  // A first sector past the last number names no sector; the field keeps
  // the number it had.
  const std::uint32_t start = edit_transfer_field(ps, START_ROW, "START @: ", ps.sector_start,
                                                  SECTOR_DIGITS, FieldWidth::BITS_32);
  if (start > LAST_SECTOR) return show_error(ps, err::SECTOR_NOT_FOUND);
  ps.sector_start = static_cast<std::uint16_t>(start);
  ps.sector_count = sector_field(ps, COUNT_ROW, "XFER CT: ", ps.sector_count);
  if (ps.sector_count == 0) return;
  ps.sector_buffer_start = sector_field(ps, BUFFER_START_ROW, "BUFF ST: ", ps.sector_buffer_start);

  platform::DiskService& disks = ps.pc.disks();
  const int drive = abs_drive_number(ps);
  const platform::Result<unsigned> found = disks.bytes_per_sector(drive);
  // No such drive is an invalid drive; a drive whose image or device cannot
  // be reached is one that is not ready.
  if (!found) return show_error(ps, drive_error_code(found.code()));
  const unsigned bytes_per_sector = *found;
  panel_text(ps, SECTOR_SIZE_ROW, LABEL_COL, panel_attr, "BYTE/EA: %5u", bytes_per_sector);
  if (!confirm_transfer(ps, direction, CONFIRM_ROW)) return;

  // The sectors of a WRITE are one entry in the journal of writes: those up
  // to the last sector a number can name that end inside the buffer.
  platform::SectorWrites writes(disks);
  if (!read) {
    const std::uint32_t n =
        std::min({std::uint32_t{ps.sector_count}, LAST_SECTOR + 1 - ps.sector_start,
                  (BUFFER_BYTES - ps.sector_buffer_start) / bytes_per_sector});
    std::vector<std::uint8_t> all(std::size_t{n} * bytes_per_sector);
    read_source(ps, ps.sector_buffer_start, all);
    if (const platform::Status st = writes.begin(drive, ps.sector_start, n, all); !st) {
      panel_text(ps, FAILED_AT_ROW, LABEL_COL, ps.highlight_attr, "@: %5u", 0u);
      return show_error(ps, disk_error_code(st.code()));
    }
  }
  std::vector<std::uint8_t> sector(bytes_per_sector);
  for (std::uint16_t i = 0; i < ps.sector_count; ++i) {
    const std::uint32_t number = std::uint32_t{ps.sector_start} + i;
    if (number > LAST_SECTOR) {
      panel_text(ps, FAILED_AT_ROW, LABEL_COL, ps.highlight_attr, "@: %5u", i);
      return show_error(ps, err::SECTOR_NOT_FOUND);
    }
    panel_text(ps, PROGRESS_ROW, LABEL_COL, panel_attr, read ? "READING: %5u" : "WRITING: %5u",
               number);
    // A sector must end inside the buffer: its last byte at 65,535 at most.
    const std::uint32_t p = ps.sector_buffer_start + std::uint32_t{i} * bytes_per_sector;
    if (p + bytes_per_sector > BUFFER_BYTES) return show_error(ps, err::BUFFER_BOUNDARY);
    const auto at = static_cast<std::uint16_t>(p);
    const auto sector_number = static_cast<std::uint16_t>(number);
    platform::Status st;
    if (read) {
      st = disks.read_sector(drive, sector_number, sector);
      if (st) write_source(ps, at, sector);
    } else {
      read_source(ps, at, sector);
      st = disks.write_sector(drive, sector_number, sector);
    }
    if (!st) {
      panel_text(ps, FAILED_AT_ROW, LABEL_COL, ps.highlight_attr, "@: %5u", i);
      return show_error(ps, disk_error_code(st.code()));
    }
  }
}

}  // namespace qorv
