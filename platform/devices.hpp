// The PC's devices as the host stands them in: the disk drives, the DOS
// file service and the printer. The PC owns one set; a program reaches them
// through it, and a test puts fakes in their place.
#pragma once

#include <memory>

#include "platform/disks.hpp"
#include "platform/files.hpp"
#include "platform/journal/journal.hpp"
#include "platform/printer.hpp"

namespace platform {

struct Devices {
  // No drives, files relative to the working directory, the default
  // printer file and no journal of writes: what the host gives when nothing
  // is configured.
  Devices();
  // Drives from QORV_DRIVE_A .. QORV_DRIVE_Z, the printer from
  // QORV_PRINTER and the journal of the writes to files and drives from
  // QORV_JOURNAL and QORV_JOURNAL_MAX.
  static Devices from_environment();

  std::unique_ptr<DiskService> disks;
  std::unique_ptr<FileService> files;
  std::unique_ptr<PrinterDevice> printer;
  std::unique_ptr<journal::Journal> journal;
};

}  // namespace platform
