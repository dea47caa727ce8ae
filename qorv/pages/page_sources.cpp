#include "qorv/pages/page_sources.hpp"

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "qorv/shell/error_box.hpp"
#include "qorv/shell/file_name.hpp"

namespace qorv {

namespace {

constexpr std::uint32_t MAX_BYTE_NUMBER = std::numeric_limits<std::uint32_t>::max();

// a + b, held to the largest 32-bit byte or sector number.
std::uint32_t add_held(std::uint32_t a, std::uint64_t b) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(a + b, MAX_BYTE_NUMBER));
}

}  // namespace

std::optional<std::uint32_t> load_file_page(ProgramState& ps, PageFile& file) {
  platform::FileService& files = ps.pc.files();
  if (!file) {
    const platform::Result<int> opened = files.open(host_file_name(ps), platform::FileAccess::READ);
    if (!opened) {
      show_error(ps, err::DATA_ERROR);
      return std::nullopt;
    }
    file.emplace(files, *opened);
  }
  // At most 65,536 bytes; an end before the start (also one just before
  // it, a count of 0 in 32 bits) means as many as fit.
  const std::uint32_t start = ps.page_file_start;
  if (ps.page_file_end < start || ps.page_file_end - start >= BUFFER_BYTES)
    ps.page_file_end = add_held(start, BUFFER_BYTES - 1);

  const platform::Result<std::int64_t> size = files.seek_end(file->handle());
  if (!size) {
    show_error(ps, err::STREAM_POSITIONING);
    return std::nullopt;
  }
  ps.page_file_size = static_cast<std::uint64_t>(*size);
  if (ps.page_file_size < start) {
    show_error(ps, err::PAST_EOF);
    return std::nullopt;
  }
  const std::int64_t from = start == 0 ? 0 : std::int64_t{start} - 1;
  if (!files.seek_set(file->handle(), from)) {
    show_error(ps, err::STREAM_POSITIONING);
    return std::nullopt;
  }

  // Bytes start + k for k = 0 .. page_file_end - start, up to the file's end.
  const std::uint64_t last_k =
      std::min<std::uint64_t>(ps.page_file_end - start, ps.page_file_size - start);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(last_k + 1));
  const platform::FileIo io = files.read(file->handle(), bytes);
  if (!io.ok()) {
    show_error(ps, err::STREAM_READ);
    return std::nullopt;
  }
  if (io.moved == 0) {  // the file has become shorter since it was measured
    show_error(ps, err::PAST_EOF);
    return std::nullopt;
  }
  ps.pc.memory.write_block(ps.page_buffer.address(), bytes.data(), io.moved);
  return static_cast<std::uint32_t>(io.moved - 1);
}

bool load_sector_page(ProgramState& ps) {
  platform::DiskService& disks = ps.pc.disks();
  const int drive = ps.abs_drive[0] - 'A';
  const platform::Result<unsigned> found =
      drive < 0 || drive >= platform::DRIVE_COUNT
          ? platform::Result<unsigned>(platform::Failure{platform::DosError::UNKNOWN_UNIT, ""})
          : disks.bytes_per_sector(drive);
  if (!found) {
    show_error(ps, drive_error_code(found.code()));
    return false;
  }
  const unsigned bytes_per_sector = *found;
  // A sector that does not fit page_buffer (or has no size) shows nothing.
  if (bytes_per_sector == 0 || bytes_per_sector > BUFFER_BYTES / 2) return false;

  const std::uint32_t first = ps.page_sector_start;
  ps.label_base = std::uint64_t{bytes_per_sector} * first;
  // As many sectors as fit in page_buffer, and no number past 32 bits.
  const std::uint64_t most = std::min<std::uint64_t>(BUFFER_BYTES / bytes_per_sector,
                                                     std::uint64_t{MAX_BYTE_NUMBER} - first + 1);
  std::uint64_t count =
      ps.page_sector_end >= first ? std::uint64_t{ps.page_sector_end} - first + 1 : most + 1;
  if (count > most) {
    ps.page_sector_end = static_cast<std::uint32_t>(first + most - 1);
    count = most;
  }

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count * bytes_per_sector));
  const platform::Status st = disks.read_sectors(drive, first, static_cast<unsigned>(count), bytes);
  if (st)
    ps.pc.memory.write_block(ps.page_buffer.address(), bytes.data(), bytes.size());
  else
    show_error(ps, disk_error_code(st.code()));

  ps.sector_bytes = static_cast<std::uint16_t>(bytes_per_sector);
  ps.page_start = 0;
  ps.line_pos = 0;
  ps.page_end = static_cast<std::uint32_t>(count * bytes_per_sector - 1);
  return true;
}

}  // namespace qorv
