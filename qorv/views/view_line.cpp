/*
 * Formats one byte as a view line and draws it. The numbers take 22 columns in either form and
 * character_column adds 4, so lines overwrite each other exactly.
 */
#include "qorv/views/view_line.hpp"

#include <cstdio>

#include "platform/keyboard.hpp"

namespace qorv {

namespace ascii = platform::ascii;

// Every branch gives four characters, to keep the line width fixed. Byte 0 has to be caught first:
// printed with %c it would end the text early. Graphics mode shows control codes and bytes from
// 127 to 254 as their own characters.
std::string character_column(std::uint8_t byte, bool graphics) {
  char text[8];
  if (byte == 0 || byte == 255) return "    ";
  if (byte == ascii::SPACE) return "' ' ";
  if (byte < ascii::SPACE && !graphics) {
    std::snprintf(text, sizeof text, " ^%1c ", byte + ascii::CONTROL_SHOWN);
  } else if (byte >= ascii::DEL && !graphics) {
    return "... ";
  } else {
    std::snprintf(text, sizeof text, " %1c  ", byte);
  }
  return text;
}

std::string format_view_line(bool memory_form, std::uint16_t offset, std::uint8_t byte,
                             bool graphics) {
  char numbers[32];
  std::snprintf(numbers, sizeof numbers,
                memory_form ? "<%5u> %3u  %3o  %2X  " : " %5u  %3u  %3o  %2X  ", unsigned{offset},
                unsigned{byte}, unsigned{byte}, unsigned{byte});
  return numbers + character_column(byte, graphics);
}

// Bytes and mode come from the current source, not from slot k, which is why k must be the active
// view.
void draw_view_line(ProgramState& ps, int k, std::uint16_t offset, std::uint8_t attr, int line) {
  Window w = ps.views[static_cast<std::size_t>(k)].window;
  wn_locate(w, line, 0);
  const std::string text =
      format_view_line(ps.memory_mode == 1, offset, source_byte(ps, offset), ps.graphics_mode == 1);
  wn_putsa(w, line, 0, text, attr);
}

}  // namespace qorv
