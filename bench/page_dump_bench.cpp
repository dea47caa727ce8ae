// The FILE DUMP of qorv's page operations, headless: the real command on a
// PC with the host's files and a printer file, without a terminal. Prints
// the seconds the dump took and the rate in MB/s of the file dumped.
// Usage: page_dump_bench FILE PRINTER-FILE   (FILE relative to the working
// directory, at most 50 characters)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/pc.hpp"
#include "qorv/pages/page_lines.hpp"
#include "qorv/pages/page_printer.hpp"
#include "qorv/pages/page_setup.hpp"
#include "qorv/shell/startup.hpp"
#include "tests/support/scripted_front_end.hpp"

int main(int argc, char** argv) {
  if (argc != 3 || std::strlen(argv[1]) >= qorv::FILE_NAME_BYTES) {
    std::fprintf(stderr, "usage: page_dump_bench FILE PRINTER-FILE\n");
    return 2;
  }
  platform::Devices devices;
  devices.printer = std::make_unique<platform::Printer>(argv[2]);
  platform::Pc pc(std::make_unique<platform::HostClock>(), std::move(devices));
  // End starts the dump from the form; Esc in the form after it ends the command.
  test_support::ScriptedFrontEnd front_end;
  front_end.add({platform::keys::END, platform::keys::ESC});
  pc.attach(&front_end);

  qorv::ProgramState ps(pc);
  if (qorv::start_up(ps, false) || !qorv::ready_for_keys(ps)) return 1;
  ps.printer_on = true;
  ps.file_dump = true;
  ps.access_mode = qorv::PageSource::FILE;
  ps.views[qorv::PAGE_SLOT].display_mode = qorv::HEX;
  std::strcpy(ps.file_name.data(), argv[1]);

  const auto start = std::chrono::steady_clock::now();
  qorv::page_operations_command(ps);
  std::string failure = qorv::finish_printing(ps);
  if (const platform::Status closed = pc.printer().close(); !closed)
    failure = pc.printer().path() + ": " + closed.reason();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  pc.attach(nullptr);
  if (!failure.empty()) {
    std::fprintf(stderr, "page_dump_bench: printer %s\n", failure.c_str());
    return 1;
  }
  const double bytes = static_cast<double>(std::filesystem::file_size(argv[1]));
  std::printf("%.3f s %.1f MB/s\n", took.count(), bytes / took.count() / 1e6);
  return 0;
}
