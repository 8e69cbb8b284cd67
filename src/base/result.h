#pragma once

/// Result: what a call that can fail gives back, either its value or the
/// error that stopped it. The error says in words what went wrong, ready
/// to be shown after the name of what was being done, keeps the system's
/// error number when the system refused, and has a kind for the callers
/// that act on the cause, so none of them reads the words. [[nodiscard]], so that a
/// failure is never dropped unseen. Result<> (no value) is the result of
/// an action.

#include <string>
#include <utility>
#include <variant>

namespace corvane::base {

/// The causes callers tell apart; every other error is a refusal whose
/// words are all there is to it.
enum class ErrorKind {
  refused,
  notADate,    // a date in none of the forms the grammar reads
  missingDay,  // a calendar date of the right form the calendar does not have
};

struct Error {
  std::string message;
  int number = 0;  // errno when the system refused, else 0
  ErrorKind kind = ErrorKind::refused;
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
