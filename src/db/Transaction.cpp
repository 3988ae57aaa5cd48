/*
 * Transactions stack in the Database: each new one saves the active one and replaces it, and
 * commit or rollback restores it.
 */
#include "db/Transaction.h"

#include "db/Database.h"
#include "db/Engine.h"

namespace db {

Transaction::Transaction(Database& db, bool readOnly) : db_(db) {
  tra_ = startTransaction(db, readOnly);
  outer_ = db_.active_;
  db_.active_ = this;
}

Transaction::~Transaction() { rollback(); }

void Transaction::commit() {
  if (!tra_) return;
  engine::run([&](engine::Status& st) {
    tra_->commit(&st);  // on success the handle is released by the engine
    return 0;
  });
  tra_ = nullptr;
  release();
}

void Transaction::rollback() noexcept {
  if (!tra_) return;
  try {
    engine::run([&](engine::Status& st) {
      tra_->rollback(&st);
      return 0;
    });
  } catch (...) {
    // A failed rollback still releases the handle and ends the transaction, since this must not
    // throw.
    tra_->release();
  }
  tra_ = nullptr;
  release();
}

void Transaction::release() noexcept {
  if (db_.active_ == this) db_.active_ = outer_;
}

}  // namespace db
