/*
 * Searches the bytes behind one view for a run taken from another view or the same one, then moves
 * the destination view to the place found. Both views are chosen and checked before any number is
 * asked for, and the search itself only reads from the PC's memory.
 */
#include "qorv/bufops/match.hpp"

#include <optional>

#include "qorv/bufops/panel_prompt.hpp"
#include "qorv/bufops/wrapped_search.hpp"
#include "qorv/dialogs/option_sets.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/shell/error_box.hpp"
#include "qorv/views/view_window.hpp"

namespace qorv {

namespace {

constexpr char BEL = 7;

// The view chosen in option set 5 or 6, or nothing when the choice was left
// or the view has no source (after its error box).
std::optional<int> choose_view(ProgramState& ps, int set) {
  const std::uint16_t choice = choose_option(ps, set);
  // The choice becomes an index into ps.views, so anything but the two view codes has to leave
  // before the lookup.
  if (choice != option::LEFT_VIEW && choice != option::RIGHT_VIEW) return std::nullopt;
  // The source is dereferenced for the search, so an empty one must stop here.
  if (!ps.views[choice].source) {
    show_error(ps, choice == option::LEFT_VIEW ? err::LEFT_WINDOW_UNASSIGNED
                                               : err::RIGHT_WINDOW_UNASSIGNED);
    return std::nullopt;
  }
  return choice;
}

}  // namespace

void match_operation(ProgramState& ps) {
  wn_sync(ps.command_panel, 1);
  const auto source = choose_view(ps, OPTION_SOURCE);
  if (!source) return;
  const auto target = choose_view(ps, OPTION_DESTINATION);
  if (!target) return;
  const auto h = ask_decimal(ps, FIRST_ASK_ROW, "MATCH BYTE: ");
  if (!h) return;
  const auto n = ask_decimal(ps, SECOND_ASK_ROW, "# OF BYTES: ");
  if (!n) return;
  wn_puts(ps.command_panel, ENTRY_ROW, PROMPT_COLUMN, "START SEARCH");
  const auto f = ask_decimal(ps, BELOW_ENTRY_ROW, "FROM BYTE: ");
  if (!f) return;
  wn_puts(ps.command_panel, NOTICE_ROW, PROMPT_COLUMN, "SEARCHING...");

  ViewSlot& destination = ps.views[static_cast<std::size_t>(*target)];
  const auto found = find_run(ps.pc.memory, *ps.views[static_cast<std::size_t>(*source)].source, *h,
                              *n, *destination.source, *f);
  if (!found) {
    wn_puts(ps.command_panel, NOTICE_ROW, PROMPT_COLUMN, "NO MATCH FOUND!");
    // Waiting for a key keeps the notice on screen, since buffer_operations clears the panel as
    // soon as this returns.
    read_key(ps.pc);
    return;
  }
  wn_printf(ps.command_panel, "%c", BEL);
  destination.top_byte = *found;
  refresh_view(ps);
}

}  // namespace qorv
