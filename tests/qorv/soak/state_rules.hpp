// The rules that hold between two commands of qorv, checked on its state
// and its window kit. Returns what is broken, or nothing.
#pragma once

#include <string>

#include "qorv/shell/program_state.hpp"

namespace qorv::testing {

// Tests the rules one after another and returns the text of the first that is broken, so later
// ones may be broken too. The order matters: active_view is bounded before it is used as an index,
// and a source is known to exist before it is dereferenced. Slots 1 and 2 are the left and right
// views, slot 3 the page view, and view_segment[0] mirrors the active view's entry.
inline std::string broken_state_rule(const ProgramState& ps) {
  const auto slot = [&](int k) -> const ViewSlot& { return ps.views[static_cast<std::size_t>(k)]; };
  const bool left = slot(1).window != nullptr, right = slot(2).window != nullptr;
  if (ps.active_view > 2) return "active_view out of range";
  // Both sides must agree: 0 exactly when neither view is open.
  if ((ps.active_view == 0) != (!left && !right))
    return "active_view 0 while a view is open, or the reverse";
  if (ps.active_view != 0) {
    const ViewSlot& v = slot(ps.active_view);
    if (!v.window) return "the active view has no window";
    if (v.source != ps.current_source) return "current_source is not the active view's source";
    // The slot's mode is signed because -1 marks a closed view, hence the cast.
    if (v.memory_mode != static_cast<std::int16_t>(ps.memory_mode))
      return "memory_mode is not the active view's";
    if (ps.view_segment[0] != ps.view_segment[ps.active_view])
      return "view_segment[0] is not the active view's segment";
  }
  if (ps.memory_mode > 1) return "memory_mode is neither 0 nor 1";
  // Segment 0x3000, for example, requires a current_source of 0x30000.
  if (ps.memory_mode == 1 && ps.current_source != platform::linear(ps.view_segment[0], 0))
    return "memory mode, but current_source is not offset 0 of the current segment";
  // Holds with no view open as well, since start-up leaves current_source at the work buffer.
  if (ps.memory_mode == 0 && ps.current_source != ps.work_buffer.address())
    return "buffer mode, but current_source is not the work buffer";
  for (int k = 1; k <= 2; ++k) {
    const ViewSlot& v = slot(k);
    if (v.window) {
      if (!v.source) return "an open view without a source";
      if (v.memory_mode != 0 && v.memory_mode != 1) return "an open view without a mode";
      if (v.memory_mode == 1 &&
          *v.source != platform::linear(ps.view_segment[static_cast<std::size_t>(k)], 0))
        return "a view in memory mode whose source is not its segment";
    } else if (v.source || v.memory_mode != -1) {
      return "a closed view keeps a source or a mode";
    }
  }
  if (slot(3).window) return "the page view's window is open between commands";
  if (!ps.work_buffer.allocated || !ps.page_buffer.allocated || !ps.line_buffer.allocated)
    return "a buffer was released";
  if (!ps.main_window || !ps.command_panel) return "the main window or the command panel is gone";
  if (ps.menu_open) return "a menu is left open";
  // The main window and the command panel stay open, so with both views the count is 4.
  const std::size_t windows = 2 + (left ? 1u : 0u) + (right ? 1u : 0u);
  if (ps.kit.open_count() != windows)
    return "windows left open: " + std::to_string(ps.kit.open_count()) + " instead of " +
           std::to_string(windows);
  return {};
}

}  // namespace qorv::testing
