#include "commands/batch_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/io.h"
#include "base/threads.h"
#include "commands/ascii_grid.h"
#include "commands/batch_rows.h"
#include "commands/ordered_pipeline.h"
#include "engine/model.h"
#include "field/typed_values.h"
#include "modelfile/shipped_files.h"

namespace corvane::commands {

namespace {

/// A chunk holds at most this many lines or points, and about 32 bytes of
/// input a line; with many threads the chunks are smaller, so that all
/// the chunks in flight hold at most about inFlightPoints points (some
/// 7 MB of JSON rows) whatever the number of threads.
constexpr std::size_t largestChunk = 1024;
constexpr std::size_t smallestChunk = 64;
constexpr std::size_t inFlightPoints = 16 * 1024;
constexpr std::size_t bytesPerLine = 32;
/// Inputs of more points than this are spread over every core by default.
constexpr std::size_t smallInputPoints = 4 * largestChunk;
/// The progress line appears after this long, and is renewed this often.
constexpr double progressDelaySeconds = 1.0;
constexpr double progressIntervalSeconds = 0.25;

/// Gives the chunks of the run in order.
class ChunkSource {
 public:
  virtual ~ChunkSource() = default;

  /// Chunks small enough for `inFlight` of them to be held at once.
  void limitChunks(std::size_t inFlight) {
    std::size_t points = inFlightPoints / inFlight;
    chunkPoints_ = points < smallestChunk  ? smallestChunk
                   : points > largestChunk ? largestChunk
                                           : points;
  }

  /// True when it gave a chunk, false at the end of the input; the error
  /// says why the input could not be read.
  virtual base::Result<bool> next(Chunk& chunk) = 0;
  /// Whether the last chunk was cut short because no more input was
  /// waiting (a pipe or a terminal that would block).
  virtual bool waiting() const { return false; }

 protected:
  std::size_t chunkPoints_ = largestChunk;
  std::size_t chunkBytes() const { return chunkPoints_ * bytesPerLine; }
};

class GeneratedSource : public ChunkSource {
 public:
  explicit GeneratedSource(std::size_t total) : total_(total) {}

  base::Result<bool> next(Chunk& chunk) override {
    if (next_ >= total_) return false;
    chunk.first = next_;
    chunk.count = total_ - next_ < chunkPoints_ ? total_ - next_ : chunkPoints_;
    next_ += chunk.count;
    chunk.progress = static_cast<double>(next_) / static_cast<double>(total_);
    return true;
  }

 private:
  std::size_t total_;
  std::size_t next_ = 0;
};

/// The lines of each input file (or standard input) in turn, cut into
/// chunks of whole lines, a byte-order mark at a file's start skipped.
/// The first line of a file that is neither blank nor a comment tells its
/// layout (readFirstLine); the first file's carried columns are the
/// output's, set in the run's context before its first row. When no more input is
/// waiting, the lines read so far make a chunk at once, so that a program
/// that writes a line and waits for its row gets it.
class InputSource : public ChunkSource {
 public:
  InputSource(const BatchOptions& options, RunContext& context)
      : options_(options),
        names_(options.inputs),
        conventions_(options.conventions),
        context_(context) {
    if (names_.empty()) names_.push_back("-");
    for (const std::string& name : names_) {
      displayNames_.push_back(name == "-" ? "stdin" : name);
    }
    layouts_.resize(names_.size());
    totalBytes_ = knownTotalBytes();
  }
  ~InputSource() override { closeFile(); }

  base::Result<bool> next(Chunk& chunk) override {
    for (;;) {
      if (fd_ < 0) {
        base::Result<bool> opened = openNext();
        if (!opened || !*opened) return opened;
      }
      waiting_ = false;
      base::Result<bool> filled = fillChunk(chunk);
      if (!filled || *filled) return filled;
      closeFile();
    }
  }
  bool waiting() const override { return waiting_; }

 private:
  /// Opens the next file: false when there is none.
  base::Result<bool> openNext() {
    if (current_ + 1 >= names_.size()) return false;
    ++current_;
    const std::string& name = names_[current_];
    if (name == "-") {
      fd_ = STDIN_FILENO;
    } else {
      base::Result<base::FileDescriptor> opened = base::openToRead(name);
      if (!opened) return base::Error{name + ": " + opened.error().message, opened.error().number};
      file_ = std::move(*opened);
      fd_ = file_.get();
    }
    line_ = 1;
    seenData_ = false;
    fileStart_ = true;
    pending_.clear();
    atEnd_ = false;
    discarding_ = false;
    return true;
  }

  void closeFile() {
    file_ = base::FileDescriptor();
    fd_ = -1;
  }

  /// Reads until the pending bytes hold a chunk's worth of whole lines, or
  /// the file ends. False when the file has no more lines.
  base::Result<bool> fillChunk(Chunk& chunk) {
    while (!atEnd_ &&
           (pending_.size() < chunkBytes() || pending_.find('\n') == std::string::npos)) {
      if (pending_.find('\n') != std::string::npos && !base::readsAtOnce(fd_)) {
        waiting_ = true;
        break;
      }
      base::Result<> read = readMore();
      if (!read) return read.error();
    }
    if (fileStart_ && pending_.starts_with("\xEF\xBB\xBF")) pending_.erase(0, 3);
    fileStart_ = false;
    if (pending_.empty()) return false;
    size_t cut = cutPoint();
    chunk.text.assign(pending_, 0, cut);
    pending_.erase(0, cut);
    chunk.firstLine = line_;
    chunk.sourceName = &displayNames_[current_];
    chunk.layout = &layouts_[current_];
    chunk.headerLine = 0;
    base::Result<> header = findHeader(chunk);
    if (!header) return header.error();
    line_ += std::count(chunk.text.begin(), chunk.text.end(), '\n');
    if (!chunk.text.empty() && chunk.text.back() != '\n') ++line_;
    chunk.progress = totalBytes_ > 0 ? static_cast<double>(bytesRead_ - pending_.size()) /
                                           static_cast<double>(totalBytes_)
                                     : -1;
    return true;
  }

  /// Reads the next bytes of the file onto the pending ones. Of a line
  /// longer than longestLine only two bytes more are kept, so that it is
  /// refused however the input arrives (a CR at the end is not counted)
  /// and memory stays bounded.
  base::Result<> readMore() {
    size_t old = pending_.size();
    pending_.resize(old + chunkBytes());
    base::Result<std::size_t> got = base::readSome(fd_, pending_.data() + old, chunkBytes());
    if (!got) {
      pending_.resize(old);
      return base::Error{displayNames_[current_] + ": " + got.error().message, got.error().number};
    }
    pending_.resize(old + *got);
    if (*got == 0) atEnd_ = true;
    bytesRead_ += *got;
    if (discarding_) {
      size_t end = pending_.find('\n', old);
      pending_.erase(old, end == std::string::npos ? std::string::npos : end - old);
      discarding_ = end == std::string::npos;
    }
    size_t last = pending_.rfind('\n');
    size_t lineStart = last == std::string::npos ? 0 : last + 1;
    if (pending_.size() - lineStart > longestLine + 2) {
      pending_.resize(lineStart + longestLine + 2);
      discarding_ = true;
    }
    return {};
  }

  /// After at most chunkPoints_ whole lines; everything at the file's end.
  size_t cutPoint() const {
    size_t end = pending_.rfind('\n');
    if (end == std::string::npos) return atEnd_ ? pending_.size() : 0;
    size_t cut = atEnd_ ? pending_.size() : end + 1;
    if (static_cast<std::size_t>(std::count(
            pending_.begin(), pending_.begin() + static_cast<long>(cut), '\n')) <= chunkPoints_) {
      return cut;
    }
    cut = 0;
    for (std::size_t lines = 0; lines < chunkPoints_; ++lines) cut = pending_.find('\n', cut) + 1;
    return cut;
  }

  base::Result<> findHeader(Chunk& chunk) {
    if (seenData_) return {};
    base::Result<> first = readFirstLineOf(chunk, layouts_[current_], seenData_, conventions_);
    if (first && seenData_) return settleColumns();
    return first;
  }

  /// The output's columns, from the first file that has a line of data;
  /// the later files' carried columns matched to them. The error names a
  /// column asked for that the first file does not have.
  base::Result<> settleColumns() {
    InputLayout& layout = layouts_[current_];
    if (columnsSettled_) {
      alignCarried(layout, carriedNames_);
      return {};
    }
    carriedNames_ = layout.carriedNames;
    base::Result<std::vector<engine::Column>> columns = outputColumns(options_, carriedNames_);
    if (!columns) return columns.error();
    context_.setColumns(std::move(*columns));
    columnsSettled_ = true;
    return {};
  }

  /// The sum of the input files' sizes when every one is a regular file,
  /// for the time left; 0 otherwise.
  std::uint64_t knownTotalBytes() const {
    std::uint64_t total = 0;
    for (const std::string& name : names_) {
      struct stat status;
      int got = name == "-" ? fstat(STDIN_FILENO, &status) : stat(name.c_str(), &status);
      if (got != 0 || !S_ISREG(status.st_mode)) return 0;
      total += static_cast<std::uint64_t>(status.st_size);
    }
    return total;
  }

  const BatchOptions& options_;
  std::vector<std::string> names_;
  std::vector<std::string> displayNames_;
  const PointConventions& conventions_;
  RunContext& context_;
  std::vector<InputLayout> layouts_;  // by file
  std::vector<std::string> carriedNames_;
  bool columnsSettled_ = false;
  bool fileStart_ = false;
  bool waiting_ = false;
  size_t current_ = static_cast<size_t>(-1);
  base::FileDescriptor file_;  // the file open, unless it is standard input
  int fd_ = -1;
  std::string pending_;
  bool atEnd_ = false;
  bool discarding_ = false;
  bool seenData_ = false;
  std::int64_t line_ = 1;
  std::uint64_t bytesRead_ = 0;
  std::uint64_t totalBytes_ = 0;
};

/// The progress line on standard error, only when it is a terminal and
/// the run has taken more than a second: points done, points a second and,
/// when the input's size is known, the time left.
class Progress {
 public:
  Progress() : shown_(isatty(STDERR_FILENO) == 1), start_(Clock::now()) {}

  void update(std::size_t points, double fraction) {
    if (!shown_) return;
    double elapsed = secondsSince(start_);
    if (elapsed < progressDelaySeconds || elapsed - lastShown_ < progressIntervalSeconds) return;
    lastShown_ = elapsed;
    double rate = static_cast<double>(points) / elapsed;
    std::string text = "\r\x1b[K" + std::to_string(points) + " points, " +
                       std::to_string(static_cast<long long>(rate)) + " points/s";
    if (fraction > 0) {
      double left = elapsed * (1.0 - fraction) / fraction;
      text += ", " + std::to_string(static_cast<long long>(left + 0.5)) + " s left";
    }
    (void)base::writeAll(STDERR_FILENO, text);
    onScreen_ = true;
  }

  /// Clears the line before other messages and at the end.
  void clear() {
    if (onScreen_) (void)base::writeAll(STDERR_FILENO, "\r\x1b[K");
    onScreen_ = false;
  }

 private:
  using Clock = std::chrono::steady_clock;
  static double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
  }

  bool shown_;
  bool onScreen_ = false;
  Clock::time_point start_;
  double lastShown_ = 0;
};

/// Writes finished chunks in order, the header line before the first
/// row, and keeps the counts.
class ChunkWriter {
 public:
  explicit ChunkWriter(const RunContext& context) : context_(context) {}

  base::Result<> write(Chunk& chunk) {
    if (chunk.points > 0) {
      base::Result<> header = writeHeader();
      if (!header) return header;
    }
    points_ += chunk.points;
    failed_ += chunk.failed;
    if (!chunk.err.empty()) {
      progress_.clear();
      (void)base::writeAll(STDERR_FILENO, chunk.err);
    }
    std::string_view out = chunk.out;
    // The text of each point starts with the blank line that parts it from
    // the one before; the first has none before it.
    if (!textStarted_ && context_.options.style.format == OutputFormat::text && !out.empty()) {
      out.remove_prefix(1);
      textStarted_ = true;
    }
    base::Result<> written = base::writeAll(STDOUT_FILENO, out);
    if (!written) return written;
    progress_.update(points_, chunk.progress);
    return {};
  }
  /// The header, when no row has been written.
  base::Result<> finish() {
    progress_.clear();
    return writeHeader();
  }
  std::size_t failed() const { return failed_; }

 private:
  base::Result<> writeHeader() {
    if (headerWritten_) return {};
    headerWritten_ = true;
    std::string header;
    if (context_.options.style.format == OutputFormat::asc) {
      appendAsciiGridHeader(context_.options.grid, header);
    } else {
      appendHeader(context_.options.style, context_.columns, header);
    }
    if (context_.options.meta) header.insert(0, metaLine(context_));
    return base::writeAll(STDOUT_FILENO, header);
  }

  const RunContext& context_;
  bool headerWritten_ = false;
  bool textStarted_ = false;
  Progress progress_;
  std::size_t points_ = 0;
  std::size_t failed_ = 0;
};

/// The chunks in flight with `threads` workers: one each, as many read
/// ahead or waiting to be written (so that a chunk that takes long holds
/// up neither the reader nor the other workers), and a few more.
std::size_t slotsFor(unsigned threads) { return 2 * threads + 4; }

/// The workers that keep every core busy: the reader and the writer have
/// a thread each, and one worker more than the cores left would make the
/// threads take turns on them.
unsigned workersForCores(unsigned cores) { return cores > 3 ? cores - 2 : 1; }

std::unique_ptr<ChunkSource> makeSource(RunContext& c) {
  const BatchOptions& o = c.options;
  if (o.source == PointSource::series || o.source == PointSource::point) {
    return std::make_unique<GeneratedSource>(o.dates.count());
  }
  if (o.source == PointSource::grid) return std::make_unique<GeneratedSource>(o.grid.size());
  return std::make_unique<InputSource>(o, c);
}

void reportFailure(const std::string& message) {
  (void)base::writeAll(STDERR_FILENO, "corvane-batch: " + message + "\n");
}

}  // namespace

int runBatch(const BatchOptions& options) {
  std::string modelFile = modelfile::modelFileArgument(options.modelFile);
  base::Result<engine::Model> model = engine::Model::open(modelFile);
  if (!model) {
    reportFailure(modelFile + ": " + model.error().message);
    return 2;
  }
  RunContext context(options, std::move(*model));
  base::Result<> prepared = prepare(context, modelFile);
  if (!prepared) {
    reportFailure(prepared.error().message);
    return 2;
  }
  if (!context.damageReport.empty()) (void)base::writeAll(STDERR_FILENO, context.damageReport);
  std::unique_ptr<ChunkSource> source = makeSource(context);
  ChunkWriter writer(context);

  // The first chunks are read before the number of threads is settled.
  std::vector<Chunk> early;
  bool more = true;
  // The first error reading the input ends the run.
  std::optional<base::Error> readFailure;
  auto nextChunk = [&source, &readFailure](Chunk& chunk) {
    base::Result<bool> got = source->next(chunk);
    if (!got) readFailure = got.error();
    return got && *got;
  };
  unsigned threads = options.jobs;
  if (threads > 1) source->limitChunks(slotsFor(threads));
  while (more && !source->waiting() &&
         (threads == 0 ? early.size() * largestChunk <= smallInputPoints : early.empty())) {
    Chunk chunk;
    more = nextChunk(chunk);
    if (more) early.push_back(std::move(chunk));
  }
  if (threads == 0) {
    threads = more ? std::min(workersForCores(base::coreCount()), base::mostThreads) : 1;
    if (threads > 1) source->limitChunks(slotsFor(threads));
  }

  // The first error writing standard output ends the run: nothing is
  // written after it. It is read once the writer thread has ended.
  std::optional<base::Error> writeFailure;
  auto wrote = [&writeFailure](base::Result<> written) {
    if (!written) writeFailure = written.error();
    return written.ok();
  };
  bool written = true;
  // Chunks read on this thread, worked on `threads` workers and written in
  // order by a writer thread.
  OrderedPipeline<Chunk> pipeline(
      slotsFor(threads), threads, [&context](Chunk& chunk) { workChunk(context, chunk); },
      [&writer, &wrote](Chunk& chunk) {
        const bool done = wrote(writer.write(chunk));
        chunk.reset();
        return done;
      });
  if (threads == 1 || !pipeline.start()) {
    for (Chunk& chunk : early) {
      workChunk(context, chunk);
      written = written && wrote(writer.write(chunk));
    }
    Chunk chunk;
    while (written && more && nextChunk(chunk)) {
      workChunk(context, chunk);
      written = wrote(writer.write(chunk));
      chunk.reset();
    }
  } else {
    for (Chunk& chunk : early) written = written && pipeline.push(chunk);
    Chunk chunk;
    while (written && more && nextChunk(chunk)) {
      written = pipeline.push(chunk);
    }
    written = pipeline.finish() && written;
  }
  written = wrote(writer.finish()) && written;
  if (!written) {
    reportFailure("standard output: " + writeFailure->message);
    return 2;
  }
  if (readFailure) {
    reportFailure(readFailure->message);
    return 2;
  }
  return writer.failed() > 0 ? 1 : 0;
}

}  // namespace corvane::commands
