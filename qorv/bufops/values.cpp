// The panel of VALUES, from row 5 down:
//   POS:   0x1234 (buffer) or 5000:1234 (memory mode)
//   then where the byte came from, rows 6 to 8: the file's name (its last
//   characters) and BYTE: the file byte from 1; or DRIVE:, SECTOR: and
//   IN SEC: the byte within the sector from 0; or SOURCE: NOT IN READ
//   then, from row 9: U16 LE: S16 LE: U16 BE: S16 BE: U32 LE: S32 LE:
//   U32 BE: S32 BE:, and 64 LE: and 64 BE: with their 16 hexadecimal digits
//   on the row below.
#include "qorv/bufops/values.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string_view>

#include "qorv/screen/bios_services.hpp"
#include "qorv/shell/error_box.hpp"
#include "qorv/views/view_window.hpp"

namespace qorv {

namespace {

constexpr int HEADING_ROW = 2;
constexpr int FIRST_ROW = 5;
constexpr int FORMS_ROW = 9;  // the numbers start here at the earliest
constexpr int LABEL_COL = 1;
constexpr int VALUE_COL = 8;

std::uint64_t big_endian(const ValueBytes& b, int n) {
  std::uint64_t v = 0;
  for (int k = 0; k < n; ++k) v = v << 8 | b[static_cast<std::size_t>(k)];
  return v;
}
std::uint64_t little_endian(const ValueBytes& b, int n) {
  std::uint64_t v = 0;
  for (int k = n - 1; k >= 0; --k) v = v << 8 | b[static_cast<std::size_t>(k)];
  return v;
}

std::string hex(std::uint64_t v, int digits) {
  char text[sizeof "FFFFFFFFFFFFFFFF"];
  std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(v));
  return text;
}

// Rows of the panel handed out from the top down.
class Layout {
 public:
  explicit Layout(int width) : width_(width) {}
  // A label and its value at VALUE_COL, or, when the value does not fit
  // there, the value on the next row at LABEL_COL.
  void field(std::string_view label, std::string value) {
    texts_.push_back({row_, LABEL_COL, std::string(label), false});
    if (VALUE_COL + static_cast<int>(value.size()) > width_) ++row_;
    const int col = row_ == texts_.back().row ? VALUE_COL : LABEL_COL;
    texts_.push_back({row_++, col, std::move(value), true});
  }
  // A value of its own at LABEL_COL, its last characters when it is too wide.
  void line(std::string value) {
    const auto room = static_cast<std::size_t>(width_ - LABEL_COL);
    if (value.size() > room) value = "..." + value.substr(value.size() - (room - 3));
    texts_.push_back({row_++, LABEL_COL, std::move(value), true});
  }
  void skip_to(int row) { row_ = std::max(row_, row); }
  std::vector<PanelText> take() { return std::move(texts_); }

 private:
  int width_;
  int row_ = FIRST_ROW;
  std::vector<PanelText> texts_;
};

void place_fields(Layout& layout, const LastRead& read, const std::optional<SourcePlace>& place) {
  if (!place) return layout.field("SOURCE:", "NOT IN READ");
  if (place->from == LastRead::From::FILE) {
    layout.line(read.file_name);
    return layout.field("BYTE:", std::to_string(place->file_byte));
  }
  layout.field("DRIVE:", std::string(1, read.drive));
  layout.field("SECTOR:", std::to_string(place->sector));
  layout.field("IN SEC:", std::to_string(place->in_sector));
}

void form_fields(Layout& layout, const ValueForms& f) {
  layout.field("U16 LE:", std::to_string(f.u16_le));
  layout.field("S16 LE:", std::to_string(f.s16_le));
  layout.field("U16 BE:", std::to_string(f.u16_be));
  layout.field("S16 BE:", std::to_string(f.s16_be));
  layout.field("U32 LE:", std::to_string(f.u32_le));
  layout.field("S32 LE:", std::to_string(f.s32_le));
  layout.field("U32 BE:", std::to_string(f.u32_be));
  layout.field("S32 BE:", std::to_string(f.s32_be));
  layout.field("64 LE:", hex(f.u64_le, 16));
  layout.field("64 BE:", hex(f.u64_be, 16));
}

}  // namespace

ValueBytes bytes_at(const platform::Memory& memory, platform::Address source, std::uint16_t at) {
  ValueBytes b{};
  for (std::size_t k = 0; k < b.size(); ++k)
    b[k] = memory.read(source + static_cast<std::uint16_t>(at + k));
  return b;
}

ValueForms value_forms(const ValueBytes& b) {
  ValueForms f{};
  f.u16_le = static_cast<std::uint16_t>(little_endian(b, 2));
  f.u16_be = static_cast<std::uint16_t>(big_endian(b, 2));
  f.s16_le = std::bit_cast<std::int16_t>(f.u16_le);
  f.s16_be = std::bit_cast<std::int16_t>(f.u16_be);
  f.u32_le = static_cast<std::uint32_t>(little_endian(b, 4));
  f.u32_be = static_cast<std::uint32_t>(big_endian(b, 4));
  f.s32_le = std::bit_cast<std::int32_t>(f.u32_le);
  f.s32_be = std::bit_cast<std::int32_t>(f.u32_be);
  f.u64_le = little_endian(b, VALUES_BYTES);
  f.u64_be = big_endian(b, VALUES_BYTES);
  return f;
}

std::optional<SourcePlace> place_in_last_read(const LastRead& read, platform::Address byte) {
  if (read.from == LastRead::From::NOTHING) return std::nullopt;
  // Linear addresses, so that a byte seen through another segment that
  // overlaps the buffer read into is found too.
  const platform::Address start = (read.buffer + read.first) & platform::ADDRESS_MASK;
  const platform::Address offset = (byte - start) & platform::ADDRESS_MASK;
  if (offset >= read.count) return std::nullopt;
  SourcePlace place;
  place.from = read.from;
  if (read.from == LastRead::From::FILE) {
    place.file_byte = read.file_byte + offset;
  } else {
    place.sector = read.first_sector + offset / read.sector_bytes;
    place.in_sector = offset % read.sector_bytes;
  }
  return place;
}

std::vector<PanelText> values_texts(const ProgramState& ps, int width) {
  const std::uint16_t top = ps.views[ps.active_view].top_byte;
  Layout layout(width);
  layout.field("POS:", ps.memory_mode == 1 ? hex(ps.view_segment[0], 4) + ":" + hex(top, 4)
                                           : "0x" + hex(top, 4));
  place_fields(
      layout, ps.last_read,
      place_in_last_read(ps.last_read, (ps.current_source + top) & platform::ADDRESS_MASK));
  layout.skip_to(FORMS_ROW);
  form_fields(layout, value_forms(bytes_at(ps.pc.memory, ps.current_source, top)));
  return layout.take();
}

void values_command(ProgramState& ps) {
  if (ps.active_view == 0) return show_error(ps, err::OPEN_A_WINDOW);
  Window panel = ps.command_panel;
  wn_putsa(panel, HEADING_ROW, LABEL_COL, "VALUES", ps.highlight_attr);
  for (const PanelText& t : values_texts(ps, panel->width))
    wn_putsa(panel, t.row, t.col, t.text, t.value ? ps.highlight_attr : panel->text_attr);
  hide_cursor(ps.pc);
  read_key(ps.pc);
  refresh_view(ps);
  wn_clr(panel);
  hide_cursor(ps.pc);
}

}  // namespace qorv
