// A small program for trying the curses front end in a real terminal: all
// 256 CP437 codes on rows 1-8 (32 a row, between brackets, from column 1),
// some attributes on rows 10-12, and each key received shown in hex on
// rows 20-21 until q. Keys: h parks the cursor off the screen (again: back),
// b beeps, ! aborts (to see the terminal restored after a fatal signal).
//
// Usage: front_end_probe [bw] [--pid-file FILE]
//   bw  black and white mode (video mode 2)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "platform/pc.hpp"
#include "platform/terminal/host_front_end.hpp"

namespace {

// Text that would pass the last column is cut off, not wrapped to the next row; callers rely on
// this to pad freely.
void put_text(platform::Video& video, int row, int col, const std::string& text,
              std::uint8_t attr) {
  for (const char c : text) {
    if (col >= platform::SCREEN_COLS) break;
    video.put(row, col++, {static_cast<std::uint8_t>(c), attr});
  }
}

std::string hex4(platform::KeyCode k) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(k));
  return buf;
}

void draw(platform::Video& video) {
  put_text(video, 0, 0, "FRONT END PROBE", 0x07);
  for (int code = 0; code < 256; ++code) {
    // Code 0x41 (65) lands on row 1 + 2 = 3, column 1 + 1 = 2.
    const int row = 1 + code / 32;
    const int col = 1 + code % 32;
    if (code % 32 == 0) video.put(row, 0, {'[', 0x07});
    video.put(row, col, {static_cast<std::uint8_t>(code), 0x07});
    if (code % 32 == 31) video.put(row, 33, {']', 0x07});
  }
  const std::uint8_t attrs[] = {0x07, 0x17, 0x71, 0x70, 0x0F, 0x1F, 0x4E, 0x00};
  int col = 0;
  for (const std::uint8_t a : attrs) {
    char label[8];
    std::snprintf(label, sizeof label, " A%02X ", a);
    put_text(video, 10, col, label, a);
    // A label is five characters wide, so a step of 6 leaves one blank column between neighbours;
    // the eighth ends at column 46.
    col += 6;
  }
  put_text(video, 12, 0, "\xC9\xCD\xCD\xBB \xB0\xB0\xB2\xB2 \x18\x19\x1A\x1B", 0x17);
}

}  // namespace

int main(int argc, char** argv) {
  bool black_and_white = false;
  const char* pid_file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "bw") == 0) {
      black_and_white = true;
    } else if (std::strcmp(argv[i], "--pid-file") == 0 && i + 1 < argc) {
      // The file name is consumed here, so the loop does not take it for an option. A --pid-file
      // with nothing after it falls through to the usage message.
      pid_file = argv[++i];
    } else {
      std::fprintf(stderr, "usage: front_end_probe [bw] [--pid-file FILE]\n");
      return 2;
    }
  }
  if (pid_file) {
    std::FILE* f = std::fopen(pid_file, "w");
    // The result of fclose counts too, because buffered output may fail only when it is flushed.
    // The file is complete before the front end opens.
    if (!f || std::fprintf(f, "%d\n", static_cast<int>(::getpid())) < 0 || std::fclose(f) != 0) {
      std::perror(pid_file);
      return 1;
    }
  }

  platform::Pc pc;
  pc.video.set_mode(black_and_white ? platform::MODE_BW80 : platform::MODE_CO80);
  draw(pc.video);

  platform::terminal::FrontEndOptions options;
  options.program = "front_end_probe";
  options.quit_key = 'Z';
  options.how_to_quit = "Ctrl-C or Z quits";
  auto opened = platform::terminal::HostFrontEnd::open(options);
  if (!opened) {
    std::fprintf(stderr, "front_end_probe: %s\n", opened.reason().c_str());
    return 1;
  }
  std::unique_ptr<platform::terminal::HostFrontEnd> front_end = std::move(opened.value());
  pc.attach(front_end.get());

  std::string ended;
  std::deque<std::string> history;
  bool parked = false;
  pc.video.set_cursor(22, 2);
  try {
    for (;;) {
      const platform::KeyCode k = pc.read_key();
      put_text(pc.video, 20, 0, "LAST " + hex4(k), 0x07);
      history.push_back(hex4(k));
      // Fourteen keys at five columns each, after the four of KEYS, fill 74 of the 80 columns.
      if (history.size() > 14) history.pop_front();
      std::string line = "KEYS";
      for (const auto& h : history) line += " " + h;
      // The 80 blanks wipe whatever an earlier, longer line left on the row; put_text drops the
      // excess.
      put_text(pc.video, 21, 0, line + std::string(80, ' '), 0x07);
      const char c = static_cast<char>(platform::key_char(k));
      if (c == 'q') break;
      if (c == 'b') pc.beep();
      // This skips the detach and reset below, so the terminal cannot be restored by the normal
      // way out.
      if (c == '!') std::abort();
      if (c == 'h') {
        // Rows end at 24 and columns at 79, so 25, 80 is just outside the screen.
        parked = !parked;
        if (parked)
          pc.video.set_cursor(25, 80);
        else
          pc.video.set_cursor(22, 2);
      }
    }
  } catch (const platform::RunEnd& e) {
    // Only an input that ended sets this text; after q it stays empty and nothing is printed.
    ended = e.why == platform::RunEnd::Why::INTERRUPTED
                ? "interrupted by signal " + std::to_string(e.signal)
                : "end of input";
  }
  // The PC holds a bare pointer, so it is detached before the front end is destroyed. The message
  // comes last, to be printed once the front end has given the terminal back.
  pc.attach(nullptr);
  front_end.reset();
  if (!ended.empty()) std::printf("front_end_probe: input ended (%s)\n", ended.c_str());
  return 0;
}
