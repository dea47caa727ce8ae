/*
 * Makes descriptors 0 to 2 usable and writes text to standard output with failures reported.
 * open_standard_descriptors has to run first, since it records in g_output_closed what print_text
 * checks.
 */
#include "platform/runner/host_process.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/host/host_errors.hpp"

namespace platform::runner {

namespace {
bool g_output_closed = false;
}  // namespace

bool open_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == 1) g_output_closed = true;
    // The lowest free number is fd itself, as the ones below it are open.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // Also taken when open fails with -1; a descriptor that got another number is closed again so
    // that it does not leak.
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

int print_text(const std::string& program, const std::string& text) {
  // With /dev/null standing in, the writes below would succeed, so the closed output is told from
  // the flag.
  if (g_output_closed) {
    std::fprintf(stderr, "%s: standard output: %s\n", program.c_str(), errno_text(EBADF).c_str());
    return 1;
  }
  const bool written = std::fputs(text.c_str(), stdout) >= 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (written && flushed && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "%s: standard output: %s\n", program.c_str(), errno_text(errno).c_str());
  return 1;
}

}  // namespace platform::runner
