// The PAGE OPERATIONS command and its setup form. The form fills the page
// window: setting n on interior row n (1 to 16), its label at column 8 and
// its value at column 25, and the help line at row 19.
#pragma once

#include <string_view>

#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr const char* PAGE_TITLE = "PAGE OPERATION";
constexpr int SETTING_COUNT = 16;
constexpr int SETTING_LABEL_COLUMN = 8;
constexpr int SETTING_VALUE_COLUMN = 25;
constexpr int HELP_ROW = 19;
constexpr int HELP_COLUMN = 9;

// The settings by their row.
namespace setting {
constexpr int PRINTER = 1;
constexpr int PAGE_LENGTH = 2;
constexpr int LEFT_MARGIN = 3;
constexpr int PERF_SKIP = 4;
constexpr int FILE_NAME = 5;
constexpr int BUFFER_START = 6;
constexpr int BUFFER_END = 7;
constexpr int FILE_START = 8;
constexpr int FILE_END = 9;
constexpr int SECTOR_START = 10;
constexpr int SECTOR_END = 11;
constexpr int ABS_DRIVE = 12;
constexpr int ACCESS_MODE = 13;
constexpr int BYTE_COUNT = 14;
constexpr int DISPLAY_MODE = 15;
constexpr int FILE_DUMP = 16;
}  // namespace setting

// The label of a setting's row.
std::string_view setting_label(int row);

// Command 940: the form, and from it the page view, until Esc in the form.
// A page window that the kit cannot open fails the run (fail_run).
void page_operations_command(ProgramState& ps);

// Shows one setting's value at its row, column 25; unless show_only, first
// changes it by its rule (a switch, the next choice, or an entry).
void edit_page_setting(ProgramState& ps, int row, bool show_only);

}  // namespace qorv
