#include "ui/WorkerRun.h"

#include "db/Cancel.h"

#include <chrono>

namespace ui {

WorkerRun::WorkerRun(db::ConnectionParams params) : params_(std::move(params)) {}

WorkerRun::~WorkerRun() {
  if (!thread_.joinable()) return;
  cancel();
  while (!waitFor(50)) {
  }
  thread_.join();
}

void WorkerRun::start(Rule rule) {
  thread_ = std::thread([this, rule = std::move(rule)] { work(rule); });
}

void WorkerRun::work(Rule rule) {
  std::exception_ptr error;
  {
    db::Database db;
    try {
      db.attach(params_);
      {
        std::lock_guard lock(m_);
        db_ = &db;
        if (cancel_) throw RunCancelled();
      }
      const data::Progress progress = [this](const QString& what, int done, int total) {
        std::lock_guard lock(m_);
        if (cancel_) throw RunCancelled();
        status_ = {what, done, total};
      };
      rule(db, progress);
    } catch (...) {
      error = std::current_exception();
    }
    // No cancel reaches the attachment while it closes (an open transaction rolls back there).
    std::lock_guard lock(m_);
    db_ = nullptr;
    db.detach();
  }
  std::lock_guard lock(m_);
  // Whatever the rule made of the engine's cancel (a refusal of its own, the engine's error), the
  // clerk stopped it.
  if (error && cancel_) error = std::make_exception_ptr(RunCancelled());
  error_ = error;
  finished_ = true;
  ended_.notify_all();
}

void WorkerRun::cancel() noexcept {
  std::lock_guard lock(m_);
  if (finished_) return;
  cancel_ = true;
  if (db_) db::cancelStatement(*db_);
}

bool WorkerRun::cancelRequested() const {
  std::lock_guard lock(m_);
  return cancel_;
}

bool WorkerRun::waitFor(int ms) {
  bool again = false;
  {
    std::unique_lock lock(m_);
    if (ended_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return finished_; })) return true;
    again = cancel_;
  }
  // A statement that began after the last cancel is stopped too.
  if (again) cancel();
  return false;
}

void WorkerRun::result() {
  {
    std::unique_lock lock(m_);
    ended_.wait(lock, [this] { return finished_; });
  }
  if (thread_.joinable()) thread_.join();
  if (error_) std::rethrow_exception(error_);
}

WorkerRun::Status WorkerRun::status() const {
  std::lock_guard lock(m_);
  return status_;
}

}  // namespace ui
