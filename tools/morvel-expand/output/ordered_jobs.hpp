#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace morvel_expand {

/// Runs jobs on worker threads and hands their results, one at a time and in the order the
/// jobs were given, to a single writer on the calling thread: what is written is the same,
/// byte for byte, however many workers there are and however long each job takes.
///
/// At most a window of jobs (`kResultsPerWorker` per worker) is given and not yet written at
/// any time; a job given beyond that waits until the oldest half of the window is done and
/// written. So memory holds the results of a bounded number of jobs, not of every job given,
/// and the calling thread sleeps and wakes once per half window rather than once per job (a
/// wake costs as much as checking a small file). Workers start as jobs arrive, up to
/// `workers` of them; with one worker every job runs on the calling thread, as soon as it is
/// given.
template <typename Result>
class OrderedJobs {
  /// How many jobs go to the workers at once, and the most a worker takes at once.
  static constexpr std::size_t kBatch = 16;
  /// How many results may wait for the writer, per worker: enough that a worker rarely waits
  /// on a slow job before its own, and that the calling thread rarely waits for the oldest
  /// half of the window (with two batches a worker, over a tree of 8,000 files, it waited
  /// about ten times a run, 8 ms of 55); few enough that memory holds the results of a
  /// bounded number of jobs (with `--check`, reports, not the files' text); and at most how
  /// many in all, however many workers are asked for.
  static constexpr std::size_t kResultsPerWorker = 128;
  static constexpr std::size_t kMostResults = std::size_t{1} << 16;

 public:
  using Job = std::function<Result()>;
  using Writer = std::function<void(Result)>;

  /// `workers` 0 is one per core, which the system is asked for only once a second job
  /// comes: one job alone runs on the calling thread.
  OrderedJobs(std::size_t workers, Writer write) : workers_(workers), write_(std::move(write)) {}
  OrderedJobs(const OrderedJobs&) = delete;
  OrderedJobs& operator=(const OrderedJobs&) = delete;
  ~OrderedJobs() { stop(); }

  void give(Job job) {
    if (workers_ == 1) {
      write_done(given_);
      write_(job());
      return;
    }
    if (!slots_.empty() && given_ - written_ == slots_.size()) {
      write_done(written_ + slots_.size() / 2);
    }
    pending_.emplace_back(given_++, std::move(job));
    if (pending_.size() == kBatch) hand_over();
  }

  /// Waits for every job given and writes the results that are left.
  void finish() {
    // One job alone is not worth starting a thread: checking one small file would cost more.
    if (threads_.empty() && pending_.size() == 1) {
      Job job = std::move(pending_.front().second);
      pending_.clear();
      ++written_;
      write_(job());
      return;
    }
    write_done(given_);
    stop();
  }

 private:
  // Moves the jobs given since the last time to the queue, where workers take them, and
  // wakes or starts the workers they need. Jobs go over in batches, so that the lock and a
  // wake are paid once per batch, not per job.
  void hand_over() {
    if (pending_.empty()) return;
    // Made only when the jobs go to workers: one small file is checked without them.
    if (slots_.empty()) {
      if (workers_ == 0) workers_ = std::max(std::thread::hardware_concurrency(), 1U);
      slots_.resize(std::min(workers_, kMostResults / kResultsPerWorker) * kResultsPerWorker);
    }
    std::size_t idle = 0;
    {
      const std::lock_guard lock(mutex_);
      std::ranges::move(pending_, std::back_inserter(queue_));
      idle = idle_;
    }
    pending_.clear();
    // One worker takes the whole batch: waking one per job would cost the calling thread a
    // wake per job, and the workers a sleep per job, whenever they outpace it.
    if (idle > 0) work_ready_.notify_one();
    while (threads_.size() < std::min(workers_, given_) && start_worker()) {
    }
  }

  // The system may refuse another thread: the workers running take the work, or, when none
  // is, the calling thread.
  bool start_worker() {
    try {
      threads_.emplace_back([this] { work(); });
      return true;
    } catch (const std::system_error&) {
      workers_ = std::max<std::size_t>(threads_.size(), 1);
      if (threads_.empty()) {
        const std::lock_guard lock(mutex_);
        for (auto& [index, job] : queue_) slots_[index % slots_.size()] = job();
        queue_.clear();
      }
      return false;
    }
  }

  void work() {
    std::vector<std::pair<std::size_t, Job>> taken;
    std::vector<std::pair<std::size_t, Result>> done;
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      work_ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      --idle_;
      if (queue_.empty()) return;
      for (std::size_t i = 0; i < kBatch && !queue_.empty(); ++i) {
        taken.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
      lock.unlock();
      for (auto& [index, job] : taken) done.emplace_back(index, job());
      taken.clear();
      lock.lock();
      for (auto& [index, result] : done) {
        slots_[index % slots_.size()] = std::move(result);
        if (index < awaited_end_ && --missing_ == 0) results_ready_.notify_one();
      }
      done.clear();
    }
  }

  // Waits until the results before `end` are all done, then writes every result that is done
  // in order from the oldest, outside the lock so that workers go on meanwhile.
  void write_done(std::size_t end) {
    hand_over();
    std::vector<Result> ready;
    {
      std::unique_lock lock(mutex_);
      missing_ = 0;
      for (std::size_t index = written_; index < end; ++index) {
        if (!slots_[index % slots_.size()]) ++missing_;
      }
      awaited_end_ = end;
      results_ready_.wait(lock, [&] { return missing_ == 0; });
      awaited_end_ = 0;
      for (; written_ < given_; ++written_) {
        std::optional<Result>& slot = slots_[written_ % slots_.size()];
        if (!slot) break;
        ready.push_back(*std::move(slot));
        slot.reset();
      }
    }
    for (Result& result : ready) write_(std::move(result));
  }

  void stop() {
    if (threads_.empty()) return;
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  std::size_t workers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable results_ready_;
  bool stopping_ = false;
  /// The workers waiting for a job.
  std::size_t idle_ = 0;
  /// The jobs given and not yet handed over to the workers.
  std::vector<std::pair<std::size_t, Job>> pending_;
  /// The jobs handed over and not yet taken by a worker, with their place in the order.
  std::deque<std::pair<std::size_t, Job>> queue_;
  /// The results not yet written, at their place in the order modulo the window's size; empty
  /// until the first jobs go to the workers.
  std::vector<std::optional<Result>> slots_;
  /// How many jobs were given and how many results written; only the calling thread changes
  /// them.
  std::size_t given_ = 0;
  std::size_t written_ = 0;
  /// While the calling thread waits: the end of the results it waits for, and how many of
  /// them are not done yet.
  std::size_t awaited_end_ = 0;
  std::size_t missing_ = 0;
  Writer write_;
};

}  // namespace morvel_expand
