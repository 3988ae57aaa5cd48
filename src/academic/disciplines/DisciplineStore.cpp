/*
 * Reads and writes for disciplines and structure rows, over a database the caller passes. Whole
 * saves open a data::WriteBracket, send each row's change-log and queue entries through it, and
 * commit only after the last write. A refusal thrown earlier leaves the bracket uncommitted.
 * insertDiscipline runs instead in the caller's transaction and steps through codes until one
 * insert succeeds. Refusals raise std::runtime_error through refuse, and database errors pass
 * through unchanged.
 */
#include "academic/disciplines/DisciplineStore.h"

#include "data/WriteBracket.h"
#include "data/ops/Checks.h"
#include "data/ops/CourseLookups.h"
#include "data/ops/Rows.h"
#include "db/Error.h"
#include "db/Query.h"

#include <stdexcept>

namespace academic::disciplines {

namespace {
// The message reaches catchers through what(), converted by toStdString.
void refuse(const QString& text) { throw std::runtime_error(text.toStdString()); }
// Codes a save tries past the highest one before it gives up and reports the conflict.
constexpr int kAttempts = 20;
}  // namespace

QStringList modalityItems(db::Database& db) {
  QStringList list;
  db::Query q(db, "select mod_sigla, mod_nome from modalidade order by mod_sigla");
  for (const db::Row& r : q) list << r[0].trimmed() + " - " + r[1].trimmed();
  return list;
}

// max works on the string codes because every code is the course plus a zero-padded 3-digit
// sequence, so string order matches sequence order.
QString highestCode(db::Database& db, const QString& curso) {
  db::Query q(db, "Select max(disc_cod) as max_cod from disciplina where disc_curso = :curso");
  q.bind("curso", curso.trimmed());
  return q.scalar().trimmed();
}

// Example: highest "00000012005" gives "00000012006". If that insert fails on a duplicate key or a
// lock, codeSequence gives 6 and the next try is "00000012007". After 20 failed tries the last
// database error is rethrown, and any other error is rethrown at once. Past sequence 999, codeFor
// gives "" and the save is refused with kNoCodeLeft. v keeps the last code tried.
QString insertDiscipline(db::Database& db, Values& v) {
  const QString curso = v.value("DISC_CURSO").trimmed();
  QString code = nextCode(curso, highestCode(db, curso));
  for (int attempt = 1;; ++attempt) {
    if (code.isEmpty()) refuse(kNoCodeLeft);
    v["DISC_COD"] = code;
    try {
      insertRow(db, "DISCIPLINA", v);
      return code;
    } catch (const db::Error& e) {
      const bool taken = e.condition() == db::Condition::DuplicateKey || e.condition() == db::Condition::Locked;
      if (!taken || attempt >= kAttempts) throw;
    }
    // Another workstation holds this code (saved meanwhile, or in a save still open): the failed
    // insert left nothing behind, so the next code is tried in the same transaction.
    code = codeFor(curso, codeSequence(code) + 1);
  }
}

// v is taken by value, so the caller's record does not receive the code. The queue row is written
// only for a replicated course.
QString addDiscipline(db::Database& db, const data::Session& session, Values v) {
  data::WriteBracket w(db, session);
  const QString code = insertDiscipline(db, v);
  if (auto e = disciplineQueue("1", code)) w.enqueue(*e);
  w.log('I', "Disciplina", v.value("DISC_NOME").trimmed(), code);
  w.commit();
  return code;
}

// DISC_CH is bound with toInt, so a workload that is not a number is compared as 0.
bool sameNameAndHours(db::Database& db, const Values& v) {
  db::Query q(db,
              "SELECT DISC_NOME, disc_ch FROM DISCIPLINA WHERE DISC_NOME = :NOME AND DISC_CURSO = :CURSO "
              "and disc_ch = :ch AND DISC_COD <> :COD");
  q.bind("NOME", v.value("DISC_NOME").trimmed())
      .bind("CURSO", v.value("DISC_CURSO").trimmed())
      .bind("ch", v.value("DISC_CH").toInt())
      .bind("COD", v.value("DISC_COD").trimmed());  // a new discipline has no code yet: ""
  return q.first().has_value();
}

std::optional<db::Row> visibleDiscipline(db::Database& db, const data::Session& session, const QString& curso,
                                         const QString& cod) {
  // A blank course or code returns nullopt without a query.
  if (curso.trimmed().isEmpty() || cod.trimmed().isEmpty()) return std::nullopt;
  const auto rows = data::ops::BuscaDisciplina(db, session, curso.trimmed(), cod.trimmed());
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

// An unknown or hidden discipline is reported before an inactive one. Only "A" counts as active.
QString structureEntryRefusal(db::Database& db, const data::Session& session, const QString& curso,
                              const QString& cod) {
  const auto row = visibleDiscipline(db, session, curso, cod);
  if (!row) return kUnknownDiscipline;
  if ((*row)["DISC_ATIVO"].trimmed() != "A") return kExtinct;
  return {};
}

std::vector<db::Row> availableForTransfer(db::Database& db, const QString& curso, const QString& area) {
  // Extinct disciplines never appear, so "add all" cannot put one into the structure.
  db::Query q(db,
              "select disciplina.*, cast(' ' as varchar(1)) as seleciona from Disciplina where disc_curso = :Ccurso "
              "and disc_ativo = 'A' and disc_cod not in (select est_disc from est_disc where est_curso = :Ecurso "
              "and est_areac = :area) order by disc_nome");
  // The same course is bound under two names, once for the outer query and once for the subquery.
  q.bind("Ccurso", curso.trimmed()).bind("Ecurso", curso.trimmed()).bind("area", area.trimmed());
  return data::ops::rowsOf(q);
}

std::vector<db::Row> structureRows(db::Database& db, const QString& curso, const QString& area) {
  db::Query q(db,
              "select est_disc.*, disc_nome, disc_ch from est_disc, disciplina where est_disc = disc_cod "
              "and est_curso = :curso and est_areac = :area order by disc_nome");
  q.bind("curso", curso.trimmed()).bind("area", area.trimmed());
  return data::ops::rowsOf(q);
}

// Each discipline is read again inside the bracket, within the course. An unknown or inactive one
// refuses the whole list before commit, so the rows inserted before it are not committed. Every
// row is written active, and its centre is the course's first two characters (course "54000012"
// gives "54").
void transfer(db::Database& db, const data::Session& session, const QString& curso, const QString& area,
              const QStringList& discs, const TransferSettings& s) {
  const QString c = curso.trimmed(), a = area.trimmed();
  data::WriteBracket w(db, session);
  // Prepared once for the whole list: a transfer may hold hundreds of disciplines.
  db::Query state(db, "select disc_ativo from disciplina where disc_cod = :d and disc_curso = :c");
  db::Query insert(db,
                   "insert into est_disc (est_curso, est_areac, est_disc, est_modalidade, est_notobr, est_frqobr, "
                   "est_dtini, est_dtfim, est_sit, est_centro) values (:c, :a, :d, :m, :n, :f, :ini, :fim, 'A', :cent)");
  for (const QString& d : discs) {
    state.bind("d", d.trimmed()).bind("c", c);
    const auto row = state.first();
    if (!row) refuse(kUnknownDiscipline);
    if ((*row)[0].trimmed() != "A") refuse(kExtinct);
    insert.bind("c", c).bind("a", a).bind("d", d.trimmed()).bind("m", s.modalidade).bind("n", s.notObr)
        .bind("f", s.frqObr).bind("ini", s.dtIni).bind("fim", s.dtFim).bind("cent", c.left(2));
    insert.exec();
    w.log('I', "Est_Disc", kTransferText, transferLogKey(c, d, a));
    if (auto e = structureQueue("1", c, d, a)) w.enqueue(*e);
  }
  w.commit();
}

// Each discipline must pass PodeRemoverDiscEstrutura, whose non-empty message refuses the whole
// list. The log and queue rows are written before the delete, and the commit comes only after the
// last one.
void untransfer(db::Database& db, const data::Session& session, const QString& curso, const QString& area,
                const QStringList& discs) {
  const QString c = curso.trimmed(), a = area.trimmed();
  data::WriteBracket w(db, session);
  db::Query remove(db, "delete from est_disc where est_curso = :c and est_areac = :a and est_disc = :d");
  for (const QString& d : discs) {
    if (const QString r = data::ops::PodeRemoverDiscEstrutura(db, c, d.trimmed(), a); !r.isEmpty()) refuse(r);
    w.log('E', "Est_Disc", kTransferText, transferLogKey(c, d, a));
    // Campus installations take the removal as they take the structure screen's.
    if (auto e = structureQueue("3", c, d, a)) w.enqueue(*e);
    remove.bind("c", c).bind("a", a).bind("d", d.trimmed());
    remove.exec();
  }
  w.commit();
}

}  // namespace academic::disciplines
