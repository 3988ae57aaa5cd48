#pragma once
// An explicit transaction: read committed, record versions, NO WAIT (a locked row fails at once).
// Rolls back in its destructor unless commit() was called. While it lives, statements built on
// its Database run inside it.
#include <QString>

namespace Firebird {
class ITransaction;
}

namespace db {

class Database;

class Transaction {
public:
  explicit Transaction(Database& db, bool readOnly = false);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();
  void rollback() noexcept;
  bool isActive() const { return tra_ != nullptr; }
  Database& database() const { return db_; }
  Firebird::ITransaction* handle() const { return tra_; }

private:
  void release() noexcept;
  Database& db_;
  Firebird::ITransaction* tra_ = nullptr;
  Transaction* outer_ = nullptr;
};

}  // namespace db
