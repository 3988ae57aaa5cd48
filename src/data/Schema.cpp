/*
 * Reads the bundled SQL steps of each schema kind from the program's resources. It identifies an
 * existing database through its ZEPO_SCHEMA table and the system tables, then applies the missing
 * steps in number order. checkDatabase runs first in every upgrade and throws before anything is
 * written. Each applied step leaves one row with its number and kind code, and installedVersion
 * takes the highest, so those rows decide what remains to be done.
 */
#include "data/Schema.h"

#include "data/SiteAccount.h"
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
  // Firebird stores unquoted table names in upper case, hence the comparison with 'ZEPO_SCHEMA'.
  return db::Query(db, "select count(*) from rdb$relations where rdb$relation_name = 'ZEPO_SCHEMA'")
             .scalar()
             .toInt() > 0;
}

bool hasKindColumn(db::Database& db) {
  return db::Query(db, "select count(*) from rdb$relation_fields where rdb$relation_name = 'ZEPO_SCHEMA' "
                       "and rdb$field_name = 'SCH_TIPO'")
             .scalar()
             .toInt() > 0;
}

// The code stored in ZEPO_SCHEMA.SCH_TIPO.
QString kindCode(SchemaKind kind) {
  switch (kind) {
    case SchemaKind::Main: return "PRINCIPAL";
    case SchemaKind::Web: return "INTERNET";
    case SchemaKind::Hr: return "RH";
  }
  return {};
}

std::optional<SchemaKind> kindOfCode(const QString& code) {
  // Trimmed and upper-cased first, so a stored " rh " maps to Hr; an unknown code gives no kind.
  for (SchemaKind k : {SchemaKind::Main, SchemaKind::Web, SchemaKind::Hr})
    if (kindCode(k) == code.trimmed().toUpper()) return k;
  return std::nullopt;
}

// Databases made before the kind was recorded: the name of their first step tells it.
std::optional<SchemaKind> kindOfFirstStep(db::Database& db) {
  // Compares the name of step 1 with the first bundled step of each kind; no row, or a name that
  // starts no kind, gives no kind.
  auto row = db::Query(db, "select sch_nome from zepo_schema where sch_versao = 1").first();
  if (!row) return std::nullopt;
  const QString name = (*row)[0].text().trimmed();
  for (SchemaKind k : {SchemaKind::Main, SchemaKind::Web, SchemaKind::Hr}) {
    const auto steps = schemaSteps(k);
    if (!steps.empty() && steps.front().name == name) return k;
  }
  return std::nullopt;
}

int userTableCount(db::Database& db) {
  return db::Query(db, "select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0")
      .scalar()
      .toInt();
}

[[noreturn]] void refuse(db::Database& db, const QString& why) {
  // Always throws with the Other condition, putting the server's database name before the reason.
  throw db::Error(db::Condition::Other,
                  QStringLiteral("O banco de dados %1 %2 Nada foi alterado no banco de dados.")
                      .arg(db.serverName(), why));
}
}  // namespace

QString kindName(SchemaKind kind) {
  switch (kind) {
    case SchemaKind::Main: return QStringLiteral("principal");
    case SchemaKind::Web: return QStringLiteral("da Internet");
    case SchemaKind::Hr: return QStringLiteral("de recursos humanos");
  }
  return {};
}

std::optional<SchemaKind> recordedKind(db::Database& db) {
  if (!hasVersionTable(db)) return std::nullopt;
  if (hasKindColumn(db)) {
    auto row = db::Query(db, "select first 1 sch_tipo from zepo_schema where sch_tipo is not null").first();
    // An unrecognised code gives no kind without consulting the first step's name; the fallback
    // below is used only when no row has a code.
    if (row) return kindOfCode((*row)[0].text());
  }
  return kindOfFirstStep(db);
}

void checkDatabase(db::Database& db, SchemaKind expected, Access access) {
  // A database with no version table and no user tables counts as new and passes.
  if (!hasVersionTable(db)) {
    if (userTableCount(db) > 0)
      refuse(db, QStringLiteral("não é um banco de dados do ZEPO: tem tabelas mas não tem a tabela de "
                                "versão do esquema (ZEPO_SCHEMA). Confira o caminho."));
    return;
  }
  const auto kind = recordedKind(db);
  // An unknown kind is not refused; only a recognised, different kind is.
  if (kind && *kind != expected)
    refuse(db, QStringLiteral("é o banco de dados %1 do ZEPO, não o %2. Confira o caminho.")
                   .arg(kindName(*kind), kindName(expected)));
  const int have = installedVersion(db);
  const int latest = latestVersion(expected);
  // Readers may open a newer schema; writers are stopped. With have 14 and latest 12, reading
  // passes and writing throws.
  if (access == Access::Write && have > latest)
    refuse(db, QStringLiteral("é de uma versão mais nova do ZEPO (esquema %1; este programa conhece até o "
                              "%2). Instale a versão atual do programa.")
                   .arg(have).arg(latest));
}

std::vector<SchemaStep> schemaSteps(SchemaKind kind) {
  // A name is three digits, an underscore, a name and ".sql": "007_alunos.sql" becomes step 7
  // named "alunos", and other files are skipped. Name order equals number order because the prefix
  // has a fixed width.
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
  // The highest step number, or 0 when the kind has no scripts.
  return steps.empty() ? 0 : steps.back().number;
}

int installedVersion(db::Database& db) {
  if (!hasVersionTable(db)) return 0;
  return db::Query(db, "select coalesce(max(sch_versao), 0) from zepo_schema").scalar().toInt();
}

void upgrade(db::Database& db, SchemaKind kind, const StepProgress& progress, int upTo) {
  checkDatabase(db, kind, Access::Write);
  const int have = installedVersion(db);
  const int latest = latestVersion(kind);
  // With latest 12: upTo -1 gives 12, upTo 5 gives 5, and upTo 20 gives 12.
  const int target = upTo < 0 ? latest : std::min(upTo, latest);
  if (!hasVersionTable(db)) {
    // Without a version table have is 0, so this returns only when there is nothing to apply, and
    // the database is left without the table.
    if (have >= target) return;
    // The table, like the column added below, is made outside the step transactions.
    db::executeRaw(db,
                   "create table zepo_schema (sch_versao integer not null primary key, "
                   "sch_nome varchar(100), sch_data timestamp default current_timestamp not null, "
                   "sch_tipo varchar(10))");
  } else if (!hasKindColumn(db)) {
    // A database from before the kind was recorded: it gets its kind (checked above) now.
    db::executeRaw(db, "alter table zepo_schema add sch_tipo varchar(10)");
    // Every existing row gets the code of the kind being upgraded, which checkDatabase has already
    // compared with the first step's name.
    db::Query(db, "update zepo_schema set sch_tipo = :k").bind("k", kindCode(kind)).exec();
  }
  // Returning here also skips grantClientRole, which runs only after at least one step has been
  // applied.
  if (have >= target) return;
  for (const SchemaStep& step : schemaSteps(kind)) {
    // Applies only the steps with have < number <= target, in the order of schemaSteps.
    if (step.number <= have || step.number > target) continue;
    if (progress) progress(step);
    // The step's script and its version row share this transaction, so a step is recorded only
    // when it commits.
    db::Transaction tx(db);
    try {
      db::runScript(db, step.sql);
      db::Query(db, "insert into zepo_schema (sch_versao, sch_nome, sch_tipo) values (:v, :n, :k)")
          .bind("v", step.number)
          .bind("n", step.name)
          .bind("k", kindCode(kind))
          .exec();
      tx.commit();
    } catch (const db::Error& e) {
      // Keeps the failure's condition, engine codes and SQL, and adds the step's number and name
      // to the message.
      throw db::Error(e.condition(),
                      QStringLiteral("A atualização do banco de dados parou no passo %1 (%2):\n%3")
                          .arg(step.number).arg(step.name, e.message()),
                      e.engineCodes(), e.sql());
    }
  }
  // New tables and procedures join the client role of a server database.
  grantClientRole(db);
}

void ensureControlRow(db::Database& db) {
  // Does nothing when controle has any row, so repeated calls write no duplicate.
  if (db::Query(db, "select count(*) from controle").scalar().toInt() > 0) return;
  db::Query(db, "insert into controle (cnt_codigo, cnt_versao, cnt_bloqsistema) values ('01', :v, 'N')")
      .bind("v", kClientVersion)
      .exec();
}

void createDatabase(db::Database& db, const db::ConnectionParams& params, SchemaKind kind,
                    const StepProgress& progress) {
  // The upgrade then sees an empty database and applies every step; only the main schema has
  // controle, hence the kind test.
  db.create(params);
  upgrade(db, kind, progress);
  if (kind == SchemaKind::Main) ensureControlRow(db);
}

}  // namespace data
