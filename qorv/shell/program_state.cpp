/*
 * Gives the state record its start values and holds the helpers that note a READ and copy bytes to
 * and from the current source. set_defaults covers settings, transfer fields and view slots, and
 * calls set_page_defaults for the page part. It leaves the main window, the command panel, the
 * memory blocks and current_source as they are, so start_up can call it before setting those up.
 */
#include "qorv/shell/program_state.hpp"

#include <cstring>

namespace qorv {

namespace {
constexpr const char* DEFAULT_FILE_NAME = "A:TESTFILE.QOX";

struct Geometry {
  std::int16_t row, col, width, height;
};
// Indexed like ProgramState::views. Sizes leave out the frame: the left view covers columns 1 to
// 28 (26 and two frame columns), so the right one starts at 29.
constexpr std::array<Geometry, 4> SLOT_GEOMETRY{{
    {0, 0, 0, 0},     // no view
    {1, 1, 26, 21},   // left view
    {1, 29, 26, 21},  // right view
    {1, 1, 76, 21},   // page view
}};
}  // namespace

void set_defaults(ProgramState& ps) {
  ps.graphics_mode = 0;
  ps.memory_mode = 0;
  ps.active_view = 0;
  ps.view_segment = {0, 0, 0};
  ps.entry_text.fill(0);
  ps.entry_given = 0;

  ps.file_name.fill(0);
  // At most 50 characters are copied into the 51 bytes just zeroed, so the name stays
  // zero-terminated.
  std::strncpy(ps.file_name.data(), DEFAULT_FILE_NAME, ps.file_name.size() - 1);
  ps.file_start = 0;
  ps.file_count = 1;
  ps.file_buffer_start = 0;
  ps.abs_drive = {'A', 0};
  ps.sector_start = 0;
  ps.sector_count = 0;
  ps.sector_buffer_start = 0;
  ps.typed_file_name.clear();
  ps.find_pattern.clear();
  ps.find_resume = {};
  ps.last_read = LastRead{};

  set_page_defaults(ps);

  for (std::size_t k = 0; k < ps.views.size(); ++k) {
    ViewSlot& v = ps.views[k];
    // This drops the slot's window pointer without closing the window, so no view may be open
    // here. memory_mode goes back to -1, no source assigned.
    v = ViewSlot{};
    v.row = SLOT_GEOMETRY[k].row;
    v.col = SLOT_GEOMETRY[k].col;
    v.width = SLOT_GEOMETRY[k].width;
    v.height = SLOT_GEOMETRY[k].height;
  }
}

void note_file_read(ProgramState& ps, std::uint16_t first, std::uint32_t count,
                    std::string_view file_name, std::uint64_t file_byte) {
  // The source's address is stored with the note, so it still names the right buffer after
  // current_source changes.
  ps.last_read = LastRead{LastRead::From::FILE,   ps.current_source, first, count,
                          std::string(file_name), file_byte};
}

void note_sector_read(ProgramState& ps, std::uint16_t first, std::uint32_t count, char drive,
                      std::uint64_t first_sector, std::uint32_t sector_bytes) {
  // The values follow LastRead's member order; the empty name and the 0 fill the two file fields.
  ps.last_read = LastRead{LastRead::From::SECTORS,
                          ps.current_source,
                          first,
                          count,
                          {},
                          0,
                          drive,
                          first_sector,
                          sector_bytes};
}

void read_source(const ProgramState& ps, std::uint16_t first, std::span<std::uint8_t> out) {
  // The cast makes positions wrap: first 65,530 with k 10 gives 65,540, which becomes position 4.
  for (std::size_t k = 0; k < out.size(); ++k)
    out[k] = source_byte(ps, static_cast<std::uint16_t>(first + k));
}

void write_source(ProgramState& ps, std::uint16_t first, std::span<const std::uint8_t> in) {
  for (std::size_t k = 0; k < in.size(); ++k)
    set_source_byte(ps, static_cast<std::uint16_t>(first + k), in[k]);
}

void set_page_defaults(ProgramState& ps) {
  ps.printer_on = false;
  ps.page_length = DEFAULT_PAGE_LENGTH;
  ps.left_margin = 0;
  ps.perf_skip = DEFAULT_PERF_SKIP;
  ps.buffer_start = 0;
  ps.buffer_end = LAST_POSITION;
  ps.page_file_start = 1;
  ps.page_file_end = DEFAULT_PAGE_FILE_END;
  ps.page_sector_start = 0;
  ps.page_sector_end = 0;
  ps.access_mode = PageSource::BUFFER;
  ps.count_base = 0;
  ps.file_dump = false;
  ps.page_start = ps.page_end = ps.page_top = ps.page_bottom = ps.line_pos = 0;
  ps.label_base = 0;
  ps.page_file_size = 0;
  ps.sector_bytes = 0;
  ps.page_number = ps.page_line_count = 1;
}

}  // namespace qorv
