// The printer byte stream: a file or device opened for appending on first use.
#include "platform/printer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/host/host_errors.hpp"
#include "platform/host/whole_io.hpp"

namespace platform {

std::string printer_path(const char* variable_value) {
  if (variable_value == nullptr || *variable_value == '\0') return DEFAULT_PRINTER_PATH;
  return variable_value;
}

std::string printer_path_from_environment() {
  return printer_path(std::getenv("QORV_PRINTER"));
}

Status Printer::open() {
  constexpr mode_t NEW_FILE_MODE = 0666;  // read and write for all, as the umask allows
  // O_NONBLOCK makes a FIFO without a reader fail at once instead of
  // holding the open; it is cleared again for the writes.
  UniqueFd fd(::open(path_.c_str(),
                     O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                     NEW_FILE_MODE));
  const int flags = fd.valid() ? ::fcntl(fd.get(), F_GETFL) : -1;
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
    return host_failure(HostStep::OPEN_TO_WRITE, "cannot open", errno);
  fd_ = std::move(fd);
  return {};
}

Status Printer::write(std::span<const std::uint8_t> bytes) {
  if (!fd_.valid()) {
    if (Status opened = open(); !opened) return opened;
  }
  if (const Moved put = write_all(fd_.get(), bytes); !put.status)
    return host_failure(HostStep::WRITE, "cannot write", put.host_errno());
  return {};
}

Status Printer::close() {
  if (!fd_.valid()) return {};
  if (!fd_.close()) return host_failure(HostStep::WRITE, "cannot close", errno);
  return {};
}

std::string printer_failure_line(std::string_view label, std::string_view reason,
                                 std::string_view path, std::size_t width) {
  std::string line = std::string(label) + std::string(reason);
  constexpr std::string_view CUT = "...";
  const std::size_t frame = line.size() + 3;  // " (" and ")"
  if (frame + path.size() <= width) return line + " (" + std::string(path) + ")";
  if (frame + CUT.size() < width) {
    // With a width of 40 and a label and reason of 20 characters, frame is 23 and keep is 14: a
    // 30-character path shows as "..." and its last 14 characters, which fills the 40 exactly. The
    // test above leaves keep at least 1.
    const std::size_t keep = width - frame - CUT.size();
    return line + " (" + std::string(CUT) + std::string(path.substr(path.size() - keep)) + ")";
  }
  line.resize(std::min(line.size(), width));
  return line;
}

}  // namespace platform
