// The ranges are compared in place, a run at a time over which both are
// contiguous in the PC's memory (a range breaks where its positions wrap
// and where the address space does), each block of a run with memcmp, so
// that the search goes at memory speed; only the block that differs is
// looked at byte by byte.
#include "qorv/bufops/difference.hpp"

#include <algorithm>
#include <cstring>
#include <span>

#include "qorv/screen/bios_services.hpp"
#include "qorv/shell/error_box.hpp"
#include "qorv/views/view_line.hpp"
#include "qorv/views/view_window.hpp"

namespace qorv {

namespace {

constexpr std::uint32_t RANGE_BYTES = 65536;
constexpr std::uint32_t BLOCK_BYTES = 4096;
constexpr int HEADING_ROW = 2;
constexpr int LABEL_COL = 1;

// The bytes from position `at` of a range at `base` that lie one after the
// other in memory: up to the range's end or the address space's, whichever
// comes first.
std::span<const std::uint8_t> run_at(const platform::Memory& memory, platform::Address base,
                                     std::uint16_t at) {
  const std::span<const std::uint8_t> bytes = memory.bytes_from(base + at);
  return bytes.first(std::min<std::size_t>(RANGE_BYTES - at, bytes.size()));
}

// Draws the 21 lines of view k from its own source and first line.
void draw_view_of(ProgramState& ps, int k) {
  const ViewSlot& v = ps.views[static_cast<std::size_t>(k)];
  for (int i = 0; i < VIEW_LINES; ++i) {
    const auto offset = static_cast<std::uint16_t>(v.top_byte + i);
    const std::string text = format_view_line(
        v.memory_mode == 1, offset, ps.pc.memory.read(*v.source + offset), ps.graphics_mode == 1);
    wn_putsa(v.window, i, 0, text, ps.text_attr);
  }
}

}  // namespace

std::optional<std::uint16_t> first_difference(const platform::Memory& memory, platform::Address a,
                                              std::uint16_t top_a, platform::Address b,
                                              std::uint16_t top_b) {
  std::uint32_t k = 1;
  while (k < RANGE_BYTES) {
    const auto run_a = run_at(memory, a, static_cast<std::uint16_t>(top_a + k));
    const auto run_b = run_at(memory, b, static_cast<std::uint16_t>(top_b + k));
    const std::size_t n = std::min(
        {std::size_t{BLOCK_BYTES}, std::size_t{RANGE_BYTES - k}, run_a.size(), run_b.size()});
    if (std::memcmp(run_a.data(), run_b.data(), n) != 0) {
      const auto at = std::mismatch(run_a.begin(), run_a.begin() + static_cast<std::ptrdiff_t>(n),
                                    run_b.begin());
      return static_cast<std::uint16_t>(k + static_cast<std::uint32_t>(at.first - run_a.begin()));
    }
    k += static_cast<std::uint32_t>(n);
  }
  return std::nullopt;
}

void difference_command(ProgramState& ps) {
  if (!view_open(ps, LEFT_VIEW)) return show_error(ps, err::LEFT_WINDOW_UNASSIGNED);
  if (!view_open(ps, RIGHT_VIEW)) return show_error(ps, err::RIGHT_WINDOW_UNASSIGNED);
  wn_putsa(ps.command_panel, HEADING_ROW, LABEL_COL, "DIFFERENCE", ps.highlight_attr);
  ViewSlot& left = ps.views[LEFT_VIEW];
  ViewSlot& right = ps.views[RIGHT_VIEW];
  const auto k =
      first_difference(ps.pc.memory, *left.source, left.top_byte, *right.source, right.top_byte);
  if (k) {
    left.top_byte = static_cast<std::uint16_t>(left.top_byte + *k);
    right.top_byte = static_cast<std::uint16_t>(right.top_byte + *k);
  } else {
    show_error(ps, err::NO_DIFFERENCE_FOUND);
  }
  // Both views, so that each shows its first line whatever came before.
  draw_view_of(ps, other_view(ps.active_view));
  refresh_view(ps);
  wn_clr(ps.command_panel);
  hide_cursor(ps.pc);
}

}  // namespace qorv
