#pragma once
// An attachment to one Firebird database, embedded (a file path) or on a server ("host:path").
// Texts travel in ISO 8859-1. Outside an explicit Transaction every statement commits at once;
// while a Transaction is active on the Database, statements run inside it.
#include <QString>
#include <memory>

namespace Firebird {
class IAttachment;
class ITransaction;
}

namespace db {

class Transaction;

struct ConnectionParams {
  QString database;  // file path (embedded engine) or host:path / host/port:path (server)
  QString user = QStringLiteral("SYSDBA");
  QString password;  // never logged
  QString role;
};

class Database {
public:
  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Attaches; throws db::Error (Connection) with a message in the system's words.
  void attach(const ConnectionParams& params);
  // Creates a new database with ISO 8859-1 as its default character set and attaches to it.
  void create(const ConnectionParams& params, int pageSize = 8192);
  // Detaches; rolls back an active transaction first. Never throws.
  void detach() noexcept;
  bool isAttached() const;
  // The database this attachment was opened with (host:path or file), as given.
  QString serverName() const { return params_.database; }
  const ConnectionParams& params() const { return params_; }

  // The explicit transaction running now, or null (statements then commit at once).
  Transaction* activeTransaction() const { return active_; }
  bool inTransaction() const { return active_ != nullptr; }

  Firebird::IAttachment* handle() const { return att_; }

  // True when the path names a server database (host:path) rather than a local file.
  static bool isRemote(const QString& database);

private:
  friend class Transaction;
  ConnectionParams params_;
  Firebird::IAttachment* att_ = nullptr;
  Transaction* active_ = nullptr;
};

// Starts a read-committed, NO WAIT transaction. Used by Transaction and by statements that run
// on their own.
Firebird::ITransaction* startTransaction(Database& db, bool readOnly = false);

}  // namespace db
