/*
 * Carries out zepo-admin's backup and restore commands. `restore --check` restores the file into a
 * scratch database, counts the rows of each user table there, drops the scratch database and
 * compares those counts with the live database's. Returns 0 on success, 1 when counts differ, and
 * 2 for a wrong command or wrong arguments, which the caller turns into the usage text.
 */
#include "app/admin/Backup.h"

#include "db/Query.h"
#include "db/Services.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace admin {

TableCounts tableCounts(db::Database& db) {
  TableCounts counts;
  QStringList tables;
  // Keeps only relations that are not system ones, not views, and of relation type 0.
  for (const db::Row& r : db::Query(db, "select rdb$relation_name from rdb$relations "
                                        "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null "
                                        "and coalesce(rdb$relation_type, 0) = 0 order by 1"))
    tables << r[0].trimmed();
  // Names come from the catalogue, never typed; quoted as the catalogue spells them.
  for (const QString& t : tables)
    counts[t] = db::Query(db, QStringLiteral("select count(*) from \"%1\"").arg(t)).scalar().toInt64();
  return counts;
}

QStringList countDifferences(const TableCounts& source, const TableCounts& restored) {
  QStringList out;
  TableCounts all = source;
  // Tables found only in the restored copy are added with 0, so the loop visits the union of both
  // sides' names; the values in `all` are not read.
  for (const auto& [t, n] : restored) all.try_emplace(t, 0);
  for (const auto& [t, unused] : all) {
    const auto s = source.find(t), r = restored.find(t);
    const qint64 a = s == source.end() ? 0 : s->second, b = r == restored.end() ? 0 : r->second;
    // A table present on only one side is reported even when both counts are 0. For source {A:5}
    // and restored {A:5, B:2}, only "B: 0 no banco, 2 na cópia (tabela só na cópia)" is produced.
    if (a != b || s == source.end() || r == restored.end())
      out << QStringLiteral("%1: %2 no banco, %3 na cópia%4")
                 .arg(t)
                 .arg(a)
                 .arg(b)
                 .arg(s == source.end() ? QStringLiteral(" (tabela só na cópia)")
                      : r == restored.end() ? QStringLiteral(" (tabela ausente na cópia)")
                                            : QString());
  }
  return out;
}

QString scratchDatabaseFor(const QString& database) {
  // The process id and the current millisecond make the name differ between checks run at the same
  // time.
  const QString name = QStringLiteral("zepo-verifica-%1-%2.fdb")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QDateTime::currentMSecsSinceEpoch());
  if (db::Database::isRemote(database)) {
    // On the server's machine, in its temporary folder.
    const int colon = int(database.indexOf(':'));
    // For "host:/data/x.fdb" this gives "host:/tmp/zepo-verifica-…", a path on the server's
    // machine.
    return database.left(colon + 1) + QStringLiteral("/tmp/") + name;
  }
  return QDir(QDir::tempPath()).filePath(name);
}

TableCounts restoredCounts(const QString& file, const db::ConnectionParams& scratch) {
  // The restore never replaces; if attaching or counting then fails, a drop is attempted, any
  // error from it is ignored, and the first error is rethrown.
  db::restoreDatabase(file, scratch, false);
  TableCounts counts;
  try {
    db::Database copy;
    copy.attach(scratch);
    counts = tableCounts(copy);
  } catch (...) {
    try { db::dropDatabase(scratch); } catch (...) {}
    throw;
  }
  // A drop failure here propagates, and the counts are lost.
  db::dropDatabase(scratch);
  return counts;
}

namespace {

QString seconds(const QElapsedTimer& t) { return QString::number(double(t.elapsed()) / 1000.0, 'f', 1); }

}  // namespace

int runBackupCommand(const QString& command, QStringList args, const ParamsFor& paramsFor, const Say& say) {
  QElapsedTimer t;
  t.start();
  if (command == "backup") {
    if (args.size() != 2) return 2;
    const db::ConnectionParams source = paramsFor(args[0]);
    db::backupDatabase(source, args[1]);
    say(QStringLiteral("Cópia de segurança de %1 gravada em %2 (%3 s).").arg(args[0], args[1], seconds(t)));
    return 0;
  }
  if (command != "restore") return 2;
  // The flags are taken out wherever they appear. A trailing "--scratch" with no value stays in
  // args, so the size test below returns 2.
  const bool check = args.removeAll("--check") > 0;
  const bool replace = args.removeAll("--replace") > 0;
  QString scratch;
  if (const int i = int(args.indexOf("--scratch")); i >= 0 && i + 1 < args.size()) {
    scratch = args[i + 1];
    args.remove(i, 2);
  }
  // Checking and replacing together are refused.
  if (args.size() != 2 || (check && replace)) return 2;
  const QString file = args[0];
  const db::ConnectionParams target = paramsFor(args[1]);
  if (!check) {
    db::restoreDatabase(file, target, replace);
    say(QStringLiteral("Banco de dados %1 restaurado de %2 (%3 s).").arg(args[1], file, seconds(t)));
    return 0;
  }
  // The check: the copy is restored into a scratch database and compared with DB, the database
  // the backup was taken of. Rows written to DB after the backup began show as differences.
  db::ConnectionParams copy = target;
  copy.database = scratch.isEmpty() ? scratchDatabaseFor(target.database) : scratch;
  // The live database is counted only after the restore has finished, so rows written meanwhile
  // also show as differences.
  const TableCounts restored = restoredCounts(file, copy);
  db::Database source;
  source.attach(target);
  const TableCounts counts = tableCounts(source);
  const QStringList diffs = countDifferences(counts, restored);
  qint64 rows = 0;
  for (const auto& [unused, n] : restored) rows += n;
  if (diffs.isEmpty()) {
    say(QStringLiteral("Verificação: %1 restaurada; %2 tabelas, %3 linhas, as mesmas contagens de %4 (%5 s).")
            .arg(file)
            .arg(restored.size())
            .arg(rows)
            .arg(args[1], seconds(t)));
    return 0;
  }
  say(QStringLiteral("Verificação: a cópia %1 difere de %2 em %3 tabela(s):").arg(file, args[1]).arg(diffs.size()));
  for (const QString& d : diffs) say("  " + d);
  // Differences give exit code 1, after each one has been printed.
  return 1;
}

}  // namespace admin
