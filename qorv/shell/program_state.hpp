// The one record of qorv's settings and run-time state.
//
// Buffer positions are unsigned 16-bit offsets into the 65,536 bytes that the
// active view shows; the byte at position o is the byte at linear address
// (current_source + o) modulo 1 MiB of the emulated PC.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory.hpp"
#include "platform/pc.hpp"
#include "qorv/screen/window_kit.hpp"

namespace qorv {

// How a view shows its bytes; the values are the codes of the mode menu.
enum class DisplayMode : std::uint16_t { DEC = 1, OCT = 2, HEX = 3, ASC = 4 };
using enum DisplayMode;

// The code of a display mode in the mode menu.
constexpr std::uint16_t mode_code(DisplayMode mode) {
  return static_cast<std::uint16_t>(mode);
}

constexpr int VIEW_LINES = 21;
constexpr std::uint32_t BUFFER_BYTES = 65536;
constexpr std::uint32_t LINE_BUFFER_BYTES = 80;
constexpr int ENTRY_TEXT_BYTES = 80;  // up to 79 characters and the zero byte
constexpr int FILE_NAME_BYTES = 51;   // up to 50 characters and the zero byte

// A block of the PC's conventional memory that the program owns.
struct MemoryBlock {
  std::uint16_t segment = 0;
  bool allocated = false;
  platform::Address address() const { return platform::linear(segment, 0); }
};

// Start values of the page settings that are not zero.
constexpr std::uint16_t DEFAULT_PAGE_LENGTH = 59;
constexpr std::uint16_t DEFAULT_PERF_SKIP = 5;
constexpr std::uint16_t LAST_POSITION = BUFFER_BYTES - 1;
constexpr std::uint32_t DEFAULT_PAGE_FILE_END = 5;

// Where the page view takes its bytes from.
enum class PageSource : std::uint16_t { BUFFER = 0, FILE = 1, ABSOLUTE = 2 };

struct ViewSlot {
  DisplayMode display_mode = ASC;
  std::uint16_t top_byte = 0;
  Window window = nullptr;
  std::int16_t row = 0, col = 0;
  std::int16_t width = 0, height = 0;
  std::int16_t memory_mode = -1;  // -1: no source assigned yet
  std::optional<platform::Address> source;
};

// Where the last FIND left off: the byte place (from 0) at which a search
// from the same file or drive goes on.
struct FindResume {
  bool set = false;
  bool on_drive = false;
  std::string host_name;  // the file's name as it was opened
  int drive = 0;
  unsigned sector_bytes = 0;
  std::uint64_t next = 0;
};

// What the last READ put into a buffer: `count` bytes from buffer position
// `first` of the 65,536 bytes at linear address `buffer`, taken from a file
// (the first of them its byte `file_byte`, counted from 1) or from logical
// sectors of a drive (the first of them byte 0 of sector `first_sector`,
// `sector_bytes` bytes a sector). Nothing: no READ has put a byte yet.
struct LastRead {
  enum class From : std::uint8_t { NOTHING, FILE, SECTORS };
  From from = From::NOTHING;
  platform::Address buffer = 0;
  std::uint16_t first = 0;
  std::uint32_t count = 0;
  std::string file_name;  // as the screen shows it
  std::uint64_t file_byte = 0;
  char drive = 0;  // the drive letter
  std::uint64_t first_sector = 0;
  std::uint32_t sector_bytes = 0;
};

// PC attributes (the background in the high nibble).
constexpr std::uint8_t BLUE_ON_LIGHT_GREY = 0x71;
constexpr std::uint8_t LIGHT_GREY_ON_BLUE = 0x17;

struct ProgramState {
  explicit ProgramState(platform::Pc& on) : pc(on), kit(on) {}
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  platform::Pc& pc;
  WindowKit kit;

  // Screen and windows.
  std::uint8_t colour_display = 1;
  // start_up sets both for the display.
  std::uint8_t highlight_attr = BLUE_ON_LIGHT_GREY;
  std::uint8_t text_attr = LIGHT_GREY_ON_BLUE;
  std::uint16_t graphics_mode = 0;
  Window main_window = nullptr;
  Window command_panel = nullptr;
  MemoryBlock line_buffer;

  // Views: [0] no view, [1] left, [2] right, [3] page view.
  std::uint16_t active_view = 0;
  std::array<ViewSlot, 4> views{};

  // Bytes being viewed and edited.
  MemoryBlock work_buffer;
  MemoryBlock page_buffer;
  std::uint16_t memory_mode = 0;
  platform::Address current_source = 0;
  std::array<std::uint16_t, 3> view_segment{};

  // The key loop is waiting for the next key: no command is running.
  bool in_key_loop = false;

  // The menu driver's state, one set for all menus.
  bool menu_open = false;
  std::int16_t menu_last = 0;
  Window menu_window = nullptr;

  // Field entry.
  std::array<char, ENTRY_TEXT_BYTES> entry_text{};
  std::uint16_t entry_given = 0;

  // Transfers.
  std::array<char, FILE_NAME_BYTES> file_name{};
  // The name the host file was found by at the last entry of file_name;
  // file_name shows it upper-cased.
  std::string typed_file_name;
  std::uint32_t file_start = 0;
  std::uint32_t file_count = 1;
  std::uint16_t file_buffer_start = 0;
  std::array<char, 2> abs_drive{'A', 0};
  std::uint16_t sector_start = 0;
  std::uint16_t sector_count = 0;
  std::uint16_t sector_buffer_start = 0;
  std::vector<std::uint8_t> find_pattern;  // FIND's last pattern, as bytes
  FindResume find_resume;
  LastRead last_read;

  // Page settings (the page setup form). Byte numbers of a file count from 1.
  bool printer_on = false;
  std::uint16_t page_length = DEFAULT_PAGE_LENGTH;
  std::uint16_t left_margin = 0;
  std::uint16_t perf_skip = DEFAULT_PERF_SKIP;
  std::uint16_t buffer_start = 0;
  std::uint16_t buffer_end = LAST_POSITION;
  std::uint32_t page_file_start = 1;
  std::uint32_t page_file_end = DEFAULT_PAGE_FILE_END;
  std::uint32_t page_sector_start = 0;
  std::uint32_t page_sector_end = 0;
  PageSource access_mode = PageSource::BUFFER;
  std::uint16_t count_base = 0;  // 0 decimal, 2 hexadecimal
  bool file_dump = false;

  // Page view state. Positions count bytes from the start of the page
  // source's data (a buffer position, or an offset in page_buffer).
  std::uint32_t page_start = 0;
  std::uint32_t page_end = 0;  // inclusive
  std::uint32_t page_top = 0;
  std::uint32_t page_bottom = 0;
  std::uint32_t line_pos = 0;
  std::uint64_t label_base = 0;
  std::uint64_t page_file_size = 0;
  std::uint16_t sector_bytes = 0;
  std::uint32_t page_number = 1;
  std::uint32_t page_line_count = 1;

  // Page printing: bytes waiting for the printer, whether printing stopped
  // for this view after a failure, and the last failure ("path: reason").
  std::string printer_pending;
  bool printer_stopped = false;
  bool printer_notice = false;  // the failure is still to be shown
  std::string printer_failure;
  std::string printer_reason;  // why it failed, without the path
};

// Gives every field its start value; allocates nothing, opens no window.
void set_defaults(ProgramState& ps);
// The start values of the page settings and the page view's state alone.
void set_page_defaults(ProgramState& ps);

// What a READ put into the current source: count bytes from buffer
// position first, from the file file_name at its byte file_byte (from 1), or
// from sectors of the drive letter from first_sector on. The transfers call
// these after the bytes have arrived, with the count that did.
void note_file_read(ProgramState& ps, std::uint16_t first, std::uint32_t count,
                    std::string_view file_name, std::uint64_t file_byte);
void note_sector_read(ProgramState& ps, std::uint16_t first, std::uint32_t count, char drive,
                      std::uint64_t first_sector, std::uint32_t sector_bytes);

// The slot of the active view (slot 0, no view, while none is active).
inline ViewSlot& active_slot(ProgramState& ps) {
  return ps.views[ps.active_view];
}

// The drive number (0 for A) of the ABS. DRIVE letter.
inline int abs_drive_number(const ProgramState& ps) {
  return ps.abs_drive[0] - 'A';
}

// The byte at position o of the current source, and its change.
inline std::uint8_t source_byte(const ProgramState& ps, std::uint16_t o) {
  return ps.pc.memory.read(ps.current_source + o);
}
inline void set_source_byte(ProgramState& ps, std::uint16_t o, std::uint8_t v) {
  ps.pc.memory.write(ps.current_source + o, v);
}

// Copies out.size() bytes from position `first` of the current source on,
// and back; positions wrap at 65,536 as the views' do.
void read_source(const ProgramState& ps, std::uint16_t first, std::span<std::uint8_t> out);
void write_source(ProgramState& ps, std::uint16_t first, std::span<const std::uint8_t> in);

}  // namespace qorv
