// A printer held in memory, for tests: it keeps every byte it took, and it
// can refuse to open or run out of room on request.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/printer.hpp"

namespace test_support {

class FakePrinter : public platform::PrinterDevice {
 public:
  std::string printed;
  bool fail_open = false;
  // It takes at most this many bytes, then fails.
  std::size_t room = SIZE_MAX;
  int writes = 0;

  using platform::PrinterDevice::write;
  platform::Status write(std::span<const std::uint8_t> bytes) override {
    ++writes;
    if (fail_open)
      return platform::Failure{platform::DosError::WRITE_PROTECTED,
                               "cannot open: Permission denied"};
    const std::size_t n = std::min(bytes.size(), room);
    printed.append(reinterpret_cast<const char*>(bytes.data()), n);
    room -= n;
    if (n < bytes.size())
      return platform::Failure{platform::DosError::WRITE_FAULT,
                               "cannot write: No space left on device"};
    return {};
  }
  platform::Status close() override { return {}; }
  const std::string& path() const override { return path_; }
  std::string path_ = "fake-printer";
};

}  // namespace test_support
