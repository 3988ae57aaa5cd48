/*
 * Reads intake classes and the rows that hang from them (areas, coordinators, situations,
 * committee) with direct queries. It writes them through a data::WriteBracket, which also carries
 * change-log entries ('I' insert, 'A' change, 'E' removal) and any queue entry the ClassRules
 * helpers return: type "1" for inserts, "2" for changes, "3" for removals. The public writers open
 * their own bracket and call commit last. writeNewClassRows, situationInserted, situationRemoved
 * and removeClassRows write into a bracket the caller owns and never commit. Rule refusals are
 * thrown as std::runtime_error before any bracket is opened.
 */
#include "academic/classes/ClassStore.h"

#include "academic/classes/ClassRules.h"
#include "academic/structure/StoreHelpers.h"
#include "data/WriteBracket.h"
#include "data/ops/Checks.h"
#include "data/ops/Rows.h"
#include "db/Error.h"
#include "db/Query.h"

#include <stdexcept>

namespace academic::classes {

namespace {
// Key of one TURMA_CURSO row, used as the where-values of the keyed update and delete below.
Values classWhere(const ClassKey& k) {
  return {{"TUR_CURSO", k.curso}, {"TUR_ANO", k.ano}, {"TUR_SEM", k.sem}};
}
// Used for rule refusals, so the caller gets the refusal text as the exception's message.
void refuse(const QString& text) { throw std::runtime_error(text.toStdString()); }
}  // namespace

std::optional<Values> loadClass(db::Database& db, const ClassKey& k) {
  // The Tur_curso <> '' test means an empty course never loads a class, even if such a row exists.
  db::Query q(db,
              "Select * from turma_curso where Tur_curso <> '' and Tur_curso = :cond2 and Tur_ano = :ano1 "
              "and Tur_sem = :sem1");
  q.bind("cond2", k.curso).bind("ano1", k.ano).bind("sem1", k.sem);
  auto r = q.first();
  if (!r) return std::nullopt;
  return valuesOf(*r);
}

std::optional<std::pair<int, int>> latestStructure(db::Database& db, const QString& curso) {
  // Ordering by start year and then semester, both descending, picks (2020, 2) over (2020, 1) and
  // (2019, 2).
  db::Query q(db,
              "select first 1 ecr_anoini, ecr_semini from est_curso where ecr_curso = :c "
              "order by ecr_anoini desc, ecr_semini desc");
  q.bind("c", curso);
  auto r = q.first();
  if (!r) return std::nullopt;
  return std::make_pair((*r)[0].toInt(), (*r)[1].toInt());
}

std::optional<Values> latestClass(db::Database& db, const QString& curso) {
  // Same ordering as latestStructure: the highest year, and within it the highest semester.
  db::Query q(db, "select first 1 * from turma_curso where tur_curso = :c order by tur_ano desc, tur_sem desc");
  q.bind("c", curso);
  auto r = q.first();
  if (!r) return std::nullopt;
  return valuesOf(*r);
}

QStringList courseAreas(db::Database& db, const QString& curso) {
  db::Query q(db, "select cra_areac from curso_areac where cra_curso = :c order by cra_areac");
  q.bind("c", curso);
  QStringList list;
  // Codes are trimmed so they compare equal to the trimmed codes used as keys elsewhere in this
  // file.
  for (const db::Row& r : q) list << r[0].trimmed();
  return list;
}

QStringList classAreas(db::Database& db, const ClassKey& k) {
  db::Query q(db,
              "select ace_areac from areacest where ace_curso = :c and ace_ano = :a and ace_sem = :s "
              "order by ace_areac");
  q.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem);
  QStringList list;
  for (const db::Row& r : q) list << r[0].trimmed();
  return list;
}

bool hasInstalments(db::Database& db, const ClassKey& k) {
  // The join with academic counts only instalments whose student number has a row in academic;
  // first 1 stops at the first match.
  db::Query q(db,
              "select first 1 men_rga from mensalidade, academic where men_curso = :curso and men_anotur = :ano "
              "and men_semtur = :sem and men_rga = acd_rga");
  q.bind("curso", k.curso).bind("ano", k.ano).bind("sem", k.sem);
  return q.first().has_value();
}

bool structureExists(db::Database& db, const QString& curso, int ano, int sem) {
  db::Query q(db, "select 1 from est_curso where ecr_curso = :c and ecr_anoini = :a and ecr_semini = :s");
  q.bind("c", curso).bind("a", ano).bind("s", sem);
  return q.first().has_value();
}

QStringList situationChoices(db::Database& db) {
  // The leading empty entry lets the drop-down show no situation.
  QStringList list{""};
  db::Query q(db, "select scur_cod, scur_descricao from sitcur order by scur_cod");
  for (const db::Row& r : q) list << r[0].trimmed() + " - " + r[1].trimmed();
  return list;
}

std::vector<db::Row> areasNotInClass(db::Database& db, const ClassKey& k) {
  // Only active course areas (cra_sit = 'S') are offered. The extra seleciona column is 'X' here
  // and ' ' in areasOfClass. :curso and :curso2 are bound to the same course.
  db::Query q(db,
              "select curso_areac.*, cast('X' as varchar(1)) as seleciona from curso_areac where cra_curso = :curso "
              "and cra_sit = 'S' and cra_areac not in (select ace_areac from AreaCEst where ace_curso = :curso2 "
              "and ace_ano = :ano and ace_sem = :sem) order by cra_areac");
  q.bind("curso", k.curso).bind("curso2", k.curso).bind("ano", k.ano).bind("sem", k.sem);
  return data::ops::rowsOf(q);
}

std::vector<db::Row> areasOfClass(db::Database& db, const ClassKey& k) {
  // This is an inner join, so a class area with no matching curso_areac row is left out of the
  // list.
  db::Query q(db,
              "select AreaCEst.*, curso_areac.*, cast(' ' as varchar(1)) as seleciona from AreaCEst, curso_areac "
              "where ace_curso = :curso and ace_ano = :ano and ace_sem = :sem and cra_curso = ace_curso "
              "and cra_areac = ace_areac order by ace_areac");
  q.bind("curso", k.curso).bind("ano", k.ano).bind("sem", k.sem);
  return data::ops::rowsOf(q);
}

// Writes nothing for the class row itself and logs no class entry. The situation row gets no queue
// or log entry here. All rows go through w's database, and committing is left to the caller's
// bracket.
void writeNewClassRows(data::WriteBracket& w, const Values& v, const QDate& today) {
  const ClassKey k{v.value("TUR_CURSO").trimmed(), v.value("TUR_ANO").toInt(), v.value("TUR_SEM").toInt()};
  // areasForNewClass turns an empty course area list into the single area "00", so the class never
  // starts without an area.
  for (const QString& a : areasForNewClass(courseAreas(w.database(), k.curso))) {
    w.exec("insert into areacest (ace_curso, ace_ano, ace_sem, ace_areac) values (:c, :a, :s, :area)",
           {{"c", k.curso}, {"a", k.ano}, {"s", k.sem}, {"area", a}});
    if (auto e = areaQueue("1", k.curso, k.ano, k.sem, a)) w.enqueue(*e);
    w.log('I', "AreaCEst", {}, areaLogKey(k.curso, k.ano, a));
  }
  // The first situation is always code 1 with situation "01", spanning the class's own TUR_DTINI
  // to TUR_DTFIN.
  w.exec("insert into sitturma (stur_curso, stur_turano, stur_tursem, stur_cod, stur_sit, stur_dtini, stur_dtfim) "
         "values (:c, :a, :s, 1, '01', :ini, :fim)",
         {{"c", k.curso}, {"a", k.ano}, {"s", k.sem}, {"ini", v.value("TUR_DTINI")}, {"fim", v.value("TUR_DTFIN")}});
  const QString cpf = v.value("TUR_COORDENADOR").trimmed();
  // A blank coordinator means no coordenador row, queue entry or log entry.
  if (cpf.isEmpty()) return;
  // An invalid or null class start date falls back to `today` as the coordinator's date.
  const QDate start = v.value("TUR_DTINI").date().isValid() ? v.value("TUR_DTINI").date() : today;
  w.exec("insert into coordenador (cord_curso, cord_cod, cord_cpf, cord_data, cord_turano, cord_tursem) "
         "values (:c, 1, :cpf, :d, :a, :s)",
         {{"c", k.curso}, {"cpf", cpf}, {"d", start}, {"a", k.ano}, {"s", k.sem}});
  if (auto e = coordinatorQueue("1", k.curso, k.ano, k.sem, 1)) w.enqueue(*e);
  // The key is the class key plus the coordinator number, e.g. course ABC, 2024, semester 1 gives
  // "ABC - 2024 - 1 - 1".
  w.log('I', "Coordenador", cpf, classLogKey(k.curso, k.ano, k.sem) + " - 1");
}

void situationInserted(data::WriteBracket& w, const ClassKey& k, int cod, const QString& sit, const QDate& start) {
  // Targets the highest code below `cod`, the situation just before the new one. For code 1 the
  // subquery's max is null, so no row matches and nothing is closed. A new situation starting on
  // the 1st of a month ends the previous one on the last day of the month before.
  w.exec("update sitturma set stur_dtfim = :fim where stur_curso = :c and stur_turano = :a and stur_tursem = :s "
         "and stur_cod = (select max(stur_cod) from sitturma where stur_curso = :c and stur_turano = :a "
         "and stur_tursem = :s and stur_cod < :cod)",
         {{"fim", previousSituationEnd(start)}, {"c", k.curso}, {"a", k.ano}, {"s", k.sem}, {"cod", cod}});
  // The class takes the new situation and is unblocked every time, whatever its block flag was.
  w.exec("update turma_curso set tur_sit = :sit, tur_bloqueio = 'N' where tur_curso = :c and tur_ano = :a and tur_sem = :s",
         {{"sit", sit}, {"c", k.curso}, {"a", k.ano}, {"s", k.sem}});
}

void situationRemoved(data::WriteBracket& w, const ClassKey& k, int cod) {
  // Picks the situation just below `cod`: for codes 1, 2, 3 and cod 3 it is code 2. This function
  // deletes no row.
  db::Query q(w.database(), "select first 1 stur_cod, stur_sit, stur_dtini from sitturma where stur_curso = :c "
                            "and stur_turano = :a and stur_tursem = :s and stur_cod < :cod order by stur_cod desc");
  q.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem).bind("cod", cod);
  auto now = q.first();
  // Without an earlier situation, neither the situation rows nor the class change.
  if (!now) return;
  w.exec("update sitturma set stur_dtfim = :fim where stur_curso = :c and stur_turano = :a and stur_tursem = :s "
         "and stur_cod = :cod",
         {{"fim", reopenedEnd((*now)[2].date())}, {"c", k.curso}, {"a", k.ano}, {"s", k.sem}, {"cod", (*now)[0].toInt()}});
  w.exec("update turma_curso set tur_sit = :sit, tur_bloqueio = 'N' where tur_curso = :c and tur_ano = :a and tur_sem = :s",
         {{"sit", (*now)[1].trimmed()}, {"c", k.curso}, {"a", k.ano}, {"s", k.sem}});
}

void insertClass(db::Database& db, const data::Session& session, const Values& v) {
  const ClassKey k{v.value("TUR_CURSO").trimmed(), v.value("TUR_ANO").toInt(), v.value("TUR_SEM").toInt()};
  // The course areas are read before the bracket is opened.
  const QStringList areas = areasForNewClass(courseAreas(db, k.curso));
  data::WriteBracket w(db, session);
  insertRow(db, "TURMA_CURSO", v);
  for (const QString& a : areas) {
    insertRow(db, "AREACEST", {{"ACE_CURSO", k.curso}, {"ACE_ANO", k.ano}, {"ACE_SEM", k.sem}, {"ACE_AREAC", a}});
    if (auto e = areaQueue("1", k.curso, k.ano, k.sem, a)) w.enqueue(*e);
    w.log('I', "AreaCEst", {}, areaLogKey(k.curso, k.ano, a));
  }
  // The class's queue and log entries come after its areas' entries. No coordinator row is written
  // on this path.
  if (auto e = classQueue("1", k.curso, k.ano, k.sem)) w.enqueue(*e);
  w.log('I', "Turma_Curso", {}, classLogKey(k.curso, k.ano, k.sem));
  // Situation 1 "01" is inserted without a queue or log entry.
  insertRow(db, "SITTURMA",
            {{"STUR_CURSO", k.curso}, {"STUR_TURANO", k.ano}, {"STUR_TURSEM", k.sem}, {"STUR_COD", 1},
             {"STUR_SIT", "01"}, {"STUR_DTINI", v.value("TUR_DTINI")}, {"STUR_DTFIM", v.value("TUR_DTFIN")}});
  w.commit();
}

void updateClass(db::Database& db, const data::Session& session, const Values& before, const Values& after) {
  // The key comes from `before`, so the row is found by the values it had when loaded.
  const ClassKey k{before.value("TUR_CURSO").trimmed(), before.value("TUR_ANO").toInt(),
                   before.value("TUR_SEM").toInt()};
  Values set;
  // Only the editable columns are written, all of them, even when nothing changed.
  for (const QString& c : classEditableColumns()) set[c] = after.value(c);
  const ClassChange change = classChange(before, after);
  data::WriteBracket w(db, session);
  // Zero updated rows means another user removed the class, and the write fails before commit.
  if (updateRow(db, "TURMA_CURSO", set, classWhere(k)) == 0) throw db::rowRemovedByAnother();
  // An unchanged record writes no log entry and no queue entry. The queue entry carries only the
  // changed columns, their types and their new values.
  if (!change.empty()) {
    if (auto e = classQueue("2", k.curso, k.ano, k.sem)) {
      e->columns = change.columns;
      e->columnTypes = change.types;
      e->values = change.values;
      w.enqueue(*e);
    }
    w.log('A', "turma_curso", change.text, classLogKey(k.curso, k.ano, k.sem));
  }
  w.commit();
}

void removeClassRows(data::WriteBracket& w, const ClassKey& k) {
  db::Database& db = w.database();
  // Each area is queued and logged while it still exists, before the bulk delete below.
  for (const QString& a : classAreas(db, k)) {
    if (auto e = areaQueue("3", k.curso, k.ano, k.sem, a)) w.enqueue(*e);
    w.log('E', "AreaCEst", {}, areaLogKey(k.curso, k.ano, a));
  }
  deleteRows(db, "AREACEST", {{"ACE_CURSO", k.curso}, {"ACE_ANO", k.ano}, {"ACE_SEM", k.sem}});
  {
    db::Query q(db, "select cord_cod from coordenador where cord_curso = :c and cord_turano = :a and cord_tursem = :s");
    q.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem);
    // Coordinators and situations are read row by row before their deletes, so each gets its own
    // removal entry keyed by its number.
    for (const db::Row& r : q) {
      if (auto e = coordinatorQueue("3", k.curso, k.ano, k.sem, r[0].toInt())) w.enqueue(*e);
      w.log('E', "Coordenador", {}, classLogKey(k.curso, k.ano, k.sem) + " - " + r[0].trimmed());
    }
  }
  deleteRows(db, "COORDENADOR", {{"CORD_CURSO", k.curso}, {"CORD_TURANO", k.ano}, {"CORD_TURSEM", k.sem}});
  {
    db::Query q(db, "select stur_cod from sitturma where stur_curso = :c and stur_turano = :a and stur_tursem = :s");
    q.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem);
    for (const db::Row& r : q) {
      if (auto e = situationRowQueue("3", k.curso, k.ano, k.sem, r[0].toInt())) w.enqueue(*e);
      w.log('E', "SitTurma", {}, classLogKey(k.curso, k.ano, k.sem) + " - " + r[0].trimmed());
    }
  }
  deleteRows(db, "SITTURMA", {{"STUR_CURSO", k.curso}, {"STUR_TURANO", k.ano}, {"STUR_TURSEM", k.sem}});
}

void removeClass(db::Database& db, const data::Session& session, const ClassKey& k) {
  // Refused before the bracket is opened, so nothing is written when the class has students.
  if (data::ops::AlunosNaTurma(db, k.curso, k.ano, k.sem))
    refuse("Não é possível remover, pois existem alunos na estrutura dessa turma!");
  data::WriteBracket w(db, session);
  removeClassRows(w, k);
  if (auto e = classQueue("3", k.curso, k.ano, k.sem)) w.enqueue(*e);
  w.log('E', "turma_curso", {}, classLogKey(k.curso, k.ano, k.sem));
  // The class row is deleted last, after its dependent rows and its own removal entries. Zero rows
  // deleted means another user removed it first.
  if (deleteRows(db, "TURMA_CURSO", classWhere(k)) == 0) throw db::rowRemovedByAnother();
  w.commit();
}

void addAreas(db::Database& db, const data::Session& session, const ClassKey& k, const QStringList& areas) {
  data::WriteBracket w(db, session);
  for (const QString& a : areas) {
    // Areas added here get a log entry each but no queue entry.
    insertRow(db, "AREACEST", {{"ACE_CURSO", k.curso}, {"ACE_ANO", k.ano}, {"ACE_SEM", k.sem}, {"ACE_AREAC", a}});
    w.log('I', "AreaCEst", {}, areaLogKey(k.curso, k.ano, a));
  }
  w.commit();
}

void removeAreas(db::Database& db, const data::Session& session, const ClassKey& k, const QStringList& areas) {
  const QStringList current = classAreas(db, k);
  // The refusal is judged on the class's current area count, not on how many areas are marked.
  if (const QString r = removeAreaRefusal(int(current.size())); !r.isEmpty()) refuse(r);
  int left = int(current.size());
  data::WriteBracket w(db, session);
  for (const QString& a : areas) {
    // With 3 areas and all 3 marked, the first two are deleted (left goes 3→2→1) and the third is
    // skipped. An area not in the class is still logged, but deletes 0 rows and leaves `left`
    // unchanged.
    if (left <= 1) break;  // a class keeps at least one area
    w.log('E', "AreaCEst", {}, areaLogKey(k.curso, k.ano, a));
    left -= deleteRows(db, "AREACEST", {{"ACE_CURSO", k.curso}, {"ACE_ANO", k.ano}, {"ACE_SEM", k.sem}, {"ACE_AREAC", a}});
  }
  w.commit();
}

int nextSituationCode(db::Database& db, const ClassKey& k) {
  db::Query q(db,
              "select max(stur_cod) from Sitturma where stur_curso = :curso and stur_turano = :ano "
              "and stur_tursem = :sem");
  q.bind("curso", k.curso).bind("ano", k.ano).bind("sem", k.sem);
  // The next code is one past the highest, e.g. codes 1, 2, 3 give 4.
  return q.scalar().toInt() + 1;
}

void saveSituation(db::Database& db, const data::Session& session, const ClassKey& k, const Situation& s,
                   bool inserting) {
  data::WriteBracket w(db, session);
  // The log key is the situation number alone, unlike removeSituation's class key plus number.
  w.log(inserting ? 'I' : 'A', "SitTurma", {}, QString::number(s.cod));
  const Values key{{"STUR_CURSO", k.curso}, {"STUR_TURANO", k.ano}, {"STUR_TURSEM", k.sem}, {"STUR_COD", s.cod}};
  const Values cols{{"STUR_SIT", s.sit}, {"STUR_RESOLUCAO", s.resolucao}, {"STUR_DTINI", s.dtIni},
                    {"STUR_DTFIM", s.dtFim}};
  if (inserting) {
    Values all = key;
    // An insert writes the key columns plus the four data columns in one row.
    for (auto [c, v] : cols.asKeyValueRange()) all[c] = v;
    insertRow(db, "SITTURMA", all);
  } else if (updateRow(db, "SITTURMA", cols, key) == 0) {
    throw db::rowRemovedByAnother();
  }
  // Queued for every save, insert or change, with no replication check.
  w.enqueue(situationSaveQueue(s.cod));
  // Only an insert closes the previous situation and moves the class's situation. A change to an
  // existing situation leaves the class row as it is.
  if (inserting) situationInserted(w, k, s.cod, s.sit, s.dtIni);
  w.commit();
}

void removeSituation(db::Database& db, const data::Session& session, const ClassKey& k, int cod) {
  db::Query all(db,
                "select stur_cod, stur_sit, stur_dtini from sitturma where stur_curso = :c and stur_turano = :a "
                "and stur_tursem = :s order by stur_cod");
  all.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem);
  std::vector<db::Row> rows;
  for (const db::Row& r : all) rows.push_back(r);
  // `last` is the highest code, because rows are ordered by stur_cod; it is 0 when the class has
  // none.
  const int last = rows.empty() ? 0 : rows.back()[0].toInt();
  if (const QString r = removeSituationRefusal(cod, int(rows.size()), last); !r.isEmpty()) refuse(r);
  // Indexing at size - 2 needs at least two rows, so this line relies on the refusal above having
  // stopped smaller counts. For codes 1, 2, 3 with 3 removed, `now` is code 2.
  const db::Row& now = rows[rows.size() - 2];  // the situation that becomes the last
  data::WriteBracket w(db, session);
  w.log('E', "SitTurma", {}, classLogKey(k.curso, k.ano, k.sem) + " - " + QString::number(cod));
  deleteRows(db, "SITTURMA", {{"STUR_CURSO", k.curso}, {"STUR_TURANO", k.ano}, {"STUR_TURSEM", k.sem}, {"STUR_COD", cod}});
  // These updates do not check their counts, unlike updateClass and saveSituation. No queue entry
  // is written for the removal.
  updateRow(db, "SITTURMA", {{"STUR_DTFIM", reopenedEnd(now[2].date())}},
            {{"STUR_CURSO", k.curso}, {"STUR_TURANO", k.ano}, {"STUR_TURSEM", k.sem}, {"STUR_COD", now[0].toInt()}});
  updateRow(db, "TURMA_CURSO", {{"TUR_SIT", now[1].trimmed()}, {"TUR_BLOQUEIO", "N"}},
            {{"TUR_CURSO", k.curso}, {"TUR_ANO", k.ano}, {"TUR_SEM", k.sem}});
  w.commit();
}

std::optional<Values> loadCommittee(db::Database& db, const ClassKey& k) {
  db::Query q(db, "select turmembro.* from turmembro where turm_curso = :curso and turm_ano = :ano and turm_sem = :sem");
  q.bind("curso", k.curso).bind("ano", k.ano).bind("sem", k.sem);
  auto r = q.first();
  if (!r) return std::nullopt;
  return valuesOf(*r);
}

void saveCommittee(db::Database& db, const data::Session& session, const ClassKey& k, const Values& v,
                   bool inserting) {
  // The committee is checked before the bracket is opened, so a refusal writes nothing.
  if (const QString r = checkCommittee(v); !r.isEmpty()) refuse(r);
  const Values key{{"TURM_CURSO", k.curso}, {"TURM_ANO", k.ano}, {"TURM_SEM", k.sem}};
  Values cols;
  // Only these eight columns are written; the key columns come from `k`, not from `v`.
  for (const char* c : {"TURM_PRESIDENTE", "TURM_MEMBRO1", "TURM_MEMBRO2", "TURM_MEMBRO3", "TURM_OBS",
                        "TURM_COMISSAO", "TURM_SELECAO", "TURM_CRITERIOS"})
    cols[c] = v.value(c);
  data::WriteBracket w(db, session);
  if (inserting) {
    Values all = key;
    for (auto [c, val] : cols.asKeyValueRange()) all[c] = val;
    insertRow(db, "TURMEMBRO", all);
  } else if (updateRow(db, "TURMEMBRO", cols, key) == 0) {
    throw db::rowRemovedByAnother();
  }
  // The change text is a single space on insert and change, and empty on removal, as in
  // CommitteeRules::writeEntries. No queue entry is written.
  w.log(inserting ? 'I' : 'A', "TurMembro", " ", classLogKey(k.curso, k.ano, k.sem));
  w.commit();
}

void removeCommittee(db::Database& db, const data::Session& session, const ClassKey& k) {
  data::WriteBracket w(db, session);
  // The removal is logged before the delete. If the delete finds no row, the throw comes before
  // commit.
  w.log('E', "TurMembro", {}, classLogKey(k.curso, k.ano, k.sem));
  if (deleteRows(db, "TURMEMBRO", {{"TURM_CURSO", k.curso}, {"TURM_ANO", k.ano}, {"TURM_SEM", k.sem}}) == 0)
    throw db::rowRemovedByAnother();
  w.commit();
}

}  // namespace academic::classes
