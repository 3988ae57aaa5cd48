#pragma once
// A long rule run on a worker thread with an attachment of its own, so that the screen that
// started it stays responsive: it shows the rule's progress and its "&Cancelar" stops the rule's
// statement in the engine. A cancelled or failed rule leaves nothing written: its bracket rolls
// back as it unwinds on the worker, before the worker's attachment closes.
//
//   WorkerRun run(screenDb.params());
//   run.start([&](db::Database& db, const data::Progress& p) { rules::generate(db, session, g, p); });
//   while (!run.waitFor(50)) showProgress(run.status());   // "&Cancelar" calls run.cancel()
//   run.result();                                          // rethrows the rule's error
//
// The rule must not touch widgets; it gets the worker's attachment and a progress that throws
// RunCancelled once a cancel was asked (so a rule that reports between rows stops there too).
#include "data/Progress.h"
#include "db/Database.h"

#include <QString>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace ui {

// A run stopped by the clerk: nothing of it was written.
struct RunCancelled : std::runtime_error {
  RunCancelled() : std::runtime_error("cancelled") {}
};

class WorkerRun {
public:
  using Rule = std::function<void(db::Database&, const data::Progress&)>;

  // The worker attaches with these parameters (the screen's own connection's).
  explicit WorkerRun(db::ConnectionParams params);
  // Cancels a rule still running and waits for it.
  ~WorkerRun();
  WorkerRun(const WorkerRun&) = delete;
  WorkerRun& operator=(const WorkerRun&) = delete;

  void start(Rule rule);
  // Stops the rule: its running statement fails in the engine and its next progress report
  // throws. From any thread; asked again on every waitFor until the rule has ended.
  void cancel() noexcept;
  bool cancelRequested() const;
  // Waits at most ms milliseconds; true when the rule has ended.
  bool waitFor(int ms);
  // After the end: returns when the rule went through, rethrows its error otherwise (RunCancelled
  // when a cancel stopped it, whatever the engine said).
  void result();

  struct Status {
    QString what;
    int done = 0;
    int total = 0;
  };
  Status status() const;

private:
  void work(Rule rule);
  db::ConnectionParams params_;
  mutable std::mutex m_;
  std::condition_variable ended_;
  bool finished_ = false;
  bool cancel_ = false;
  db::Database* db_ = nullptr;  // the worker's attachment while it is open
  Status status_;
  std::exception_ptr error_;
  std::thread thread_;
};

}  // namespace ui
