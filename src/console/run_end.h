#pragma once

/// RunEnd: thrown by the console layer when the run is over (the stop, or
/// the run-time error report), after the closing text has been written.
/// The entry point catches it and returns its exit status, so the same run
/// loop can be driven in memory by tests without ending the test process.

namespace corvane::console {

/// The program's exit statuses: quitting, a run-time error report, and the
/// stop (a model whose coefficients cannot be read), which a script must be
/// able to tell from success.
constexpr int quitStatus = 0;
constexpr int runTimeErrorStatus = 1;
constexpr int stopStatus = 2;

struct RunEnd {
  int exitStatus;
};

}  // namespace corvane::console
