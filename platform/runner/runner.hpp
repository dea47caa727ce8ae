// One way to run a program on the PC, for both programs' main(): the host
// process set up (standard descriptors, --help, --version and the program's
// own sole arguments), the PC made with the host's devices (and the DOS
// console, for a program that asks for it), the terminal front end opened
// with the program's options, the run, the printer closed, the terminal
// given back, and then every end-of-run message told on standard error in
// one format ("<program>: ...") and the exit status given (run_end.hpp).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/pc.hpp"
#include "platform/run_end.hpp"
#include "platform/runner/sole_arguments.hpp"
#include "platform/terminal/host_front_end.hpp"

namespace platform::runner {

struct Program {
  ProgramText text;                          // the name, --help and --version
  std::vector<SoleArgument> sole_arguments;  // besides --help and --version
  // The front end's options; its program is the name.
  terminal::FrontEndOptions front_end;
  // The PC has a DOS console; when standard output is not a terminal its
  // bytes go there.
  bool dos_console = false;
  // The run itself, on the PC with the front end attached. It may also end
  // where it is with end_run or fail_run (run_end.hpp), or with any standard
  // exception.
  std::function<RunEnd(Pc& pc)> run;
};

// Everything between main()'s arguments and its exit status.
int run_program(const Program& program, int argc, char** argv);

}  // namespace platform::runner
