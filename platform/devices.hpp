// The PC's devices as the host stands them in: the disk drives, the DOS
// file service and the printer. The PC owns one set; a program reaches them
// through it, and a test puts fakes in their place.
#pragma once

#include <memory>

#include "platform/disks.hpp"
#include "platform/files.hpp"
#include "platform/printer.hpp"

namespace platform {

struct Devices {
  // No drives, files relative to the working directory, and the default
  // printer file: what the host gives when nothing is configured.
  Devices();
  // Drives from QORV_DRIVE_A .. QORV_DRIVE_Z and the printer from
  // QORV_PRINTER.
  static Devices from_environment();

  std::unique_ptr<DiskService> disks;
  std::unique_ptr<FileService> files;
  std::unique_ptr<PrinterDevice> printer;
};

}  // namespace platform
