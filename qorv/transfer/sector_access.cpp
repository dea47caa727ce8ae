// The sector path of the transfers: whole logical sectors between a drive
// and buffer positions, a disk call a sector to read and one for all of a
// WRITE. Sector numbers are 16-bit and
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

std::uint16_t sector_field(ProgramState& ps, int row, std::string_view label, std::uint16_t value) {
  return static_cast<std::uint16_t>(
      edit_transfer_field(ps, row, label, value, SECTOR_DIGITS, FieldWidth::BITS_16));
}

void show_progress(ProgramState& ps, TransferDirection direction, std::uint32_t number) {
  panel_text(ps, PROGRESS_ROW, LABEL_COL, ps.command_panel->text_attr,
             direction == TransferDirection::READ ? "READING: %5u" : "WRITING: %5u", number);
}

// The failure of the transfer's sector with index i: "@:" with the index,
// then the error box.
void show_failure_at(ProgramState& ps, unsigned i, ErrorCode code) {
  panel_text(ps, FAILED_AT_ROW, LABEL_COL, ps.highlight_attr, "@: %5u", i);
  show_error(ps, code);
}

// How many sectors of the transfer its numbers and the buffer can take:
// those up to the last sector a number can name that end inside the buffer.
std::uint32_t sectors_that_fit(const ProgramState& ps, unsigned bytes_per_sector) {
  return std::min({std::uint32_t{ps.sector_count}, LAST_SECTOR + 1 - ps.sector_start,
                   (BUFFER_BYTES - ps.sector_buffer_start) / bytes_per_sector});
}

// Why a transfer stops at sector index n short of its count: a number past
// the last ("@:" and the index), or the buffer's end.
void show_stop(ProgramState& ps, TransferDirection direction, std::uint32_t n) {
  if (std::uint32_t{ps.sector_start} + n > LAST_SECTOR)
    return show_failure_at(ps, n, err::SECTOR_NOT_FOUND);
  show_progress(ps, direction, ps.sector_start + n);
  show_error(ps, err::BUFFER_BOUNDARY);
}

// Reads the sectors one disk call each, so that a failure names its sector.
void read_sectors(ProgramState& ps, int drive, unsigned bytes_per_sector) {
  const std::uint32_t n = sectors_that_fit(ps, bytes_per_sector);
  std::vector<std::uint8_t> sector(bytes_per_sector);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t number = ps.sector_start + i;
    show_progress(ps, TransferDirection::READ, number);
    const platform::Status st =
        ps.pc.disks().read_sector(drive, static_cast<std::uint16_t>(number), sector);
    if (!st) return show_failure_at(ps, i, disk_error_code(st.code()));
    write_source(ps, static_cast<std::uint16_t>(ps.sector_buffer_start + i * bytes_per_sector),
                 sector);
    note_sector_read(ps, ps.sector_buffer_start, (i + 1u) * bytes_per_sector, ps.abs_drive[0],
                     ps.sector_start, bytes_per_sector);
  }
  if (n < ps.sector_count) show_stop(ps, TransferDirection::READ, n);
}

// Writes the sectors in one disk call: one journal entry, the drive opened
// and synced once; a failure names the sector it stopped at.
void write_sectors(ProgramState& ps, int drive, unsigned bytes_per_sector) {
  const std::uint32_t n = sectors_that_fit(ps, bytes_per_sector);
  if (n > 0) {
    std::vector<std::uint8_t> all(std::size_t{n} * bytes_per_sector);
    read_source(ps, ps.sector_buffer_start, all);
    const platform::SectorRun run = ps.pc.disks().write_sectors(drive, ps.sector_start, n, all);
    // The progress row shows the sector the run stopped at, or its last.
    show_progress(ps, TransferDirection::WRITE,
                  ps.sector_start + (run.ok() ? n - 1 : run.failed_at));
    if (!run.ok()) return show_failure_at(ps, run.failed_at, disk_error_code(run.status.code()));
  }
  if (n < ps.sector_count) show_stop(ps, TransferDirection::WRITE, n);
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

  const int drive = abs_drive_number(ps);
  const platform::Result<unsigned> found = ps.pc.disks().bytes_per_sector(drive);
  // No such drive is an invalid drive; a drive whose image or device cannot
  // be reached is one that is not ready.
  if (!found) return show_error(ps, drive_error_code(found.code()));
  panel_text(ps, SECTOR_SIZE_ROW, LABEL_COL, panel_attr, "BYTE/EA: %5u", *found);
  if (!confirm_transfer(ps, direction, CONFIRM_ROW)) return;
  if (read) return read_sectors(ps, drive, *found);
  write_sectors(ps, drive, *found);
}

}  // namespace qorv
