/*
 * Builds the set of host devices, either with fixed defaults or from the environment, where disks
 * and files share one journal.
 */
#include "platform/devices.hpp"

#include <errno.h>

namespace platform {

Devices::Devices()
    : disks(std::make_unique<HostDisks>(HostDisks::DrivePaths{})),
      files(std::make_unique<HostFiles>()),
      printer(std::make_unique<Printer>(DEFAULT_PRINTER_PATH)),
      journal(std::make_unique<journal::Journal>()) {}

Devices Devices::from_environment() {
  Devices d;
  // The journal is replaced first because disks and files are given its address. Moving d hands
  // over the pointer, not the object, so that address holds.
  d.journal = std::make_unique<journal::Journal>(journal::settings_from_environment(),
                                                 program_invocation_short_name);
  auto disks = std::make_unique<HostDisks>(HostDisks::from_environment());
  disks->set_journal(d.journal.get());
  d.disks = std::move(disks);
  auto files = std::make_unique<HostFiles>();
  files->set_journal(d.journal.get());
  d.files = std::move(files);
  d.printer = std::make_unique<Printer>(printer_path_from_environment());
  return d;
}

}  // namespace platform
