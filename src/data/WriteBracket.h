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
#include "data/Session.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "db/Value.h"

#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>

namespace data {

// One row of the campus update queue. Lists are joined with ";" by the queue writer, which
// escapes a ";" or "\" inside a value with a preceding "\".
struct QueueEntry {
  QString tipo;             // "1" insert, "2" change, "3" removal
  int allCent = 2;          // whether every installation must receive it
  QString centro;           // centre the change belongs to
  QString tabela;           // table name as the caller spells it
  QStringList keyColumns;
  QString keyTypes;         // one letter per key column: "S" text, "I" number
  QStringList keyValues;
  QStringList columns;      // changed columns (changes only)
  QString columnTypes;
  QStringList values;
};

// Joins queue values with ";", escaping ";" and "\" inside a value with "\".
QString joinQueueValues(const QStringList& values);
// The inverse of joinQueueValues, as a receiving campus reads the text.
QStringList splitQueueValues(const QString& text);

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
  // Commits when this bracket opened the transaction (an enclosing bracket commits otherwise).
  void commit();
  db::Database& database() { return db_; }

private:
  db::Database& db_;
  const Session& session_;
  std::unique_ptr<db::Transaction> own_;
};

}  // namespace data
