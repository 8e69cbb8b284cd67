/*
 * Runs work on threads in two ways: a range split into fixed blocks, and items worked within a
 * moving window and delivered in order. The second keeps its state in locals shared under one
 * mutex, with one condition variable to announce progress, and lets the lock go while the caller's
 * work or deliver runs. Both join their helpers before returning, since the threads hold
 * references to the caller's locals.
 */
#include "base/threads.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace corvane::base {

unsigned coreCount() {
  unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

void runInBlocks(std::size_t count, unsigned threads,
                 const std::function<void(std::size_t begin, std::size_t end)>& work) {
  if (threads == 0) threads = coreCount() < mostThreads ? coreCount() : mostThreads;
  // A count of 0 keeps one thread, so that threads - 1 and the divisions below stay valid; work
  // then gets the empty range 0 to 0.
  if (threads > count) threads = count == 0 ? 1 : static_cast<unsigned>(count);
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  unsigned started = 1;
  for (; started < threads; ++started) {
    // Neighbouring blocks share a boundary, so no index is missed or done twice: 10 items on 4
    // threads split at 0, 2, 5, 7 and 10.
    std::size_t begin = count * started / threads;
    std::size_t end = count * (started + 1) / threads;
    try {
      helpers.emplace_back([&work, begin, end] { work(begin, end); });
    } catch (const std::system_error&) {
      break;
    }
  }
  work(0, count / threads);
  for (unsigned t = started; t < threads; ++t) work(count * t / threads, count * (t + 1) / threads);
  for (std::thread& helper : helpers) helper.join();
}

unsigned threadCount(unsigned threads) {
  if (threads == 0) return coreCount() < mostThreads ? coreCount() : mostThreads;
  return threads;
}

bool runInOrder(
    std::size_t count, unsigned threads, std::size_t window,
    const std::function<void(std::size_t item, std::size_t slot, unsigned worker)>& work,
    const std::function<bool(std::size_t item, std::size_t slot)>& deliver) {
  threads = threadCount(threads);
  if (window == 0) window = 1;
  if (threads > window) threads = static_cast<unsigned>(window);
  if (threads > count) threads = count == 0 ? 1 : static_cast<unsigned>(count);
  std::mutex lock;
  std::condition_variable changed;
  std::size_t taken = 0;      // items handed to a thread
  std::size_t delivered = 0;  // items given back
  std::vector<char> done(window, 0);
  bool stop = false;
  std::exception_ptr failure;
  // One item worked, with the lock held on entry and exit; false when
  // none may be taken now.
  auto workOne = [&](std::unique_lock<std::mutex>& held, unsigned worker) {
    // The window bound keeps a slot from being worked again too early: with a window of 4 and 2
    // delivered, item 5 may be taken, but item 6 would share slot 2 with the undelivered item 2.
    if (stop || taken >= count || taken >= delivered + window) return false;
    const std::size_t item = taken++;
    held.unlock();
    try {
      work(item, item % window, worker);
    } catch (...) {
      held.lock();
      if (!failure) failure = std::current_exception();
      stop = true;
      changed.notify_all();
      return true;
    }
    held.lock();
    done[item % window] = 1;
    changed.notify_all();
    return true;
  };
  // With helpers the calling thread only delivers, so that an item it
  // worked would not hold back the one due; it works when none starts.
  std::vector<std::thread> helpers;
  for (unsigned t = 0; threads > 1 && t < threads; ++t) {
    try {
      helpers.emplace_back([&, t] {
        std::unique_lock<std::mutex> held(lock);
        while (!stop && taken < count) {
          if (!workOne(held, t)) changed.wait(held);
        }
      });
    } catch (const std::system_error&) {
      break;
    }
  }
  bool complete = true;
  {
    std::unique_lock<std::mutex> held(lock);
    while (!stop && delivered < count) {
      const std::size_t slot = delivered % window;
      if (!done[slot]) {
        if (!helpers.empty() || !workOne(held, 0)) changed.wait(held);
        continue;
      }
      held.unlock();
      bool more = true;
      try {
        more = deliver(delivered, slot);
      } catch (...) {
        held.lock();
        failure = std::current_exception();
        break;
      }
      held.lock();
      // The slot is cleared before delivered grows, under the same lock, since the new count lets
      // a thread take the next item for that slot.
      done[slot] = 0;
      ++delivered;
      if (!more) {
        stop = true;
        complete = false;
      }
      changed.notify_all();
    }
    // Wakes the helpers waiting for room, however the loop ended; without this the joins below
    // could wait for ever.
    stop = true;
    changed.notify_all();
  }
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
  return complete;
}

}  // namespace corvane::base
