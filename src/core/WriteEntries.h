#pragma once
// What one save or removal writes beside its row: change-log rows and campus-queue rows. A rule
// returns them; the write bracket appends them when it commits.
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

namespace core {

// One row of the campus update queue. Lists are joined with ";" by the queue writer, which
// escapes a ";" or "\" inside a value with a preceding "\"; the texts it writes are those of
// data::campusQueueTexts.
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

// One change-log row.
struct LogEntry {
  QChar operation;  // 'I', 'A', 'E'
  QString table;
  QString changeText;
  QString keyText;
};

struct WriteEntries {
  std::vector<LogEntry> log;
  std::vector<QueueEntry> queue;
};

}  // namespace core
