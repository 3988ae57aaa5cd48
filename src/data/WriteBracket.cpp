#include "data/WriteBracket.h"

#include "db/Error.h"
#include "db/Query.h"

#include <QHash>
#include <QMap>
#include <stdexcept>

namespace data {

QString joinQueueValues(const QStringList& values) {
  QStringList escaped;
  for (QString v : values) {
    v.replace("\\", "\\\\");
    v.replace(";", "\\;");
    escaped << v;
  }
  return escaped.join(';');
}

QStringList splitQueueValues(const QString& text) {
  QStringList out;
  QString cur;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) cur += text[++i];
    else if (text[i] == ';') out << cur, cur.clear();
    else cur += text[i];
  }
  out << cur;
  return out;
}

namespace {
// The key column list of each queued table as the campus installations read it (lower-case
// table name → list and types). A caller's list must name the same columns in the same order;
// the text written is this one, blanks and spelling included.
struct KeyFormat {
  const char* columns;
  const char* types;
};
const QHash<QString, KeyFormat>& keyFormats() {
  static const QHash<QString, KeyFormat> formats = {
      {"academic", {"acd_rga", "S"}},
      {"ocorrenc", {"ocor_rga;ocor_seq", "SI"}},
      {"hist", {"hst_rga;hst_disc;hst_anocur;hst_semcur", "SSII"}},
      {"curso", {"Cur_cod", "S"}},
      {"curso_areac", {"Cra_curso;cra_areac", "SS"}},
      {"curso_pesquisa", {"Crp_curso;crp_areac;crp_pesquisa", "SSS"}},
      {"est_curso", {"Ecr_curso;ecr_anoini;ecr_semini", "SII"}},
      {"disciplina", {"Disc_cod", "S"}},
      {"est_disc", {"Est_curso;est_disc;est_areac", "SSS"}},
      {"lista_oferta", {"lsto_curso;lsto_turano;lsto_tursem;lsto_ano;lsto_semestre;lsto_disc;lsto_turma", "SIIIISI"}},
      {"prof_disc", {"pdsc_curso;pdsc_turano;pdsc_tursem;pdsc_ano;pdsc_semestre;pdsc_disc;pdsc_turma;pdsc_prof",
                     "SIIIISIS"}},
      {"info_oferta", {"INFO_CURSO;INFO_TURANO;INFO_TURSEM;INFO_ANO;INFO_SEM", "SIIII"}},
      {"turma_curso", {"Tur_curso;Tur_ano;Tur_sem", "SII"}},
      {"areacest", {"ace_curso;ace_ano;ace_sem;ace_areac", "SIIS"}},
      {"coordenador", {"cord_curso;cord_turano;cord_tursem;cord_cod", "SIII"}},
      {"sitturma", {"stur_curso;stur_turano;stur_tursem;stur_cod", "SIII"}},
      {"sittur", {"STUR_COD", "S"}},
      {"docente", {"doc_cpf", "S"}},
      {"trabalho", {"trab_curso;trab_anocur;trab_semcur;trab_codtrab", "SIII"}},
      {"trab_aluno", {"tra_curso;tra_anocur;tra_semcur;tra_rga", "SIIS"}},
      {"banca", {"bnc_curso;bnc_anocur;bnc_semcur;bnc_codtrab;bnc_prof", "SIIIS"}},
      {"autor", {"AT_CPF", "S"}},
      {"prodcient", {"PC_COD;PC_CPF", "IS"}},
      {"despprev", {"Dp_curso; Dp_anoturma; Dp_semturma; Dp_seq", "SIII"}},
      {"cidade", {"cid_cod", "S"}},
      {"area", {"area_cod", "S"}},
      {"centro_area", {"cga_centro;cga_area", "SS"}},
      {"rubrica", {"Rub_curso;Rub_seq", "SI"}},
      {"depto", {"DEP_COD", "S"}},
      {"uf", {"uf_sigla", "S"}},
      {"pais", {"pais_sigla", "S"}},
      {"operacao", {"oper_cod", "I"}},
      {"noticia", {"NOT_CURSO;NOT_SEQ", "SI"}},
  };
  return formats;
}

QString bare(const QString& column) { return column.trimmed().toLower(); }

// A list of changed columns or values: each item followed by ";".
QString endedList(const QStringList& values) {
  return values.isEmpty() ? QString() : joinQueueValues(values) + ';';
}

struct NumberedQueueRow {
  int year;
  int seq;
  QDateTime when;
  QueueTexts texts;
  const QueueEntry* entry;
};

void insertQueueRow(db::Query& insert, const NumberedQueueRow& r) {
  const QueueEntry& e = *r.entry;
  insert.bind("ano", r.year).bind("seq", r.seq).bind("data", r.when)
      .bind("hora", r.when.time().toString("HH:mm:ss")).bind("tipo", e.tipo).bind("allcent", e.allCent)
      .bind("centro", e.centro).bind("tabela", e.tabela).bind("chave", r.texts.chave)
      .bind("tipochave", r.texts.tipoChave).bind("valorchave", r.texts.valorChave).bind("campo", r.texts.campo)
      .bind("tipocampo", r.texts.tipoCampo).bind("valorcampo", r.texts.valorCampo)
      .exec();
}

const char* const kQueueInsert =
    "insert into atualiza (ano, seq, data, hora, tipo, allcent, centro, tabela, chave, "
    "tipochave, valorchave, campo, tipocampo, valorcampo, recebido) values (:ano, :seq, "
    ":data, :hora, :tipo, :allcent, :centro, :tabela, :chave, :tipochave, :valorchave, "
    ":campo, :tipocampo, :valorcampo, 'N')";
// The log is appended only through the server's procedure: it takes the number, the server's
// date and time, and (for a clerk connected to a server) the clerk's own login itself.
const char* const kLogAppend = "execute procedure registralog(:tipo, :tabela, :obs, :chave, :login)";
const char* const kQueueFailed = "houve problema para atualização da Base de Dados !";
// A queue write the database refused keeps its condition (a lock, a row another user changed),
// so the save reacts to it as to any other write; the clerk reads the queue's own text.
db::Error queueFailed(const db::Error& e) { return db::Error(e.condition(), QString::fromUtf8(kQueueFailed)); }

int queueYear(const Session& session, const QDateTime& now) {
  return (session.dataSessao.isValid() ? session.dataSessao : now.date()).year();
}

void appendLogRow(db::Query& append, const Session& session, QChar operation, const QString& table,
                  const QString& changeText, const QString& keyText) {
  append.bind("tipo", QString(operation)).bind("tabela", table.left(15))
      .bind("login", session.loginUsuario.left(8)).bind("obs", changeText.left(250))
      .bind("chave", keyText.left(100));
  append.exec();
}
}  // namespace

QueueTexts campusQueueTexts(const QueueEntry& e) {
  QueueTexts t;
  t.chave = joinQueueValues(e.keyColumns);
  t.tipoChave = e.keyTypes;
  const auto format = keyFormats().constFind(e.tabela.trimmed().toLower());
  if (format != keyFormats().constEnd()) {
    const QString columns = QString::fromLatin1(format->columns);
    QStringList wanted, given;
    for (const QString& c : columns.split(';')) wanted << bare(c);
    for (const QString& c : e.keyColumns) given << bare(c);
    if (wanted != given)
      throw std::logic_error(QStringLiteral("A fila de %1 tem a chave %2, não %3.")
                                 .arg(e.tabela, columns, e.keyColumns.join(';'))
                                 .toStdString());
    t.chave = columns;
    t.tipoChave = QString::fromLatin1(format->types);
  }
  t.valorChave = joinQueueValues(e.keyValues);
  t.campo = endedList(e.columns);
  t.tipoCampo = e.columnTypes;
  t.valorCampo = endedList(e.values);
  return t;
}

int nextGeneratorId(db::Database& db, const QString& generator, const QString& table, const QString& column) {
  const qint64 id = db::Query(db, QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(generator))
                        .scalar().toInt64();
  const bool taken = db::Query(db, QStringLiteral("select first 1 1 from %1 where %2 >= :id").arg(table, column))
                         .bind("id", id).first().has_value();
  if (!taken) return int(id);
  const qint64 highest =
      db::Query(db, QStringLiteral("select max(%1) from %2").arg(column, table)).scalar().toInt64();
  // The generator moves past the highest row; what another workstation took meanwhile only
  // makes the number larger.
  return int(db::Query(db, QStringLiteral("select gen_id(%1, cast(:step as bigint)) from rdb$database").arg(generator))
                 .bind("step", highest - id + 1).scalar().toInt64());
}

QDateTime DataServidor(db::Database& db) {
  return db::Query(db, "select data from datasistema").scalar().dateTime();
}

QString logTimeText(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }

void RegistraLog(db::Database& db, const Session& session, QChar operation, const QString& table,
                 const QString& changeText, const QString& keyText) {
  // The number comes from the year's counter, bumped in its own transaction: never a duplicate
  // and never a wait on another workstation's open save.
  db::Query append(db, kLogAppend);
  appendLogRow(append, session, operation, table, changeText, keyText);
}

void EnfileiraAtualizacao(db::Database& db, const Session& session, const QueueEntry& e) {
  try {
    const QDateTime now = QDateTime::currentDateTime();
    const int year = queueYear(session, now);
    const QueueTexts texts = campusQueueTexts(e);
    const int seq = db::Query(db, "select seq from nextatualiza(:ano)").bind("ano", year).scalar().toInt();
    db::Query insert(db, kQueueInsert);
    insertQueueRow(insert, {year, seq, now, texts, &e});
  } catch (const db::Error& e) {
    throw queueFailed(e);
  } catch (const std::exception&) {
    throw std::runtime_error(kQueueFailed);
  }
}

namespace {
// The outermost bracket open on each database, and the enclosing bracket of each bracket opened
// inside another: that one writes the inner one's rows, so they keep the order they were written
// in.
QHash<const db::Database*, WriteBracket*>& openBrackets() {
  static QHash<const db::Database*, WriteBracket*> open;
  return open;
}
QHash<const WriteBracket*, WriteBracket*>& enclosing() {
  static QHash<const WriteBracket*, WriteBracket*> outer;
  return outer;
}
}  // namespace

WriteBracket::WriteBracket(db::Database& db, const Session& session) : db_(db), session_(session) {
  if (!db_.inTransaction()) own_ = std::make_unique<db::Transaction>(db_);
  WriteBracket* outer = own_ ? nullptr : openBrackets().value(&db_, nullptr);
  if (outer) enclosing().insert(this, outer);
  else openBrackets().insert(&db_, this);
}

WriteBracket::~WriteBracket() {
  if (enclosing().remove(this)) return;
  if (openBrackets().value(&db_) == this) openBrackets().remove(&db_);
  if (!logs_.empty() || !queue_.empty()) takeNumbersLeft();
}  // an uncommitted transaction rolls back

int WriteBracket::exec(const QString& sql, std::initializer_list<std::pair<QString, db::Value>> values) {
  db::Query q(db_, sql);
  for (const auto& [name, value] : values) q.bind(name, value);
  return q.exec();
}

void WriteBracket::log(QChar operation, const QString& table, const QString& changeText,
                       const QString& keyText) {
  if (WriteBracket* outer = enclosing().value(this)) return outer->log(operation, table, changeText, keyText);
  logs_.push_back({operation, table, changeText, keyText});
}

void WriteBracket::enqueue(const QueueEntry& entry) {
  try {
    (void)campusQueueTexts(entry);  // a row the campuses could not read fails the save here
  } catch (const db::Error& e) {
    throw queueFailed(e);
  } catch (const std::exception&) {
    throw std::runtime_error(kQueueFailed);
  }
  if (WriteBracket* outer = enclosing().value(this)) return outer->enqueue(entry);
  const QDateTime now = QDateTime::currentDateTime();
  queue_.push_back({now, queueYear(session_, now), entry});
}

// The bracket's rows, numbered in one call per kind (and per year for the queue).
void WriteBracket::flush() {
  std::vector<PendingLog> logs;
  std::vector<PendingQueue> queue;
  logs.swap(logs_);
  queue.swap(queue_);
  if (!logs.empty()) {
    // One step takes the run's numbers; each row then takes the next of them.
    if (logs.size() > 1) db::Query(db_, "execute procedure lotelog(:n)").bind("n", int(logs.size())).exec();
    db::Query append(db_, kLogAppend);
    for (const PendingLog& l : logs) appendLogRow(append, session_, l.operation, l.table, l.changeText, l.keyText);
  }
  if (queue.empty()) return;
  try {
    QMap<int, int> perYear;
    for (const PendingQueue& p : queue) ++perYear[p.year];
    QMap<int, int> next;
    for (auto it = perYear.cbegin(); it != perYear.cend(); ++it)
      next[it.key()] = db::Query(db_, "select seq from nextatualiza(:ano, :n)")
                           .bind("ano", it.key()).bind("n", it.value()).scalar().toInt();
    db::Query insert(db_, kQueueInsert);
    for (const PendingQueue& p : queue)
      insertQueueRow(insert, {p.year, next[p.year]++, p.when, campusQueueTexts(p.entry), &p.entry});
  } catch (const db::Error& e) {
    throw queueFailed(e);
  } catch (const std::exception&) {
    throw std::runtime_error(kQueueFailed);
  }
}

// The numbers the rows of a bracket that never committed would have had are taken all the same:
// a rolled-back save leaves a gap, never a number another save could take again.
void WriteBracket::takeNumbersLeft() noexcept {
  try {
    if (!logs_.empty())
      db::Query(db_, "execute procedure reservalog(:n)").bind("n", int(logs_.size())).exec();
    QMap<int, int> perYear;
    for (const PendingQueue& p : queue_) ++perYear[p.year];
    for (auto it = perYear.cbegin(); it != perYear.cend(); ++it)
      (void)db::Query(db_, "select seq from nextatualiza(:ano, :n)").bind("ano", it.key()).bind("n", it.value())
          .scalar();
  } catch (...) {
    // nothing to number with: the attachment is gone, and so are the rows
  }
  logs_.clear();
  queue_.clear();
}

void WriteBracket::commit() {
  if (enclosing().contains(this)) return;  // the enclosing bracket writes the rows and commits
  flush();
  if (own_) own_->commit();
  if (openBrackets().value(&db_) == this) openBrackets().remove(&db_);
}

}  // namespace data
