#pragma once

/// OutputFile: the report file. It is created only when no file of that
/// name exists (never overwriting or truncating anything), and every group
/// of records is written at once and handed to the system before the call
/// returns, so a report already written is not lost if the run ends later.

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Creates a new file; gives 0 or the error number (text/error_numbers.h). An open file is
  /// closed first only when the creation succeeds.
  std::int32_t create(const std::string& name);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }

  /// Appends a group of records built with appendRecord, all of it. Gives
  /// false when the write fails; what was written before stays in the file.
  bool writeRecords(std::string_view records);

  /// Adds a record and its CR LF to a group for writeRecords (an empty
  /// record is an empty line).
  static void appendRecord(std::string& group, std::string_view record);

  /// An empty group kept in the file object for writeGroup: its room is
  /// kept from one group to the next, so a report costs no allocation.
  std::string& newGroup() {
    group_.clear();
    return group_;
  }
  bool writeGroup() { return writeRecords(group_); }

 private:
  int fd_ = -1;
  std::string name_;
  std::string group_;
};

}  // namespace corvane
