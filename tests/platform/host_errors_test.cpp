// The one mapping from host errors to the DOS error numbers the devices
// report, step by step of a transfer.
#include "platform/host/host_errors.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/case_name.hpp"

namespace platform {
namespace {

struct ErrnoCase {
  const char* name;
  // The step is part of the key because one errno can mean different things: EACCES is
  // WRITE_PROTECTED when opening to write but NOT_READY when opening to read.
  HostStep step;
  int host_errno;
  DosError code;
};

class HostErrors : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(HostErrors, MapToOneDosNumber) {
  const ErrnoCase& c = GetParam();
  EXPECT_EQ(dos_error(c.step, c.host_errno), c.code);
  // The full failure must carry the same code as the bare mapping.
  const Failure f = host_failure(c.step, "cannot do", c.host_errno);
  EXPECT_EQ(f.code, c.code);
  // rfind with position 0 can match only at the start, so this checks the prefix. The text after
  // it comes from the host and is only required not to be empty.
  EXPECT_EQ(f.reason.rfind("cannot do: ", 0), 0u) << f.reason;
  EXPECT_GT(f.reason.size(), std::string("cannot do: ").size());
}

using enum HostStep;
using enum DosError;

// EISDIR shows the steps apart as well: NOT_READY at either open it could meet, READ_FAULT once
// reading. EBUSY on an open to write counts as WRITE_PROTECTED, which is how a device held by
// another user is reported.
INSTANTIATE_TEST_SUITE_P(
    Table, HostErrors,
    ::testing::Values(ErrnoCase{"write EROFS", WRITE, EROFS, WRITE_PROTECTED},
                      ErrnoCase{"write EPERM", WRITE, EPERM, WRITE_PROTECTED},
                      ErrnoCase{"write EACCES", WRITE, EACCES, WRITE_PROTECTED},
                      ErrnoCase{"write ENOSPC", WRITE, ENOSPC, WRITE_FAULT},
                      ErrnoCase{"write EIO", WRITE, EIO, WRITE_FAULT},
                      ErrnoCase{"write EFBIG", WRITE, EFBIG, WRITE_FAULT},
                      ErrnoCase{"open to write EROFS", OPEN_TO_WRITE, EROFS, WRITE_PROTECTED},
                      ErrnoCase{"open to write EPERM", OPEN_TO_WRITE, EPERM, WRITE_PROTECTED},
                      ErrnoCase{"open to write EACCES", OPEN_TO_WRITE, EACCES, WRITE_PROTECTED},
                      ErrnoCase{"open to write EBUSY", OPEN_TO_WRITE, EBUSY, WRITE_PROTECTED},
                      ErrnoCase{"open to write ENOENT", OPEN_TO_WRITE, ENOENT, NOT_READY},
                      ErrnoCase{"open to write EISDIR", OPEN_TO_WRITE, EISDIR, NOT_READY},
                      ErrnoCase{"open to read EACCES", OPEN_TO_READ, EACCES, NOT_READY},
                      ErrnoCase{"open to read ENOENT", OPEN_TO_READ, ENOENT, NOT_READY},
                      ErrnoCase{"open to read ENXIO", OPEN_TO_READ, ENXIO, NOT_READY},
                      ErrnoCase{"read EIO", READ, EIO, READ_FAULT},
                      ErrnoCase{"read EISDIR", READ, EISDIR, READ_FAULT}),
    [](const auto& info) { return test_support::indexed_name(info.param.name, info.index); });

TEST(HostErrors, ANameThatIsNoFileIsNotFound) {
  // There is no errno here, so the reason is fixed text and can be compared whole.
  const Failure f = not_a_file("cannot open");
  EXPECT_EQ(f.code, FILE_NOT_FOUND);
  EXPECT_EQ(f.reason, "cannot open: not a file");
}

TEST(HostErrors, AHostFailureHasNoDosNumber) {
  const Failure f = errno_failure("cannot make a pipe", EMFILE);
  // The code stays empty, to keep a failure of the host apart from one of a transfer. A caller
  // that needs a number anyway gets GENERAL_FAILURE from dos_code().
  EXPECT_FALSE(f.code.has_value());
  EXPECT_EQ(f.host_errno, EMFILE);
  EXPECT_EQ(f.reason, "cannot make a pipe: " + errno_text(EMFILE));
  EXPECT_EQ(f.dos_code(), GENERAL_FAILURE);
  const Status st = plain_failure("the terminal is already in use");
  EXPECT_FALSE(st.failure().code.has_value());
  // Without an errno nothing is appended to the message.
  EXPECT_EQ(st.reason(), "the terminal is already in use");
}

TEST(HostErrors, AHostFailureOfATransferKeepsItsErrno) {
  const Failure f = host_failure(HostStep::WRITE, "cannot write", ENOSPC);
  // The DOS code merges several causes, such as ENOSPC and EIO into WRITE_FAULT; the errno kept
  // beside it still tells them apart.
  EXPECT_EQ(f.host_errno, ENOSPC);
  EXPECT_EQ(f.reason, "cannot write: " + errno_text(ENOSPC));
}

}  // namespace
}  // namespace platform
