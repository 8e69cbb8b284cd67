#pragma once

/// Result: what a call that can fail gives back, either its value or the
/// error that stopped it. The error says in words what went wrong, ready
/// to be shown after the name of what was being done, and keeps the
/// system's error number when the system refused. [[nodiscard]], so that a
/// failure is never dropped unseen. Result<> (no value) is the result of
/// an action.

#include <string>
#include <utility>
#include <variant>

namespace corvane::base {

struct Error {
  std::string message;
  int number = 0;  // errno when the system refused, else 0
};

/// The error of a failed system call: strerror(number).
Error systemError(int number);

template <class T = void>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  /// The value; only when ok().
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  /// The error; only when not ok().
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : failed_(true), error_(std::move(error)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }

 private:
  bool failed_ = false;
  Error error_;
};

}  // namespace corvane::base
