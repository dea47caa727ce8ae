/*
 * Brings up the screen, the buffers and the windows in that order, and takes them down again in
 * reverse. A failure is recorded by what stays unset: a block not marked allocated or a null
 * window makes ready_for_keys refuse the key loop, while exit_sequence still frees whatever was
 * obtained. Only a missing line buffer ends the run directly, without the exit sequence.
 */
#include "qorv/shell/startup.hpp"

#include <string>

#include "qorv/screen/bios_services.hpp"
#include "qorv/shell/error_box.hpp"
#include "qorv/shell/status_line.hpp"

namespace qorv {

namespace {

// A zero-filled block of conventional memory, or nothing.
bool allocate(ProgramState& ps, MemoryBlock& block, std::uint32_t bytes) {
  const auto segment = ps.pc.dos_memory.allocate(bytes);
  if (!segment) return false;
  block.segment = *segment;
  block.allocated = true;
  ps.pc.memory.clear(block.address(), bytes);
  return true;
}

void release(ProgramState& ps, MemoryBlock& block) {
  // The flag lets exit_sequence run after a partial start-up, when some blocks were never
  // obtained.
  if (!block.allocated) return;
  ps.pc.dos_memory.release(block.segment);
  block.allocated = false;
}

}  // namespace

std::optional<platform::RunEnd> start_up(ProgramState& ps, bool black_and_white) {
  set_video_mode(ps.pc, black_and_white ? platform::MODE_BW80 : platform::MODE_CO80);
  ps.colour_display = black_and_white ? 0 : 1;
  ps.kit.set_colour(!black_and_white);
  // Highlight: black, or blue in colour, on light grey; text: light grey on
  // black, or on blue in colour. An attribute's high nibble is the background.
  constexpr int LIGHT_GREY = 7;
  constexpr int BACKGROUND = 16;
  // colour_display is 0 or 1, and 1 is also the attribute code for blue. In colour this gives 0x71
  // and the text attribute 0x17; in black and white, 0x70 and 0x07.
  ps.highlight_attr = static_cast<std::uint8_t>(LIGHT_GREY * BACKGROUND | ps.colour_display);
  ps.text_attr = static_cast<std::uint8_t>(ps.colour_display * BACKGROUND + LIGHT_GREY);
  // Must come before the windows and the status line, which reads graphics_mode and memory_mode.
  set_defaults(ps);

  if (!allocate(ps, ps.line_buffer, LINE_BUFFER_BYTES)) {
    show_error(ps, err::OUT_OF_MEMORY);
    return platform::RunEnd{platform::RunEnd::Why::FAILED, 0, "", ""};
  }
  if (!allocate(ps, ps.page_buffer, BUFFER_BYTES)) {
    show_error(ps, err::OUT_OF_MEMORY);
    // No end of run is returned, so the exit sequence still releases the line buffer. The work
    // buffer is not allocated yet, which keeps the key loop from starting.
    return std::nullopt;
  }
  if (!allocate(ps, ps.work_buffer, BUFFER_BYTES)) {
    show_error(ps, err::OUT_OF_MEMORY);
    return std::nullopt;
  }
  ps.current_source = ps.work_buffer.address();

  ps.main_window =
      wn_open(ps.kit, MAIN_ROW, MAIN_COL, MAIN_WIDTH, MAIN_HEIGHT, ps.text_attr, ps.highlight_attr);
  if (ps.main_window) wn_title(ps.main_window, std::string(PRODUCT_NAME) + PRODUCT_VERSION);
  // Without a main window the panel stays null too, so the one check below covers both failures.
  if (ps.main_window)
    ps.command_panel = wn_open(ps.kit, PANEL_ROW, PANEL_COL, PANEL_WIDTH, PANEL_HEIGHT,
                               ps.text_attr, ps.highlight_attr);
  if (!ps.main_window || !ps.command_panel) {
    show_error(ps, err::OUT_OF_MEMORY);
    return std::nullopt;
  }
  wn_title(ps.command_panel, PANEL_TITLE);
  draw_status_line(ps);
  return std::nullopt;
}

void exit_sequence(ProgramState& ps) {
  // Views and panel lie on top of the main window, so they close first. Pointers are nulled and
  // blocks unmarked, so a second call finds nothing left to free.
  for (std::size_t k = 0; k < 3; ++k) {
    if (ps.views[k].window) wn_close(ps.kit, ps.views[k].window);
    ps.views[k].window = nullptr;
  }
  if (ps.command_panel) wn_close(ps.kit, ps.command_panel);
  if (ps.main_window) wn_close(ps.kit, ps.main_window);
  ps.command_panel = nullptr;
  ps.main_window = nullptr;
  release(ps, ps.work_buffer);
  release(ps, ps.page_buffer);
  release(ps, ps.line_buffer);
}

}  // namespace qorv
