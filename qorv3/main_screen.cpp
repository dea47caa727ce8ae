// Frame and settings fields of the main screen; rows and columns from 1.
#include "qorv3/main_screen.hpp"

#include "platform/pc.hpp"
#include "qorv3/byte_list.hpp"
#include "qorv3/terminal_io.hpp"

namespace qorv3 {
namespace {

// Draws the main screen and keeps its two status fields in step with input_type and file_access.
// draw_frame clears the screen, writes the fixed texts and then both fields from the current
// state, so it serves start-up and the return from another screen alike. change_input_type and
// toggle_file_access alter one setting and rewrite its field alone. The byte list is not part of
// the frame and has to be drawn after it.
constexpr FrameText FRAME[] = {
    {1, 1, "    DEC     HEX     OCT     ASC       byte"},
    {1, 58, "Command Menu"},
    {4, 60, "<A>dvance"},
    {5, 60, "<B>uffer"},
    {6, 60, "<E>dit"},
    {7, 60, "<F>ile access"},
    {8, 60, "<I>nput type"},
    {9, 60, "<P>age"},
    {10, 60, "<R>ead"},
    {11, 60, "<S>can"},
    {12, 60, "<W>rite"},
    {13, 60, "<Z>qox exit"},
    {2, 2, "  _____   _____   _____   _____     ______"},
    {2, 56, "_________________"},
};

// The fields of the frame that the program rewrites.
constexpr int INPUT_TYPE_ROW = 20;
constexpr int INPUT_TYPE_COLUMN = 58;
constexpr int VERSION_ROW = 22;
constexpr int VERSION_COLUMN = 56;
constexpr int FILE_ACCESS_ROW = 15;
constexpr int FILE_ACCESS_COLUMN = 56;
// Column 56 plus the 13 characters of the label give 69, so a change to the label or its column
// moves this too.
constexpr int FILE_ACCESS_VALUE_COLUMN = 69;  // after "File access: "

// The field's text: ON in normal video, OFF in reverse video.
void print_file_access_field(TerminalState& s) {
  // Writes at the cursor, which the caller has placed. Both texts are five characters wide, so
  // either one fully covers the other.
  if (s.file_access != 0) {
    print(s, NORMAL_VIDEO);
    print(s, " O N ");
  } else {
    print(s, REVERSE_VIDEO);
    print(s, " OFF ");
    print(s, NORMAL_VIDEO);
  }
}

}  // namespace

std::span<const FrameText> frame_texts() {
  return FRAME;
}

const char* status_name(InputType t) {
  switch (t) {
    case InputType::DEC:
      return " DEC ";
    case InputType::HEX:
      return " HEX ";
    case InputType::OCT:
      return " OCT ";
    case InputType::ASC:
      return " ASC ";
  }
  return " DEC ";
}

// Both members are references, so the PC must outlive this state.
TerminalState::TerminalState(platform::Pc& on) : pc(on), console(on.console()) {}

void reset_state(TerminalState& s) {
  // Assigns the EditorState part alone, as the reference members cannot be rebound; the unread
  // rest of a typed line is dropped with it.
  static_cast<EditorState&>(s) = EditorState{};
}

void draw_frame(TerminalState& s) {
  clear_screen(s);
  for (const FrameText& t : FRAME) {
    move_cursor(s, t.row, t.col);
    print(s, t.text);
  }
  move_cursor(s, INPUT_TYPE_ROW, INPUT_TYPE_COLUMN);
  print(s, REVERSE_VIDEO);
  print(s, "Input is: ");
  print(s, status_name(s.input_type));
  print(s, NORMAL_VIDEO);
  move_cursor(s, VERSION_ROW, VERSION_COLUMN);
  print(s, " QORV Version 3.0 ");
  move_cursor(s, FILE_ACCESS_ROW, FILE_ACCESS_COLUMN);
  print(s, "File access: ");
  print_file_access_field(s);
}

void show_input_type(TerminalState& s) {
  move_cursor(s, INPUT_TYPE_ROW, INPUT_TYPE_COLUMN);
  print(s, "Input is: ");
  print(s, REVERSE_VIDEO);
  print(s, status_name(s.input_type));
  print(s, NORMAL_VIDEO);
}

void change_input_type(TerminalState& s) {
  prompt(s, "Change to: <D>ec, <H>ex, <O>ct, <A>sc ? ");
  switch (wait_key(s)) {
    case 'D':
      s.input_type = InputType::DEC;
      break;
    case 'H':
      s.input_type = InputType::HEX;
      break;
    case 'O':
      s.input_type = InputType::OCT;
      break;
    case 'A':
      s.input_type = InputType::ASC;
      break;
    default:
      break;
  }
  // In page mode the screen holds a page instead of the frame; restore_main_screen later draws the
  // field from input_type.
  if (s.page_mode_active == 1) return;
  show_input_type(s);
}

void toggle_file_access(TerminalState& s) {
  s.file_access = s.file_access != 0 ? 0 : 1;
  move_cursor(s, FILE_ACCESS_ROW, FILE_ACCESS_VALUE_COLUMN);
  print_file_access_field(s);
}

void restore_main_screen(TerminalState& s, int first) {
  s.list_position = static_cast<std::int16_t>(first);
  draw_frame(s);
  s.page_mode_active = 0;
  // Must follow draw_frame, whose clearing wipes the list rows.
  redraw_list(s);
  settle_list(s);
}

void start_up(TerminalState& s) {
  // Comes before drawing, because the frame shows the reset settings: DEC and OFF.
  reset_state(s);
  print(s, NORMAL_VIDEO);
  clear_screen(s);
  draw_frame(s);
}

}  // namespace qorv3
