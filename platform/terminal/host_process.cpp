/*
 * Repairs descriptors 0 to 2, then answers a lone --help or --version. The two steps share
 * g_output_closed: the descriptor loop sets it, and print_text reads it before writing. So
 * open_standard_descriptors() has to run first, or a closed standard output goes unnoticed.
 */
#include "platform/terminal/host_process.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform::terminal {

namespace {
bool g_output_closed = false;
}  // namespace

bool open_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    // errno is looked at only when fcntl fails, and only EBADF means the number is free; any other
    // outcome leaves the descriptor alone.
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == 1) g_output_closed = true;
    // The lowest free number is fd itself, as the ones below it are open.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // A different number would leave fd still closed, so the stray descriptor is released and the
    // start fails; -1 from open() lands here too.
    if (opened != fd) {
      if (opened >= 0) ::close(opened);
      return false;
    }
  }
  return true;
}

bool standard_output_was_closed() {
  return g_output_closed;
}

namespace {

// The host settings of the PC's devices and the two options.
std::string host_settings_help(char last_drive) {
  // The first literal has to be a std::string: adding a char to a bare literal would move the
  // pointer instead of appending the drive letter.
  return std::string(
             "Environment:\n"
             "  QORV_DRIVE_A .. QORV_DRIVE_") +
         last_drive +
         "  disk image file or block device of a drive\n"
         "  QORV_PRINTER                  printer file or device (default qorv-printer.txt)\n"
         "  QORV_JOURNAL                  folder of the journal of writes, or off\n"
         "                                (default $XDG_STATE_HOME/qorv/journal,\n"
         "                                else ~/.local/state/qorv/journal)\n"
         "  QORV_JOURNAL_MAX              its size cap, such as 64M (default 256M);\n"
         "                                the oldest entries are dropped first\n"
         "\n"
         "Every write to a file or a drive first keeps the bytes it replaces in the\n"
         "journal. qorv --journal lists the writes, newest first; qorv --undo [N]\n"
         "puts back the bytes of write N (default: the newest one not undone).\n"
         "\n"
         "  --help     show this text\n"
         "  --version  show the version\n";
}

int print_text(const char* program, const std::string& text) {
  // Needed because /dev/null accepts every write, so the checks below would report success.
  if (g_output_closed) {
    std::fprintf(stderr, "%s: standard output: %s\n", program, std::strerror(EBADF));
    return 1;
  }
  const bool written = std::fputs(text.c_str(), stdout) >= 0;
  // fputs may only fill the buffer, so an error such as a full disk can first show up here.
  const bool flushed = std::fflush(stdout) == 0;
  if (written && flushed && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "%s: standard output: %s\n", program, std::strerror(errno));
  return 1;
}

}  // namespace

std::optional<int> help_or_version(int argc, char** argv, const char* program, const char* usage,
                                   const char* version, char last_drive) {
  // Exactly one argument counts: "--help x" gives argc 3 and is left to the caller.
  if (argc != 2) return std::nullopt;
  if (std::strcmp(argv[1], "--help") == 0)
    return print_text(program, std::string(usage) + host_settings_help(last_drive));
  if (std::strcmp(argv[1], "--version") == 0)
    return print_text(program, std::string(version) + "\n");
  return std::nullopt;
}

}  // namespace platform::terminal
