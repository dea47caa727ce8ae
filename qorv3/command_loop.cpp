// The command loop; its prompt is on row 24.
#include "qorv3/command_loop.hpp"

#include "platform/console/console.hpp"
#include "platform/pc.hpp"
#include "qorv3/buffer_ops.hpp"
#include "qorv3/editing.hpp"
#include "qorv3/file_dialogs.hpp"
#include "qorv3/main_screen.hpp"
#include "qorv3/page_mode.hpp"
#include "qorv3/records.hpp"
#include "qorv3/terminal_io.hpp"

namespace qorv3 {

// Only Z gives false; a key without a case does nothing and gives true. W and R clear the screen
// first, then go to the file dialogue or the record command depending on file_access.
bool dispatch(TerminalState& s, std::uint8_t key) {
  switch (key) {
    case 'Z':
      return false;
    case 'W':
      clear_screen(s);
      if (s.file_access != 0) {
        write_file(s);
      } else {
        write_record(s);
      }
      break;
    case 'S':
      scan_buffer(s);
      break;
    case 'R':
      clear_screen(s);
      if (s.file_access != 0) {
        read_file(s);
      } else {
        read_record(s);
      }
      break;
    case 'P':
      page_mode(s);
      break;
    case 'I':
      change_input_type(s);
      break;
    case 'E':
      edit_bytes(s);
      break;
    case 'B':
      buffer_operations(s);
      break;
    case 'A':
      advance_list(s);
      break;
    case 'F':
      toggle_file_access(s);
      break;
    default:
      break;
  }
  return true;
}

namespace {

// Must list the same keys as dispatch: a command missing here would never get past the wait in
// command_loop.
bool is_command(std::uint8_t key) {
  switch (key) {
    case 'Z':
    case 'W':
    case 'S':
    case 'R':
    case 'P':
    case 'I':
    case 'E':
    case 'B':
    case 'A':
    case 'F':
      return true;
    default:
      return false;
  }
}

}  // namespace

void command_loop(TerminalState& s) {
  for (;;) {
    prompt(s, "COMMAND? ");
    s.at_prompt = true;
    // Other keys are dropped without printing the prompt again. at_prompt is true only during this
    // wait, so it is already false when the command runs.
    do {
      s.command_key = wait_key(s);
    } while (!is_command(s.command_key));
    s.at_prompt = false;
    if (!dispatch(s, s.command_key)) return;
  }
}

platform::RunEnd run_qorv3(TerminalState& s) {
  platform::RunEnd end = platform::run_until_end([&] {
    start_up(s);
    command_loop(s);
    // Reached after Z; the default RunEnd is filled in below.
    return platform::RunEnd{};
  });
  // Runs after either kind of end, as do the copies of the failure fields from the state.
  move_cursor(s, 1, 1);
  clear_screen(s);
  end.printer_failure = s.printer_failure;
  end.command_failed = s.command_failed;
  return end;
}

}  // namespace qorv3
