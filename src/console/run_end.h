#pragma once

/// RunEnd: thrown by the console layer when the run is over (the stop, or
/// the run-time error report), after the closing text has been written.
/// The entry point catches it and returns its exit status, so the same run
/// loop can be driven in memory by tests without ending the test process.

namespace corvane {

struct RunEnd {
  int exitStatus;
};

}  // namespace corvane
