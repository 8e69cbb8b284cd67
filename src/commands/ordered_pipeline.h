#pragma once

/// OrderedPipeline: items handed in one at a time (push), worked on by
/// several threads at once, and written one at a time, in the order they
/// were handed in, by a thread of its own; at most `slots` items are in
/// flight, so memory stays bounded whatever the number of items.
///
/// Invariant: the n-th item pushed lives in slot n % slots from its push
/// until it is written, and written <= taken <= pushed <= written + slots
/// (the counts of items written, taken by a worker, and pushed). A slot
/// is filled again only once its item is written, and the writer waits on
/// the slots in turn, so the items are written in the order pushed
/// whatever order the workers finish them in. A slot's item is touched by
/// one thread at a time: the pusher while it fills it, one worker while
/// it works it, the writer while it writes it.
///
/// When a write fails, nothing more is written: push and finish give
/// false, and the workers stop taking items.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace corvane::commands {

template <class Item>
class OrderedPipeline {
 public:
  using Work = std::function<void(Item&)>;
  /// Writes an item (and may empty it for reuse); false when the write
  /// failed.
  using Write = std::function<bool(Item&)>;

  OrderedPipeline(std::size_t slots, unsigned workers, Work work, Write write)
      : ring_(slots), workerCount_(workers), work_(std::move(work)), write_(std::move(write)) {}
  OrderedPipeline(const OrderedPipeline&) = delete;
  OrderedPipeline& operator=(const OrderedPipeline&) = delete;
  ~OrderedPipeline() {
    if (writer_.joinable()) (void)finish();
  }

  /// Starts the workers and the writer. As many workers as the system
  /// lets it create take part; false when it creates no worker or no
  /// writer, and then no thread is left running.
  bool start() {
    try {
      while (workers_.size() < workerCount_) workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
    }
    if (!workers_.empty()) {
      try {
        writer_ = std::thread([this] { writeInOrder(); });
        return true;
      } catch (const std::system_error&) {
      }
    }
    end();
    return false;
  }

  /// Hands `item` over and gives back an emptied one in its place; waits
  /// while every slot is in flight. False when a write has failed.
  bool push(Item& item) {
    std::unique_lock<std::mutex> lock(mutex_);
    Slot& slot = ring_[pushed_ % ring_.size()];
    emptied_.wait(lock, [&] { return slot.state == State::empty || writeFailed_; });
    if (writeFailed_) return false;
    std::swap(slot.item, item);
    slot.state = State::filled;
    ++pushed_;
    filled_.notify_one();
    return true;
  }

  /// Waits for every item pushed to be written (or for the write that
  /// failed) and for the threads to end; false when a write failed.
  bool finish() {
    end();
    if (writer_.joinable()) writer_.join();
    return !writeFailed_;
  }

 private:
  enum class State { empty, filled, working, done };
  struct Slot {
    State state = State::empty;
    Item item;
  };

  void end() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
      filled_.notify_all();
      done_.notify_all();
    }
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
  }

  // Each waits on its own condition, so that an event wakes only who can
  // act on it: the pusher an emptied slot, a worker a filled one, the
  // writer an item done.
  void work() {
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      filled_.wait(lock, [&] { return taken_ < pushed_ || ended_ || writeFailed_; });
      if (taken_ == pushed_ || writeFailed_) return;
      Slot& slot = ring_[taken_ % ring_.size()];
      ++taken_;
      slot.state = State::working;
      lock.unlock();
      work_(slot.item);
      lock.lock();
      slot.state = State::done;
      done_.notify_one();
    }
  }

  void writeInOrder() {
    for (std::size_t next = 0;; ++next) {
      std::unique_lock<std::mutex> lock(mutex_);
      Slot& slot = ring_[next % ring_.size()];
      done_.wait(lock, [&] { return slot.state == State::done || (ended_ && next == pushed_); });
      if (slot.state != State::done) return;
      lock.unlock();
      const bool written = write_(slot.item);
      lock.lock();
      slot.state = State::empty;
      if (!written) {
        writeFailed_ = true;
        filled_.notify_all();
      }
      emptied_.notify_one();
      if (!written) return;
    }
  }

  std::vector<Slot> ring_;
  unsigned workerCount_;
  Work work_;
  Write write_;
  std::mutex mutex_;
  std::condition_variable emptied_;
  std::condition_variable filled_;
  std::condition_variable done_;
  std::size_t pushed_ = 0;
  std::size_t taken_ = 0;
  bool ended_ = false;
  bool writeFailed_ = false;
  std::vector<std::thread> workers_;
  std::thread writer_;
};

}  // namespace corvane::commands
