// The file path of the transfers. File byte numbers (FILE ST) count from 1;
// a host file's size and positions are 64-bit, so nothing wraps on large
// files.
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
constexpr int FILE_NAME_CHARS = FILE_NAME_BYTES - 1;

// The entry window for the file name; false when it cannot be opened.
bool enter_file_name(ProgramState& ps) {
  Window w = wn_open(ps.kit, 0, NAME_ROW, NAME_COL, NAME_WIDTH, NAME_HEIGHT, ps.text_attr,
                     ps.highlight_attr);
  if (!w) return false;
  wn_title(w, "DRIVE/PATH/FILENAME");
  wn_sync(w, 1);
  wn_puts(w, 1, 1, ps.file_name.data());
  wn_getz(ps.kit, w, ps.file_name, FIELD_ANY, "", -FILE_NAME_CHARS);
  wn_close(ps.kit, w);
  upper_case_file_name(ps.file_name);
  return true;
}

// Reads up to XFER CT bytes, no further than the `left` bytes before the
// file's end, into the buffer; false (after the error box) when the file
// could not be read. XFER CT becomes the count that arrived.
bool read_bytes(ProgramState& ps, platform::FileService& files, int handle, std::uint64_t left) {
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(std::min<std::uint64_t>(ps.file_count, left)));
  const platform::FileIo io = files.read(handle, bytes);
  write_source(ps, ps.file_buffer_start, std::span(bytes).first(io.moved));
  ps.file_count = static_cast<std::uint32_t>(io.moved);
  if (io.ok) return true;
  show_error(ps, err::STREAM_READ);
  return false;
}

// Writes the buffer's bytes at the current position and closes the file;
// false (after the error box) when the file did not take them all.
bool write_bytes(ProgramState& ps, platform::FileService& files, platform::OpenFile& file) {
  std::vector<std::uint8_t> bytes(ps.file_count);
  read_source(ps, ps.file_buffer_start, bytes);
  // The bytes go to the file the name names now, or nowhere.
  if (!files.still_named(file.handle())) {
    ps.file_count = 0;
    show_error(ps, err::DATA_ERROR);
    return false;
  }
  const platform::FileIo io = files.write(file.handle(), bytes);
  ps.file_count = static_cast<std::uint32_t>(io.moved);
  if (!file.close() || !io.ok) {
    show_error(ps, err::WRITING_ERROR);
    return false;
  }
  return true;
}

}  // namespace

void file_transfer(ProgramState& ps, TransferDirection direction) {
  const bool read = direction == TransferDirection::READ;
  if (!enter_file_name(ps)) return show_error(ps, err::OUT_OF_MEMORY);

  platform::FileService& files = ps.pc.files();
  platform::OpenFile file(
      files, files.open(ps.file_name.data(),
                        read ? platform::FileAccess::READ : platform::FileAccess::READ_WRITE));
  if (!file.is_open()) return show_error(ps, err::DATA_ERROR);
  const std::int64_t size = files.seek_end(file.handle());
  if (size < 0) return show_error(ps, err::STREAM_POSITIONING);
  panel_text(ps, 5, 1, ps.command_panel->text_attr, "FILESZ:  %8llu",
             static_cast<unsigned long long>(size));

  ps.file_start = edit_transfer_field(ps, 7, "FILE ST: ", ps.file_start, 8, FieldWidth::BITS_32);
  if (read && ps.file_start == 0) return;
  if (read && ps.file_start > static_cast<std::uint64_t>(size))
    return show_error(ps, err::PAST_EOF);
  ps.file_count = edit_transfer_field(ps, 8, "XFER CT: ", ps.file_count, 5, FieldWidth::BITS_32);
  if (ps.file_count == 0) return;
  ps.file_buffer_start = static_cast<std::uint16_t>(
      edit_transfer_field(ps, 9, "BUFF ST: ", ps.file_buffer_start, 5, FieldWidth::BITS_16));
  if (std::uint64_t{ps.file_buffer_start} + ps.file_count > BUFFER_BYTES)
    return show_error(ps, err::BUFFER_BOUNDARY);

  const std::int64_t position = ps.file_start == 0 ? 0 : std::int64_t{ps.file_start} - 1;
  if (files.seek_set(file.handle(), position) != position)
    return show_error(ps, err::STREAM_POSITIONING);
  if (!confirm_transfer(ps, direction, 10)) return;

  const bool moved =
      read ? read_bytes(ps, files, file.handle(), static_cast<std::uint64_t>(size - position))
           : write_bytes(ps, files, file);
  if (!moved) return;
  wn_locate(ps.command_panel, 11, 1);
  wn_printf(ps.command_panel, "XFERED: %5lu", static_cast<unsigned long>(ps.file_count));
  wn_puts(ps.command_panel, 13, 1, "PAUSED...");
  read_key(ps.pc);
}

}  // namespace qorv
