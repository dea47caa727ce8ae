// The file path of the transfers. File byte numbers (FILE ST) count from 1;
// a host file's size and positions are 64-bit, so nothing wraps on large
// files.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/files.hpp"
#include "qorv/dialogs/field_input.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/shell/error_box.hpp"
#include "qorv/shell/file_name.hpp"
#include "qorv/transfer/transfer_command.hpp"
#include "qorv/transfer/transfer_field.hpp"

namespace qorv {

namespace {

constexpr int NAME_ROW = 9, NAME_COL = 12, NAME_WIDTH = 54, NAME_HEIGHT = 3;
// Interior rows of the command panel, and the column the labels start at.
constexpr int SIZE_ROW = 5, START_ROW = 7, COUNT_ROW = 8, BUFFER_START_ROW = 9, CONFIRM_ROW = 10,
              MOVED_ROW = 11, PAUSE_ROW = 13, LABEL_COL = 1;
constexpr int START_DIGITS = 8, COUNT_DIGITS = 5, BUFFER_DIGITS = 5;
// One byte of file_name is kept for the terminating zero.
constexpr int FILE_NAME_CHARS = FILE_NAME_BYTES - 1;

}  // namespace

// False means only that the window could not be opened, and text is then untouched; whether the
// user edited it comes back in changed.
bool edit_in_entry_window(ProgramState& ps, std::string_view title, std::span<char> text, int mode,
                          std::string_view charset, int max_len, bool& changed) {
  Window w =
      wn_open(ps.kit, NAME_ROW, NAME_COL, NAME_WIDTH, NAME_HEIGHT, ps.text_attr, ps.highlight_attr);
  if (!w) return false;
  wn_title(w, title);
  wn_sync(w, 1);
  // Only a pointer is passed, so text must already be zero-terminated on entry.
  wn_puts(w, 1, 1, text.data());
  wn_getz(ps.kit, w, text, mode, charset, max_len, changed);
  wn_close(ps.kit, w);
  return true;
}

bool enter_file_name(ProgramState& ps) {
  bool changed = false;
  if (!edit_in_entry_window(ps, "DRIVE/PATH/FILENAME", ps.file_name, FIELD_NAME, "",
                            -FILE_NAME_CHARS, changed))
    return false;
  take_file_name_entry(ps, changed);
  return true;
}

// The caller has already placed the file at the first byte wanted; left is the number of bytes
// from there to the file's end.
bool read_file_bytes(ProgramState& ps, platform::FileService& files, int handle,
                     std::uint64_t left) {
  // Asking for 1,000 bytes with 200 left reads 200, so a count past the end shortens the transfer
  // instead of failing it.
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(std::min<std::uint64_t>(ps.file_count, left)));
  const platform::FileIo io = files.read(handle, bytes);
  // Bytes that arrived before a read error are still stored and noted, and file_count then gives
  // their number, so the record matches the buffer on failure too.
  write_source(ps, ps.file_buffer_start, std::span(bytes).first(io.moved));
  note_file_read(ps, ps.file_buffer_start, static_cast<std::uint32_t>(io.moved),
                 ps.file_name.data(), std::max<std::uint64_t>(ps.file_start, 1));
  ps.file_count = static_cast<std::uint32_t>(io.moved);
  if (io.ok()) return true;
  show_error(ps, err::STREAM_READ);
  return false;
}

// Shows file_count, so the transfer must already have replaced the requested count with the one
// moved. The key wait keeps the result on screen.
void show_bytes_moved(ProgramState& ps) {
  wn_locate(ps.command_panel, MOVED_ROW, LABEL_COL);
  wn_printf(ps.command_panel, "XFERED: %5lu", static_cast<unsigned long>(ps.file_count));
  wn_puts(ps.command_panel, PAUSE_ROW, LABEL_COL, "PAUSED...");
  read_key(ps.pc);
}

namespace {

// Writes the buffer's bytes at the current position and closes the file;
// false (after the error box) when the file did not take them all: 24 for a
// write that would pass a block device's end (none written), 100 when the
// host refused the write, else 110.
bool write_bytes(ProgramState& ps, platform::FileService& files, platform::OpenFile& file) {
  // file_transfer has checked that start and count stay within the 65,536 bytes, so this copy does
  // not wrap.
  std::vector<std::uint8_t> bytes(ps.file_count);
  read_source(ps, ps.file_buffer_start, bytes);
  // The bytes go to the file the name names now, or nowhere.
  if (!files.still_named(file.handle())) {
    // Nothing has been written at this point, so the count must not keep the requested number.
    ps.file_count = 0;
    show_error(ps, err::DATA_ERROR);
    return false;
  }
  const platform::FileIo io = files.write(file.handle(), bytes);
  ps.file_count = static_cast<std::uint32_t>(io.moved);
  // Closed here, before success is reported, because closing can fail even when the write went
  // through.
  const platform::Status closed = file.close();
  // A failed write takes precedence over a failed close, as it is the earlier cause.
  const platform::Status& failed = io.ok() ? closed : io.status;
  // A Status is true on success, so this is the good case despite the variable's name.
  if (failed) return true;
  show_error(
      ps, failed.code() == platform::PAST_THE_END ? err::PAST_EOF : disk_error_code(failed.code()));
  return false;
}

}  // namespace

// Asks for the name, opens and measures the file, then takes start, count and buffer position, and
// moves bytes only after the confirmation. Each entry is stored in ps at once, so it is offered
// again next time even if a later check ends the command.
void file_transfer(ProgramState& ps, TransferDirection direction) {
  const bool read = direction == TransferDirection::READ;
  if (!enter_file_name(ps)) return show_error(ps, err::OUT_OF_MEMORY);

  platform::FileService& files = ps.pc.files();
  platform::OpenFile file(
      files, files.open(host_file_name(ps),
                        read ? platform::FileAccess::READ : platform::FileAccess::READ_WRITE));
  if (!file.is_open()) return show_error(ps, err::DATA_ERROR);
  // Measuring leaves the file positioned at its end; the seek_set further down must follow before
  // any transfer.
  const platform::Result<std::int64_t> measured = files.seek_end(file.handle());
  if (!measured) return show_error(ps, err::STREAM_POSITIONING);
  const std::int64_t size = *measured;
  panel_text(ps, SIZE_ROW, LABEL_COL, ps.command_panel->text_attr, "FILESZ:  %8llu",
             static_cast<unsigned long long>(size));

  ps.file_start = edit_transfer_field(ps, START_ROW, "FILE ST: ", ps.file_start, START_DIGITS,
                                      FieldWidth::BITS_32);
  // Byte 0 ends a READ quietly, while a WRITE accepts it as the first byte.
  if (read && ps.file_start == 0) return;
  // In a file of 100 bytes, start 100 reads the last byte and 101 is refused. An empty file
  // refuses every start. A WRITE is not held to this limit here.
  if (read && ps.file_start > static_cast<std::uint64_t>(size))
    return show_error(ps, err::PAST_EOF);
  ps.file_count = edit_transfer_field(ps, COUNT_ROW, "XFER CT: ", ps.file_count, COUNT_DIGITS,
                                      FieldWidth::BITS_32);
  if (ps.file_count == 0) return;
  ps.file_buffer_start = static_cast<std::uint16_t>(edit_transfer_field(
      ps, BUFFER_START_ROW, "BUFF ST: ", ps.file_buffer_start, BUFFER_DIGITS, FieldWidth::BITS_16));
  // Summed in 64 bits so that a large count cannot wrap past the check. Start 65,000 with count
  // 536 just fits; 537 is refused.
  if (std::uint64_t{ps.file_buffer_start} + ps.file_count > BUFFER_BYTES)
    return show_error(ps, err::BUFFER_BOUNDARY);

  // FILE ST counts from 1 and the host from 0: start 1 gives position 0, and so does a WRITE's
  // start 0.
  const std::int64_t position = ps.file_start == 0 ? 0 : std::int64_t{ps.file_start} - 1;
  const platform::Result<std::int64_t> at = files.seek_set(file.handle(), position);
  if (!at || *at != position) return show_error(ps, err::STREAM_POSITIONING);
  if (!confirm_transfer(ps, direction, CONFIRM_ROW)) return;

  const bool moved =
      read ? read_file_bytes(ps, files, file.handle(), static_cast<std::uint64_t>(size - position))
           : write_bytes(ps, files, file);
  // On failure the error box has already been shown, so the count and the pause are skipped.
  if (moved) show_bytes_moved(ps);
}

}  // namespace qorv
