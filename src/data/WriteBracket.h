#pragma once
// Every write a screen makes goes through one WriteBracket: it opens a transaction when none is
// open, runs the writes, appends the change-log row and the campus-queue rows, and commits; on
// any exception (or when destroyed without commit) it rolls everything back, log and queue rows
// included. Screens never commit by hand.
//
//   data::WriteBracket w(db, session);
//   w.exec("update curso set cur_nome = :nome where cur_cod = :cod", {{"nome", nome}, {"cod", cod}});
//   w.log('A', "Curso", changeText, cod);
//   w.commit();
#include "core/WriteEntries.h"
#include "data/Session.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "db/Value.h"

#include <QDateTime>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace data {

using core::QueueEntry;

// Joins queue values with ";", escaping ";" and "\" inside a value with "\".
QString joinQueueValues(const QStringList& values);
// The inverse of joinQueueValues, as a receiving campus reads the text.
QStringList splitQueueValues(const QString& text);

// The texts of one ATUALIZA row as the campus installations read them: the key columns as the
// table's own list is written (its blanks and spelling kept), the key values joined with ";",
// and the changed columns and their values each ending with ";" ("Cur_nome;Cur_ativo;"), the
// types one letter per column. Throws std::logic_error when the key columns are not the table's.
struct QueueTexts {
  QString chave, tipoChave, valorChave, campo, tipoCampo, valorCampo;
};
QueueTexts campusQueueTexts(const QueueEntry& entry);

// The next id from a generator, past every row of the table (`column` its numeric key), taken in
// the caller's transaction: rows written without the generator (an older database, an import)
// are skipped over and the generator moved past them. Names are the schema's own, never typed.
int nextGeneratorId(db::Database& db, const QString& generator, const QString& table, const QString& column);

// The server's date and time (stored procedure DATASISTEMA).
QDateTime DataServidor(db::Database& db);

// The change log's time of day: hours, minutes and seconds with two digits each ("09:05:07").
QString logTimeText(const QTime& t);

// Appends one change-log row (operation "I", "A" or "E") in the current transaction. Texts too
// long for their columns are cut to fit. The number is the year's next one from a counter that
// never hands out the same number twice and never waits (a rolled-back save leaves a gap).
void RegistraLog(db::Database& db, const Session& session, QChar operation, const QString& table,
                 const QString& changeText, const QString& keyText);

// Appends one campus-queue row in the current transaction. Any failure becomes the error
// "houve problema para atualização da Base de Dados !".
void EnfileiraAtualizacao(db::Database& db, const Session& session, const QueueEntry& entry);

// The log and queue rows of a bracket are written when it commits, numbered in one call each: a
// run of any size takes its numbers in one step. A bracket that ends without committing still
// takes the numbers its rows would have had (a rolled-back save leaves a gap, as a single save
// does), so numbers are never reused.
class WriteBracket {
public:
  WriteBracket(db::Database& db, const Session& session);
  ~WriteBracket();
  WriteBracket(const WriteBracket&) = delete;
  WriteBracket& operator=(const WriteBracket&) = delete;

  // Runs one statement with named values; returns the rows it touched.
  int exec(const QString& sql, std::initializer_list<std::pair<QString, db::Value>> values = {});
  void log(QChar operation, const QString& table, const QString& changeText, const QString& keyText);
  void enqueue(const QueueEntry& entry);
  // Writes the bracket's log and queue rows, then commits when this bracket opened the
  // transaction (an enclosing bracket commits otherwise).
  void commit();
  db::Database& database() { return db_; }

private:
  struct PendingLog {
    QChar operation;
    QString table, changeText, keyText;
  };
  struct PendingQueue {
    QDateTime when;
    int year;
    QueueEntry entry;
  };
  void flush();
  void takeNumbersLeft() noexcept;

  db::Database& db_;
  const Session& session_;
  std::unique_ptr<db::Transaction> own_;
  std::vector<PendingLog> logs_;
  std::vector<PendingQueue> queue_;
};

}  // namespace data
