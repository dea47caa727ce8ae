#include "qorv/transfer/memory_commands.hpp"

#include "qorv/dialogs/field_input.hpp"
#include "qorv/dialogs/option_sets.hpp"
#include "qorv/dialogs/parsers.hpp"
#include "qorv/dialogs/prompts.hpp"
#include "qorv/shell/error_box.hpp"
#include "qorv/shell/status_line.hpp"
#include "qorv/views/view_window.hpp"

namespace qorv {

namespace {

// The command panel's rows: MOVE BUFFER<->MEMORY's direction and fields,
// CHANGE BUFFER's base and segment.
constexpr int DIRECTION_ROW = 7;
constexpr int SEGMENT_ROW = 9;
constexpr int BYTE_ROW = 10;
constexpr int START_ROW = 12;
constexpr int COUNT_ROW = 14;
constexpr int HEX_ROW = 9;
constexpr int CHANGE_SEGMENT_ROW = 11;

}  // namespace

int move_memory_command(ProgramState& ps) {
  const std::uint16_t direction = choose_option(ps, OPTION_DIRECTION);
  wn_sync(ps.command_panel, 1);
  if (direction != option::MEMORY_TO_BUFFER && direction != option::BUFFER_TO_MEMORY) return 0;
  const bool to_buffer = direction == option::MEMORY_TO_BUFFER;
  wn_putsa(ps.command_panel, DIRECTION_ROW, 1, to_buffer ? "MEMORY->BUFFER" : "BUFFER->MEMORY",
           ps.highlight_attr);

  wn_puts(ps.command_panel, SEGMENT_ROW, 1, "MEM (HX) SEG: ");
  const std::uint16_t segment = prompt_hex(ps, 4);
  if (!ps.entry_given) return direction;
  wn_puts(ps.command_panel, BYTE_ROW, 1, "MEM BYTE: ");
  const std::uint16_t offset = prompt_decimal(ps);
  if (!ps.entry_given) return direction;
  wn_puts(ps.command_panel, START_ROW, 1, "BUFFER START: ");
  const std::uint16_t start = prompt_decimal(ps);
  if (!ps.entry_given) return direction;
  wn_puts(ps.command_panel, COUNT_ROW, 1, "# OF BYTES: ");
  std::uint32_t count = 0;
  if (wn_getz(ps.kit, ps.command_panel, ps.entry_text, FIELD_CHARSET, DEC_DIGITS, DEC_FIELD_WIDTH))
    count = parse_long_decimal(ps.entry_text.data());
  if (count == 0) return direction;
  if (std::uint64_t{start} + count > BUFFER_BYTES) {
    show_error(ps, err::BUFFER_BOUNDARY);
    return direction;
  }

  if (ps.active_view != 0) active_slot(ps).top_byte = start;
  // Byte by byte, from the first up, so a run that overlaps the work buffer
  // itself moves as the copy was asked.
  platform::Memory& memory = ps.pc.memory;
  const platform::Address buffer = ps.work_buffer.address();
  for (std::uint32_t k = 0; k < count; ++k) {
    const platform::Address cell =
        platform::linear(segment, static_cast<std::uint16_t>(offset + k));
    const platform::Address slot = buffer + start + k;
    if (to_buffer)
      memory.write(slot, memory.read(cell));
    else
      memory.write(cell, memory.read(slot));
  }
  if (ps.active_view != 0) refresh_view(ps);
  return direction;
}

void change_buffer_command(ProgramState& ps) {
  if (ps.memory_mode == 1) {
    ps.memory_mode = 0;
    ps.current_source = ps.work_buffer.address();
    draw_status_line(ps);
    if (ps.active_view == 0) return;
    active_slot(ps).source = ps.work_buffer.address();
    active_slot(ps).memory_mode = 0;
    ps.view_segment[ps.active_view] = 0;
    ps.view_segment[0] = 0;
    refresh_view(ps);
    return;
  }
  wn_sync(ps.command_panel, 1);
  wn_putsa(ps.command_panel, HEX_ROW, 1, "HEX", ps.highlight_attr);
  wn_puts(ps.command_panel, CHANGE_SEGMENT_ROW, 1, "SEGMENT: ");
  const std::uint16_t segment = prompt_hex(ps, 4);
  if (!ps.entry_given) return;
  ps.view_segment[ps.active_view] = segment;
  ps.view_segment[0] = segment;
  ps.memory_mode = 1;
  ps.current_source = platform::linear(segment, 0);
  draw_status_line(ps);
  if (ps.active_view == 0) return;
  active_slot(ps).source = ps.current_source;
  active_slot(ps).memory_mode = 1;
  refresh_view(ps);
}

}  // namespace qorv
