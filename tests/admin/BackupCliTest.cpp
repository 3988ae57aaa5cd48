// zepo-admin's backup and restore as an operator runs them on an embedded database: the exit
// codes and what the tool says.
#include "data/Schema.h"
#include "db/Database.h"
#include "db/Query.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Exit status of one run of the tool and everything it printed.
struct CliRun {
  int code;
  QString out;
};

// Runs the program that ZEPO_ADMIN names with args. ZEPO_CONFIG and ZEPO_DATA_DIR point into
// folder, so every run reads its settings from the test's own directory. Stdout and stderr are
// merged, so out holds error text too. The wait is capped at 300000 ms, which is five minutes.
CliRun admin(const QStringList& args, const QString& folder) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ZEPO_CONFIG", folder + "/zepo.ini");
  env.insert("ZEPO_DATA_DIR", folder);
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(ZEPO_ADMIN, args);
  p.waitForFinished(300000);
  return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

TEST(BackupCli, BackupRestoreAndCheckOfAnEmbeddedDatabase) {
  testing_support::TempDir dir;
  const QString source = dir.path("zepo.fdb"), file = dir.path("zepo.fbk"), copy = dir.path("copia.fdb");
  {
    // Scoped so this attachment ends before the tool opens the same embedded file.
    db::Database db;
    db::ConnectionParams p;
    p.database = source;
    data::createDatabase(db, p, data::SchemaKind::Main);
    db::Query(db, "insert into log (log_ano, log_cod, log_tipo, log_tabela, log_login) values (2020, 1, 'I', 'Curso', 'ADMIN')").exec();
  }
  CliRun r = admin({"backup", source, file}, dir.root());
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("Cópia de segurança de " + source + " gravada em " + file)) << r.out.toStdString();

  // Over the database itself: refused, and the database still answers with its row.
  r = admin({"restore", file, source}, dir.root());
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.out.contains("já existe; a restauração não o substitui sem --replace")) << r.out.toStdString();

  // A target that does not exist yet restores without --replace.
  r = admin({"restore", file, copy}, dir.root());
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  {
    db::Database db;
    db::ConnectionParams p;
    p.database = copy;
    db.attach(p);
    EXPECT_EQ(db::Query(db, "select count(*) from log where log_ano = 2020").scalar().toInt(), 1);
  }

  // At this point the source still holds only the single log row that the backup also holds, so
  // the check agrees.
  r = admin({"restore", "--check", file, source}, dir.root());
  EXPECT_EQ(r.code, 0) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("as mesmas contagens")) << r.out.toStdString();

  // A row written after the backup: the check names its table and fails.
  {
    db::Database db;
    db::ConnectionParams p;
    p.database = source;
    db.attach(p);
    db::Query(db, "insert into log (log_ano, log_cod, log_tipo, log_tabela, log_login) values (2020, 2, 'I', 'Curso', 'ADMIN')").exec();
  }
  // The same check now fails with exit 1, because the source's log table has one row more than the
  // copy.
  r = admin({"restore", "--check", file, source}, dir.root());
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.out.contains("LOG: 2 no banco, 1 na cópia")) << r.out.toStdString();

  // With only one file after restore, the call is a usage error: exit 2, and the usage line is
  // printed.
  r = admin({"restore", file}, dir.root());
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(r.out.contains("zepo-admin restore [--replace] ARQUIVO DB")) << r.out.toStdString();
}

}  // namespace
