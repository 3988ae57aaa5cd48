#include "data/Schema.h"

#include "data/Version.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace data {

namespace {
QString folderOf(SchemaKind kind) {
  switch (kind) {
    case SchemaKind::Main: return ":/schema/main";
    case SchemaKind::Web: return ":/schema/web";
    case SchemaKind::Hr: return ":/schema/hr";
  }
  return {};
}

bool hasVersionTable(db::Database& db) {
  return db::Query(db, "select count(*) from rdb$relations where rdb$relation_name = 'ZEPO_SCHEMA'")
             .scalar()
             .toInt() > 0;
}
}  // namespace

std::vector<SchemaStep> schemaSteps(SchemaKind kind) {
  static const QRegularExpression re(QStringLiteral("^(\\d{3})_(.+)\\.sql$"));
  std::vector<SchemaStep> steps;
  QDir dir(folderOf(kind));
  for (const QString& file : dir.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
    const auto m = re.match(file);
    if (!m.hasMatch()) continue;
    QFile f(dir.filePath(file));
    f.open(QIODevice::ReadOnly);
    steps.push_back({m.captured(1).toInt(), m.captured(2), QString::fromUtf8(f.readAll())});
  }
  return steps;
}

int latestVersion(SchemaKind kind) {
  const auto steps = schemaSteps(kind);
  return steps.empty() ? 0 : steps.back().number;
}

int installedVersion(db::Database& db) {
  if (!hasVersionTable(db)) return 0;
  return db::Query(db, "select coalesce(max(sch_versao), 0) from zepo_schema").scalar().toInt();
}

void upgrade(db::Database& db, SchemaKind kind, const StepProgress& progress, int upTo) {
  const int have = installedVersion(db);
  const int latest = latestVersion(kind);
  const int target = upTo < 0 ? latest : std::min(upTo, latest);
  if (have > latest)
    throw db::Error(db::Condition::Other,
                    QStringLiteral("O banco de dados %1 é de uma versão mais nova do ZEPO (esquema %2; "
                                   "este programa conhece até o %3). Instale a versão atual do "
                                   "programa. Nada foi alterado no banco de dados.")
                        .arg(db.serverName()).arg(have).arg(latest));
  if (have >= target) return;
  if (!hasVersionTable(db))
    db::executeRaw(db,
                   "create table zepo_schema (sch_versao integer not null primary key, "
                   "sch_nome varchar(100), sch_data timestamp default current_timestamp not null)");
  for (const SchemaStep& step : schemaSteps(kind)) {
    if (step.number <= have || step.number > target) continue;
    if (progress) progress(step);
    db::Transaction tx(db);
    try {
      db::runScript(db, step.sql);
      db::Query(db, "insert into zepo_schema (sch_versao, sch_nome) values (:v, :n)")
          .bind("v", step.number)
          .bind("n", step.name)
          .exec();
      tx.commit();
    } catch (const db::Error& e) {
      throw db::Error(e.condition(),
                      QStringLiteral("A atualização do banco de dados parou no passo %1 (%2):\n%3")
                          .arg(step.number).arg(step.name, e.message()),
                      e.engineCodes(), e.sql());
    }
  }
}

void ensureControlRow(db::Database& db) {
  if (db::Query(db, "select count(*) from controle").scalar().toInt() > 0) return;
  db::Query(db, "insert into controle (cnt_codigo, cnt_versao, cnt_bloqsistema) values ('01', :v, 'N')")
      .bind("v", kClientVersion)
      .exec();
}

void createDatabase(db::Database& db, const db::ConnectionParams& params, SchemaKind kind,
                    const StepProgress& progress) {
  db.create(params);
  upgrade(db, kind, progress);
  if (kind == SchemaKind::Main) ensureControlRow(db);
}

}  // namespace data
