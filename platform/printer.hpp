// The printer as a plain byte stream to a host file or device. Nothing is
// translated: a caller that wants CR LF line ends sends them. The device is
// opened for appending on the first byte sent, so a run that prints nothing
// leaves no file behind.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/host/result.hpp"
#include "platform/host/unique_fd.hpp"

namespace platform {

constexpr const char* DEFAULT_PRINTER_PATH = "qorv-printer.txt";

// The printer path: the value of QORV_PRINTER when it is set and not empty,
// else the default file in the working directory.
std::string printer_path(const char* variable_value);
std::string printer_path_from_environment();

// The line that tells a printer failure in width columns: the label, the
// reason, then the path in parentheses, cut from its left ("...") so that the
// reason always shows whole.
std::string printer_failure_line(std::string_view label, std::string_view reason,
                                 std::string_view path, std::size_t width);

// What the programs use of the printer; tests may put a fake in.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  // Sends bytes, opening the device first if it is not open yet; a failed
  // open is tried again on the next call. Fails when the device could not
  // be opened or did not take every byte.
  virtual Status write(std::span<const std::uint8_t> bytes) = 0;
  Status write(std::string_view text) {
    return write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                               text.size()));
  }
  virtual Status close() = 0;
  virtual const std::string& path() const = 0;
};

// The host's printer file or device. Bytes go out at once, unbuffered.
class Printer : public PrinterDevice {
 public:
  explicit Printer(std::string path) : path_(std::move(path)) {}
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  using PrinterDevice::write;
  Status write(std::span<const std::uint8_t> bytes) override;
  Status close() override;

  bool is_open() const { return fd_.valid(); }
  const std::string& path() const override { return path_; }

 private:
  Status open();

  std::string path_;
  UniqueFd fd_;
};

}  // namespace platform
