#include "platform/devices.hpp"

namespace platform {

Devices::Devices()
    : disks(std::make_unique<HostDisks>(HostDisks::DrivePaths{})),
      files(std::make_unique<HostFiles>()),
      printer(std::make_unique<Printer>(DEFAULT_PRINTER_PATH)) {}

Devices Devices::from_environment() {
  Devices d;
  d.disks = std::make_unique<HostDisks>(HostDisks::from_environment());
  d.printer = std::make_unique<Printer>(printer_path_from_environment());
  return d;
}

}  // namespace platform
