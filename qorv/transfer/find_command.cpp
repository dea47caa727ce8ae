// FIND: a byte pattern looked for in a file or on a drive from a byte place
// on, read in blocks. Places are 64-bit byte offsets from the file's first
// byte or the drive's logical sector 0, from 0; the user sees a file byte
// from 1, or a sector and the byte within it from 0. Rows and columns are
// interior ones of the command panel: labels at column 1, values at 10.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/disks.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "qorv/dialogs/field_input.hpp"
#include "qorv/dialogs/prompts.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/shell/error_box.hpp"
#include "qorv/shell/file_name.hpp"
#include "qorv/transfer/byte_search.hpp"
#include "qorv/transfer/find_pattern.hpp"
#include "qorv/transfer/transfer_command.hpp"
#include "qorv/transfer/transfer_field.hpp"

namespace qorv {

namespace {

constexpr int SIZE_ROW = 5, DRIVE_ROW = 6, FROM_ROW = 7, LENGTH_ROW = 8, SECTOR_SIZE_ROW = 10,
              PLACE_ROW = 12, LABEL_COL = 1, OWN_ROW_COL = 1;
constexpr int FROM_DIGITS = 10, VALUE_DIGITS = 10;
constexpr std::uint64_t VALUE_MOST = 9'999'999'999;  // the most a value column shows
// The tick runs 18.2 times a second: a new place every second tick is
// fewer than ten a second.
constexpr std::uint16_t PROGRESS_TICKS = 2;

// What the search runs over, as the user sees its places.
struct Source {
  bool on_drive = false;
  unsigned sector_bytes = 0;  // on a drive
  // A place as the user sees it: the file byte from 1, or the sector.
  std::uint64_t number(std::uint64_t place) const {
    return on_drive ? place / sector_bytes : place + 1;
  }
};

void clear_rows_from(ProgramState& ps, int row) {
  const std::string blank(static_cast<std::size_t>(ps.command_panel->width), ' ');
  for (int r = row; r < ps.command_panel->height; ++r) wn_puts(ps.command_panel, r, 0, blank);
}

// The label, and the number at column 10, or on a row of its own at column
// 1 when it is wider than the column; the row after it.
int show_number(ProgramState& ps, int row, const char* label, std::uint64_t n) {
  const std::uint8_t attr = ps.command_panel->text_attr;
  wn_puts(ps.command_panel, row, LABEL_COL, label);
  const auto value = static_cast<unsigned long long>(n);
  if (n <= VALUE_MOST) {
    panel_text(ps, row, FIELD_VALUE_COL, attr, "%*llu", VALUE_DIGITS, value);
    return row + 1;
  }
  panel_text(ps, row + 1, OWN_ROW_COL, attr, "%llu", value);
  return row + 2;
}

// The pattern's entry window, in the active view's mode, offering the last
// pattern; false when the command ends here (an empty pattern, or after the
// error box).
bool enter_pattern(ProgramState& ps) {
  const DisplayMode mode = active_slot(ps).display_mode;
  std::array<char, PATTERN_CHARS + 1> text{};
  if (const auto offered = pattern_text(ps.find_pattern, mode))
    offered->copy(text.data(), PATTERN_CHARS);
  const std::string title = std::string(mode_name(mode)) + " PATTERN";
  const std::string charset = pattern_charset(mode);
  bool changed = false;
  if (!edit_in_entry_window(ps, title, text, mode == ASC ? FIELD_ANY : FIELD_CHARSET, charset,
                            -PATTERN_CHARS, changed)) {
    show_error(ps, err::OUT_OF_MEMORY);
    return false;
  }
  const ParsedPattern parsed = parse_pattern(text.data(), mode);
  if (parsed.error != 0) {
    show_error(ps, parsed.error);
    return false;
  }
  if (parsed.bytes.empty()) return false;
  ps.find_pattern = parsed.bytes;
  panel_text(ps, LENGTH_ROW, LABEL_COL, ps.command_panel->text_attr, "LENGTH:  %5zu",
             parsed.bytes.size());
  return true;
}

// The search, with the place reached on row 12 now and then; keys typed
// meanwhile are dropped, and Esc cancels.
SearchResult run_search(ProgramState& ps, ByteStream& stream, std::uint64_t first,
                        const Source& source) {
  show_number(ps, PLACE_ROW, "FINDING: ", source.number(first));
  std::uint16_t polled = read_ticks(ps.pc);
  std::uint16_t shown = polled;
  return search_stream(stream, first, ps.find_pattern, [&](std::uint64_t reached) {
    const std::uint16_t now = read_ticks(ps.pc);
    if (now == polled) return true;
    polled = now;
    while (key_ready(ps.pc) != 0) {
      const KeyCode key = read_key(ps.pc);
      if (platform::key_scan(key) == platform::scan::ESC &&
          platform::key_char(key) == platform::ascii::ESC)
        return false;
    }
    if (static_cast<std::uint16_t>(now - shown) >= PROGRESS_TICKS) {
      shown = now;
      show_number(ps, PLACE_ROW, "FINDING: ", source.number(reached));
    }
    return true;
  });
}

// After the search: the hit shown and kept, or why there is none. True when
// the hit can be read and the user asks for it with R.
bool conclude(ProgramState& ps, const SearchResult& result, const Source& source, FindResume kept) {
  kept.set = true;
  switch (result.end) {
    case SearchEnd::CANCELLED:
      kept.next = result.place;
      ps.find_resume = kept;
      return false;
    case SearchEnd::NOT_FOUND:
      ps.find_resume = {};
      show_error(ps, err::PATTERN_NOT_FOUND);
      return false;
    case SearchEnd::FAILED:
      show_error(ps, source.on_drive ? disk_error_code(result.failure.code()) : err::STREAM_READ);
      return false;
    case SearchEnd::FOUND:
      break;
  }
  kept.next = result.place + 1;
  ps.find_resume = kept;
  clear_rows_from(ps, PLACE_ROW);
  int row = show_number(ps, PLACE_ROW, "FOUND @: ", source.number(result.place));
  if (source.on_drive) row = show_number(ps, row, "OFFSET:  ", result.place % source.sector_bytes);
  // FILE ST and START @ can name only so much: a hit past them is shown
  // and not read.
  const bool nameable =
      source.number(result.place) <= (source.on_drive ? LAST_SECTOR : LAST_FILE_START);
  if (!nameable) {
    wn_puts(ps.command_panel, row, LABEL_COL, "PAUSED...");
    read_key(ps.pc);
    return false;
  }
  return confirm_transfer(ps, TransferDirection::READ, row);
}

// READ from the hit on, as far as the buffer from BUFF ST holds; FILE ST,
// XFER CT and BUFF ST are left naming what was read.
void read_file_at(ProgramState& ps, platform::FileService& files, int handle, std::uint64_t hit,
                  std::uint64_t size) {
  clear_rows_from(ps, FROM_ROW);
  const auto position = static_cast<std::int64_t>(hit);
  const platform::Result<std::int64_t> at = files.seek_set(handle, position);
  if (!at || *at != position) return show_error(ps, err::STREAM_POSITIONING);
  ps.file_start = static_cast<std::uint32_t>(hit + 1);
  ps.file_count = BUFFER_BYTES - ps.file_buffer_start;
  if (!read_file_bytes(ps, files, handle, size - hit)) return;
  active_slot(ps).top_byte = ps.file_buffer_start;
  show_bytes_moved(ps);
}

}  // namespace

void find_in_file(ProgramState& ps) {
  if (!enter_file_name(ps)) return show_error(ps, err::OUT_OF_MEMORY);
  platform::FileService& files = ps.pc.files();
  const std::string name = host_file_name(ps);
  platform::OpenFile file(files, files.open(name, platform::FileAccess::READ));
  if (!file.is_open()) return show_error(ps, err::DATA_ERROR);
  const platform::Result<std::int64_t> measured = files.seek_end(file.handle());
  if (!measured) return show_error(ps, err::STREAM_POSITIONING);
  const auto size = static_cast<std::uint64_t>(*measured);
  panel_text(ps, SIZE_ROW, LABEL_COL, ps.command_panel->text_attr, "FILESZ:  %8llu",
             static_cast<unsigned long long>(size));

  const FindResume& last = ps.find_resume;
  const bool resumable = last.set && !last.on_drive && last.host_name == name;
  const std::uint64_t offered = resumable ? last.next + 1 : ps.file_start;
  bool changed = false;
  const std::uint64_t from =
      edit_place_field(ps, FROM_ROW, "FROM: ", offered, FROM_DIGITS, changed);
  const bool resumes = resumable && !changed;
  // FROM 0 is the first byte, as FILE ST 0 is for a WRITE.
  const std::uint64_t first = resumes ? last.next : from == 0 ? 0 : from - 1;
  if (first > size || (first == size && !resumes)) return show_error(ps, err::PAST_EOF);
  if (!enter_pattern(ps)) return;
  const auto position = static_cast<std::int64_t>(first);
  const platform::Result<std::int64_t> at = files.seek_set(file.handle(), position);
  if (!at || *at != position) return show_error(ps, err::STREAM_POSITIONING);

  FileStream stream(files, file.handle());
  const Source source{false, 0};
  const SearchResult result = run_search(ps, stream, first, source);
  FindResume kept;
  kept.host_name = name;
  if (conclude(ps, result, source, kept))
    read_file_at(ps, files, file.handle(), result.place, size);
}

namespace {

// READ of the sectors from the hit's on, as many as the buffer from BUFF
// ST, the drive and sector 65,535 allow; START @, XFER CT and BUFF ST are
// left naming them.
void read_sectors_at(ProgramState& ps, int drive, unsigned sector_bytes, std::uint64_t hit) {
  clear_rows_from(ps, FROM_ROW);
  platform::DiskService& disks = ps.pc.disks();
  const std::uint64_t s = hit / sector_bytes;
  const auto fit = static_cast<unsigned>(std::min<std::uint64_t>(
      (BUFFER_BYTES - ps.sector_buffer_start) / sector_bytes, std::uint64_t{LAST_SECTOR} + 1 - s));
  if (fit == 0) return show_error(ps, err::BUFFER_BOUNDARY);
  const platform::Result<std::uint64_t> total = disks.sector_count(drive);
  if (!total) return show_error(ps, disk_error_code(total.code()));
  if (s >= *total) return show_error(ps, err::SECTOR_NOT_FOUND);
  const auto n = static_cast<unsigned>(std::min<std::uint64_t>(fit, *total - s));
  ps.sector_start = static_cast<std::uint16_t>(s);
  ps.sector_count = static_cast<std::uint16_t>(n);
  panel_text(ps, PLACE_ROW, LABEL_COL, ps.command_panel->text_attr, "READING: %5u",
             static_cast<unsigned>(s + n - 1));
  std::vector<std::uint8_t> bytes(std::size_t{n} * sector_bytes);
  if (const platform::Status st = disks.read_sectors(drive, s, n, bytes); !st)
    return show_error(ps, disk_error_code(st.code()));
  write_source(ps, ps.sector_buffer_start, bytes);
  note_sector_read(ps, ps.sector_buffer_start, static_cast<std::uint32_t>(bytes.size()),
                   ps.abs_drive[0], s, sector_bytes);
  active_slot(ps).top_byte =
      static_cast<std::uint16_t>(ps.sector_buffer_start + hit % sector_bytes);
}

}  // namespace

void find_on_drive(ProgramState& ps) {
  panel_text(ps, DRIVE_ROW, LABEL_COL, ps.highlight_attr, "DRIVE: %c", ps.abs_drive[0]);
  platform::DiskService& disks = ps.pc.disks();
  const int drive = abs_drive_number(ps);
  const platform::Result<unsigned> found = disks.bytes_per_sector(drive);
  if (!found) return show_error(ps, drive_error_code(found.code()));
  const unsigned sector_bytes = *found;
  panel_text(ps, SECTOR_SIZE_ROW, LABEL_COL, ps.command_panel->text_attr, "BYTE/EA: %5u",
             sector_bytes);

  const FindResume& last = ps.find_resume;
  const bool resumable =
      last.set && last.on_drive && last.drive == drive && last.sector_bytes == sector_bytes;
  const std::uint64_t offered = resumable ? last.next / sector_bytes : ps.sector_start;
  bool changed = false;
  const std::uint64_t from =
      edit_place_field(ps, FROM_ROW, "FROM: ", offered, FROM_DIGITS, changed);
  // Left as offered, FROM goes on one byte past the last hit, inside its
  // sector too.
  const std::uint64_t first = resumable && !changed ? last.next : from * sector_bytes;
  if (!enter_pattern(ps)) return;

  SectorStream stream(disks, drive, sector_bytes, first);
  const Source source{true, sector_bytes};
  const SearchResult result = run_search(ps, stream, first, source);
  FindResume kept;
  kept.on_drive = true;
  kept.drive = drive;
  kept.sector_bytes = sector_bytes;
  if (conclude(ps, result, source, kept)) read_sectors_at(ps, drive, sector_bytes, result.place);
}

}  // namespace qorv
