#pragma once

// A fault table: rows of how a fault is produced, what must happen, and
// the check; runFaultRows runs each, naming it in failures, and prints
// which rows held.

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

namespace corvane::testing {

struct FaultRow {
  const char* fault;     // how it is produced
  const char* expected;  // what must happen
  std::function<void()> check;
};

template <std::size_t count>
void runFaultRows(const FaultRow (&rows)[count]) {
  const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
  int held = 0;
  for (const FaultRow& row : rows) {
    SCOPED_TRACE(std::string(row.fault) + " -> " + row.expected);
    const int partsBefore = result->total_part_count();
    row.check();
    bool ok = true;
    for (int i = partsBefore; i < result->total_part_count(); ++i)
      ok = ok && !result->GetTestPartResult(i).failed();
    held += ok ? 1 : 0;
    std::cout << (ok ? "held:   " : "FAILED: ") << row.fault << "\n";
  }
  std::cout << held << " of " << count << " fault rows held\n";
}

}  // namespace corvane::testing
