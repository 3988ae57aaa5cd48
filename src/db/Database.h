#pragma once
// An attachment to one Firebird database, embedded (a file path) or on a server ("host:path").
// Texts travel in ISO 8859-1; file names in UTF-8. Outside an explicit Transaction every statement commits at once;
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
  // The embedded engine opens a local file as its owner; a server database is opened with the
  // account the site configuration names (never the server's administrator at a workstation).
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
  friend void requestInterrupt() noexcept;
  ConnectionParams params_;
  Firebird::IAttachment* att_ = nullptr;
  Transaction* active_ = nullptr;
};

// Asks every attachment of this process to stop: a statement running now is cancelled, and
// every statement after it fails with "Operação interrompida" so that open transactions roll
// back as the callers unwind. Safe to call from another thread (not from a signal handler).
void requestInterrupt() noexcept;
bool interruptRequested() noexcept;
// Throws db::Error when requestInterrupt() was called.
void throwIfInterrupted();

// Starts a read-committed, NO WAIT transaction. Used by Transaction and by statements that run
// on their own.
Firebird::ITransaction* startTransaction(Database& db, bool readOnly = false);

}  // namespace db
