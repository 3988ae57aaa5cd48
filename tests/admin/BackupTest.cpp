// Backup and restore through the engine's services, on the embedded engine and on a real server
// (when scripts/test started one: ZEPO_TEST_SERVER, ZEPO_TEST_SERVER_PASSWORD). A sample database
// is backed up while a second attachment writes; the copy restores with the row counts the
// database had when the backup began; a restore never replaces an existing database unless told.
#include "app/admin/Backup.h"
#include "app/admin/Sample.h"
#include "data/Schema.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Services.h"
#include "db/Transaction.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace testing_support;

namespace {

struct Place {
  const char* name;
  bool server;
};

class Backup : public ::testing::TestWithParam<Place> {
protected:
  void SetUp() override {
    if (GetParam().server) {
      host_ = qEnvironmentVariable("ZEPO_TEST_SERVER");
      if (host_.isEmpty()) GTEST_SKIP() << "no Firebird server configured (ZEPO_TEST_SERVER)";
      QFile::setPermissions(dir_.root(), QFileDevice::Permissions(0x7777));  // the server writes there
    }
  }
  // The database's name as this process reaches it (host:path on the server).
  db::ConnectionParams params(const QString& file) const {
    db::ConnectionParams p;
    p.database = host_.isEmpty() ? dir_.path(file) : host_ + ":" + dir_.path(file);
    if (!host_.isEmpty()) p.password = qEnvironmentVariable("ZEPO_TEST_SERVER_PASSWORD");
    return p;
  }
  admin::ParamsFor paramsFor() const {
    return [this](const QString& database) {
      db::ConnectionParams p = params({});
      p.database = database;
      return p;
    };
  }
  TempDir dir_;
  QString host_;
};

// Writes change-log rows in one transaction that stays open until told to commit, so that the
// rows are written while the backup runs and committed only after it has ended.
class Writer {
public:
  explicit Writer(const db::ConnectionParams& p) {
    db_.attach(p);
    thread_ = std::thread([this] {
      db::Transaction tx(db_);
      db::Query ins(db_, "insert into log (log_ano, log_cod, log_tipo, log_tabela, log_login, log_obs) "
                         "values (1999, :n, 'I', 'Teste', 'ESCRITOR', 'linha escrita durante a cópia')");
      while (!stop_) {
        ins.bind("n", written_ + 1).exec();
        ++written_;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      tx.commit();
    });
    while (written_ < 5) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Commits the rows; how many there were.
  int finish() {
    stop_ = true;
    thread_.join();
    return written_;
  }
  int written() const { return written_; }
  ~Writer() {
    if (thread_.joinable()) finish();
  }

private:
  db::Database db_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> written_{0};
};

TEST_P(Backup, CopyOfADatabaseInUseRestoresWithTheCountsOfItsStart) {
  const db::ConnectionParams source = params("amostra.fdb");
  admin::TableCounts atStart;
  {
    db::Database db;
    data::createDatabase(db, source, data::SchemaKind::Main);
    qputenv("ZEPO_SAMPLE_PASSWORD", "t3ste");
    admin::buildSample(db, 0.01, {});
    atStart = admin::tableCounts(db);
  }
  ASSERT_GT(atStart.at("ACADEMIC"), 0);
  ASSERT_GT(atStart.at("HIST"), 0);

  const QString file = dir_.path("amostra.fbk");
  Writer writer(source);
  const int before = writer.written();
  QStringList lines;
  db::backupDatabase(source, file, [&](const QString& l) { lines << l; });
  const int during = writer.written() - before;
  const int written = writer.finish();
  EXPECT_GT(during, 0) << "the second attachment wrote while the backup ran";
  EXPECT_TRUE(QFileInfo(file).size() > 0);
  EXPECT_FALSE(lines.isEmpty());

  // The copy holds the database as it stood when the backup began: none of the writer's rows.
  const db::ConnectionParams copy = params("restaurado.fdb");
  db::restoreDatabase(file, copy, false);
  {
    db::Database restored;
    restored.attach(copy);
    EXPECT_TRUE(admin::countDifferences(atStart, admin::tableCounts(restored)).isEmpty())
        << admin::countDifferences(atStart, admin::tableCounts(restored)).join("\n").toStdString();
  }
  // The source went on: its log has the writer's rows, and the check names that table alone.
  db::Database now;
  now.attach(source);
  const admin::TableCounts after = admin::tableCounts(now);
  EXPECT_EQ(after.at("LOG"), atStart.at("LOG") + written);
  const QStringList diffs = admin::countDifferences(after, admin::restoredCounts(file, params("verifica.fdb")));
  ASSERT_EQ(diffs.size(), 1) << diffs.join("\n").toStdString();
  EXPECT_TRUE(diffs[0].startsWith("LOG:")) << diffs[0].toStdString();
  // The scratch copy of the check is gone.
  EXPECT_FALSE(QFile::exists(dir_.path("verifica.fdb")));
}

TEST_P(Backup, RestoreOverAnExistingDatabaseIsRefusedUnlessReplacing) {
  const db::ConnectionParams source = params("origem.fdb");
  const db::ConnectionParams other = params("existente.fdb");
  {
    db::Database db;
    data::createDatabase(db, source, data::SchemaKind::Hr);
    db::Database existing;
    data::createDatabase(existing, other, data::SchemaKind::Web);
  }
  const QString file = dir_.path("grh.fbk");
  db::backupDatabase(source, file);
  const qint64 size = QFileInfo(dir_.path("existente.fdb")).size();

  try {
    db::restoreDatabase(file, other, false);
    FAIL() << "the restore replaced an existing database";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.message(), db::kRestoreTargetExists.arg(other.database));
  }
  // Untouched: still the web database it was.
  {
    db::Database existing;
    existing.attach(other);
    EXPECT_EQ(data::recordedKind(existing), data::SchemaKind::Web);
  }
  EXPECT_EQ(QFileInfo(dir_.path("existente.fdb")).size(), size);

  // Told to, the restore replaces it; the command's check then finds the same counts.
  QStringList said;
  const auto say = [&](const QString& s) { said << s; };
  EXPECT_EQ(admin::runBackupCommand("restore", {"--replace", file, other.database}, paramsFor(), say), 0);
  {
    db::Database replaced;
    replaced.attach(other);
    EXPECT_EQ(data::recordedKind(replaced), data::SchemaKind::Hr);
  }
  EXPECT_EQ(admin::runBackupCommand("restore", {"--check", file, other.database}, paramsFor(), say), 0)
      << said.join("\n").toStdString();
  // A wrong use is a usage error, not a restore.
  EXPECT_EQ(admin::runBackupCommand("restore", {"--check", "--replace", file, other.database}, paramsFor(), say), 2);
}

INSTANTIATE_TEST_SUITE_P(Places, Backup, ::testing::Values(Place{"embedded", false}, Place{"server", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
