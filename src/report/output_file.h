#pragma once

/// OutputFile: the report file. It is created only when no file of that
/// name exists (never overwriting or truncating anything), and every group
/// of records is written at once and handed to the system before the call
/// returns, so a report already written is not lost if the run ends later.
///
/// The object is the one record of the file's state: whether it is open,
/// whether the reports go to it, the name it was created with and the name
/// typed for it. While another model data file is chosen the file is set
/// aside: it stays open, so that naming it again takes it back, but
/// receives no report.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::report {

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
  /// The name the file was created with.
  const std::string& name() const { return name_; }

  /// Sends the reports to the open file, which was asked for under
  /// `typedName` (the answer as typed, shown in the summary).
  void receiveReports(std::string typedName);
  /// Keeps the file open but sends it no more reports.
  void setAside() { receivesReports_ = false; }
  bool receivesReports() const { return receivesReports_; }
  const std::string& typedName() const { return typedName_; }

  /// Appends a group of records built with appendRecord, all of it. Gives
  /// false when the write fails; the file is then cut back to where the
  /// group began, so it holds whole groups only, those written before
  /// byte for byte.
  bool writeRecords(std::string_view records);
  /// The run-time error report's description of the write that failed.
  std::string writeFailure() const;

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
  int error_ = 0;
  // The file's length, where the next group begins: the file is new when
  // created and only this object writes it.
  off_t size_ = 0;
  std::string name_;
  std::string typedName_;
  bool receivesReports_ = false;
  std::string group_;
};

}  // namespace corvane::report
