/*
 * Opens, closes, switches and redraws two view windows, whose slots in ps.views each keep a source
 * and a memory mode. View lines are drawn from the current source, so closing or switching copies
 * the newly active slot's source, mode and segment into the current ones before refresh_view runs.
 * ps.active_view holds the slot number, and 0 means that no view is active. The active view has
 * the light frame, the other open one the dark.
 */
#include "qorv/views/view_window.hpp"

#include "platform/run_end.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/shell/error_box.hpp"
#include "qorv/shell/screen_text.hpp"
#include "qorv/shell/status_line.hpp"
#include "qorv/views/view_line.hpp"

namespace qorv {

namespace {

struct Tag {
  const char* text;
  int column;  // from the window's frame column
};

// The tags of the display modes along the frame: DEC OCT HX ASC.
constexpr int DEC_TAG_COLUMN = 9;
constexpr int TAG_STEP = 5;

// The columns come to 9, 14, 19 and 23: the last step is 4, not 5, because HX is one character
// shorter than the other tags. They must stay in line with the words of VIEW_TITLE, which the tag
// is written over.
Tag mode_tag(DisplayMode mode) {
  switch (mode) {
    case DEC:
      return {"DEC", DEC_TAG_COLUMN};
    case OCT:
      return {"OCT", DEC_TAG_COLUMN + TAG_STEP};
    case HEX:
      return {"HX", DEC_TAG_COLUMN + 2 * TAG_STEP};
    default:
      return {"ASC", DEC_TAG_COLUMN + 2 * TAG_STEP + 4};
  }
}

ViewSlot& slot(ProgramState& ps, int k) {
  return ps.views[static_cast<std::size_t>(k)];
}

// Takes view k's source, mode and segment as the current ones.
void take_source_of(ProgramState& ps, int k) {
  // The slot must hold a source here; open_view fills an empty one and close_active_view empties
  // it again.
  ps.current_source = *slot(ps, k).source;
  ps.memory_mode = static_cast<std::uint16_t>(slot(ps, k).memory_mode);
  // Element 0 is the current segment; elements 1 and 2 belong to the views.
  ps.view_segment[0] = ps.view_segment[static_cast<std::size_t>(k)];
}

}  // namespace

void draw_view_header(ProgramState& ps, int k) {
  Window w = slot(ps, k).window;
  wn_title(w, VIEW_TITLE);
  const Tag tag = mode_tag(slot(ps, k).display_mode);
  // This has to follow wn_title, since the tag replaces the same word of the title in another
  // attribute.
  write_screen_text(ps.pc, tag.text, ps.text_attr, w->row, w->col + tag.column);
  hide_cursor(ps.pc);
}

void draw_view_frame(ProgramState& ps, int k, std::uint8_t shade) {
  wn_dborder(slot(ps, k).window, shade, shade, shade, shade, shade, shade);
}

void refresh_view(ProgramState& ps) {
  const std::uint16_t top = slot(ps, ps.active_view).top_byte;
  for (int i = 0; i < VIEW_LINES; ++i)
    draw_view_line(ps, ps.active_view, static_cast<std::uint16_t>(top + i), ps.text_attr, i);
}

int open_view(ProgramState& ps) {
  if (view_open(ps, LEFT_VIEW) && view_open(ps, RIGHT_VIEW)) {
    show_error(ps, err::DELETE_A_VIEW_FIRST);
    return -1;
  }
  const int k = view_open(ps, LEFT_VIEW) ? RIGHT_VIEW : LEFT_VIEW;
  ViewSlot& v = slot(ps, k);
  v.window = wn_open(ps.kit, v.row, v.col, v.width, v.height, ps.text_attr, ps.highlight_attr);
  if (!v.window) platform::fail_run("cannot open the view window");
  draw_view_frame(ps, k, ACTIVE_FRAME);
  draw_view_header(ps, k);
  // Set before refresh_view, which draws whichever view is active.
  ps.active_view = static_cast<std::uint16_t>(k);
  if (view_open(ps, other_view(k))) {
    draw_view_frame(ps, other_view(k), INACTIVE_FRAME);
    draw_view_header(ps, other_view(k));
  }
  // A memory mode of -1 marks a slot without a source of its own, which takes over the current
  // one; a slot with another mode keeps what it has.
  if (v.memory_mode == -1) {
    v.memory_mode = static_cast<std::int16_t>(ps.memory_mode);
    v.source = ps.current_source;
    // The segment comes along in buffer mode too, so that a segment the slot
    // had before never stands beside the current one.
    ps.view_segment[static_cast<std::size_t>(k)] = ps.view_segment[0];
    draw_status_line(ps);
  }
  refresh_view(ps);
  return 0;
}

int view_command(ProgramState& ps) {
  if (open_view(ps) == -1) return -1;
  wn_clr(ps.command_panel);
  hide_cursor(ps.pc);
  return 0;
}

void open_view_if_none(ProgramState& ps) {
  if (ps.active_view == 0) view_command(ps);
}

void close_active_view(ProgramState& ps) {
  const int k = ps.active_view;
  if (k == 0) return;
  const int o = view_open(ps, other_view(k)) ? other_view(k) : 0;
  ViewSlot& v = slot(ps, k);
  wn_close(ps.kit, v.window);
  v.window = nullptr;
  v.source.reset();
  // Makes the next open_view on this slot take the source that is current then.
  v.memory_mode = -1;
  ps.active_view = static_cast<std::uint16_t>(o);
  if (o != 0) {
    // With no other view open this is skipped, and the current source stays as it was.
    take_source_of(ps, o);
    draw_status_line(ps);
    draw_view_frame(ps, o, ACTIVE_FRAME);
    draw_view_header(ps, o);
    refresh_view(ps);
  }
  draw_status_line(ps);
}

void activate_view(ProgramState& ps, int k) {
  draw_view_frame(ps, k, ACTIVE_FRAME);
  draw_view_header(ps, k);
  ps.active_view = static_cast<std::uint16_t>(k);
  take_source_of(ps, k);
  draw_status_line(ps);
  if (view_open(ps, other_view(k))) {
    draw_view_frame(ps, other_view(k), INACTIVE_FRAME);
    draw_view_header(ps, other_view(k));
    refresh_view(ps);
  }
}

}  // namespace qorv
