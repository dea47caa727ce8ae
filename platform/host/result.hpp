// What a host call or a call on one of the PC's devices gives back: its
// value, or why it failed, in the host's own words, with the DOS error
// number it amounts to where a device seam reports one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace platform {

// The error numbers of DOS's absolute disk read and write, which every
// device seam reports: a file call's failure is given the number of the
// disk failure it amounts to.
enum class DosError : std::uint8_t {
  WRITE_PROTECTED = 0,  // the target takes no writes
  UNKNOWN_UNIT = 1,     // no such drive
  NOT_READY = 2,        // the image, device or file cannot be reached or used
  SECTOR_NOT_FOUND = 8,
  WRITE_FAULT = 10,
  READ_FAULT = 11,
  GENERAL_FAILURE = 12,
};

// DOS 2 is "file not found" for the file functions: a name that reaches no
// file a transfer can use.
constexpr DosError FILE_NOT_FOUND = DosError::NOT_READY;

// Why a call failed. A device's failure carries the DOS error number it
// reports; a failure of the host alone (the terminal, a pipe) carries none.
// host_errno is the errno of the host call that failed, 0 when there was
// none.
struct Failure {
  std::optional<DosError> code;
  std::string reason;  // the host's words, such as "cannot write: No space left on device"
  int host_errno = 0;

  // The DOS error number; a failure without one counts as a general failure.
  DosError dos_code() const { return code.value_or(DosError::GENERAL_FAILURE); }
};

// A failure of the host alone, with no DOS error number.
inline Failure plain_failure(std::string reason) {
  return Failure{std::nullopt, std::move(reason)};
}

// A value or a Failure. value() and failure() may only be asked for the one
// that is there.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Result(Failure failure)                                                // NOLINT: implicit
      : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const { return std::get<0>(state_); }
  T& value() { return std::get<0>(state_); }
  const T& operator*() const { return value(); }
  const T* operator->() const { return &value(); }
  const Failure& failure() const { return std::get<1>(state_); }
  DosError code() const { return failure().dos_code(); }
  const std::string& reason() const { return failure().reason; }

 private:
  std::variant<T, Failure> state_;
};

// Success with no value, or a Failure.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failure_(std::move(failure)) {}  // NOLINT: implicit

  bool ok() const { return !failure_; }
  explicit operator bool() const { return ok(); }
  const Failure& failure() const { return *failure_; }
  DosError code() const { return failure_->dos_code(); }
  const std::string& reason() const { return failure_->reason; }

 private:
  std::optional<Failure> failure_;
};

using Status = Result<void>;

}  // namespace platform
