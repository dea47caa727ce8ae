/*
 * Passes the screen, keyboard and timer calls on to platform::Pc, dropping the page arguments.
 */
#include "qorv/screen/bios_services.hpp"

namespace qorv {

void set_video_mode(platform::Pc& pc, std::uint8_t mode) {
  pc.video.set_mode(mode);
}

void set_cursor(platform::Pc& pc, int /*page*/, int row, int col) {
  pc.video.set_cursor(row, col);
}

void write_cell(platform::Pc& pc, int /*page*/, std::uint8_t ch, std::uint8_t attr, int count) {
  pc.video.write_cell(ch, attr, count);
}

// Screen positions count from 0, so SCREEN_ROWS and SCREEN_COLS name the first row and column past
// the edges.
void hide_cursor(platform::Pc& pc) {
  pc.video.set_cursor(platform::SCREEN_ROWS, platform::SCREEN_COLS);
}

KeyCode read_key(platform::Pc& pc) {
  return pc.read_key();
}

int key_ready(platform::Pc& pc) {
  return pc.key_ready() ? -1 : 0;
}

std::uint16_t read_ticks(platform::Pc& pc) {
  return pc.read_ticks();
}

void delay_ticks(platform::Pc& pc, unsigned n) {
  pc.delay_ticks(n);
}

}  // namespace qorv
