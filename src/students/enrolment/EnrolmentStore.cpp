/*
 * Writes and removes enrolment rows of hist inside a data::WriteBracket. Commit is reached only
 * when no refusal or error was thrown first, and refusals are thrown as std::runtime_error
 * carrying the message. Each inserted, changed or removed row is queued through histQueue with
 * code "1", "2" or "3" and logged with its key text. A student's first enrolment in a term adds
 * the "MAT"/"CRD" occurrence. Removing the last enrolment of the term drops that occurrence and
 * resyncs the mirror columns. Further lookups supply disciplines, sections, situations and term
 * counts to the per-student screen.
 */
#include "students/enrolment/EnrolmentStore.h"

#include "academic/structure/StoreHelpers.h"
#include "data/ops/Occurrences.h"
#include "db/Query.h"
#include "students/StudentStore.h"

#include <stdexcept>

namespace students::enrolment {

namespace {
// Throwing makes every guard stop its caller at the first failure, before any commit.
[[noreturn]] void refuse(const QString& message) { throw std::runtime_error(message.toStdString()); }

// For example, RGA 123, discipline D1, year 2020 and semester 1 give "123 - D1 - 2020 - 1".
// Inserts and changes pass the intake-class columns, while removals pass the term columns.
QString keyText(const Values& h, const char* yearColumn, const char* semColumn) {
  return h.value("HST_RGA").trimmed() + " - " + h.value("HST_DISC").trimmed() + " - " +
         h.value(yearColumn).trimmed() + " - " + h.value(semColumn).trimmed();
}

// The grade concept starts as a single space and the grade as null, which removalRefusal treats as
// removable.
const char* kInsert =
    "insert into hist (hst_rga, hst_disc, hst_curso, hst_ano, hst_sem, hst_anocur, hst_semcur, hst_turma, "
    "hst_areac, hst_ch, hst_tiposit, hst_conceito, hst_nota, hst_internet, hst_dtcad, hst_obs) values "
    "(:rga, :disc, :curso, :ano, :sem, :anocur, :semcur, :turma, :areac, :ch, :sit, ' ', null, 'N', :dtcad, :obs)";

void bindRow(db::Query& q, const Values& h) {
  q.bind("rga", h.value("HST_RGA")).bind("disc", h.value("HST_DISC")).bind("curso", h.value("HST_CURSO"));
  q.bind("ano", h.value("HST_ANO")).bind("sem", h.value("HST_SEM"));
  q.bind("anocur", h.value("HST_ANOCUR")).bind("semcur", h.value("HST_SEMCUR"));
  q.bind("turma", h.value("HST_TURMA")).bind("areac", h.value("HST_AREAC")).bind("ch", h.value("HST_CH"));
  q.bind("sit", h.value("HST_TIPOSIT")).bind("dtcad", h.value("HST_DTCAD")).bind("obs", h.value("HST_OBS"));
}
}  // namespace

// The queue key is student, discipline and intake class, typed "SSII". Callers enqueue only when
// an entry comes back.
std::optional<data::QueueEntry> histQueue(const QString& tipo, const Values& h) {
  return academic::courseQueueEntry(tipo, h.value("HST_CURSO").trimmed(), "Hist",
                                    {"hst_rga", "hst_disc", "hst_anocur", "hst_semcur"}, "SSII",
                                    {h.value("HST_RGA").trimmed(), h.value("HST_DISC").trimmed(),
                                     h.value("HST_ANOCUR").trimmed(), h.value("HST_SEMCUR").trimmed()});
}

// The existence check makes repeated calls in one term add a single occurrence.
void ensureTermOccurrence(data::WriteBracket& w, const QString& rga, int ano, int sem, const QDate& date) {
  if (hasOccurrence(w.database(), rga, "MAT", "CRD", ano, sem)) return;
  appendOccurrence(w, rga, NewOccurrence{"MAT", "CRD", ano, sem, date}, kMirrorColumns);
}

GenerationResult generate(db::Database& db, const data::Session& session, const Generation& g,
                          const data::Progress& progress) {
  // The guards run before the bracket opens. A section clash refuses the whole run, not single
  // pairs.
  if (!g.ano) refuse(kNoYear);
  if (!g.sem) refuse(kNoSemester);
  if (hasSectionClash(g.offers)) refuse(kSectionClash);
  const int ano = *g.ano, sem = *g.sem;
  GenerationResult result;
  data::WriteBracket w(db, session);
  // Read once per student and once per pair, prepared once for the whole run.
  db::Query student(db, "select acd_nome, acd_tipocor, acd_especial, acd_ano from academic where acd_rga = :rga");
  db::Query enrolled(db, "SELECT hst_rga, hst_disc, hst_ano, hst_sem,acd_tipocor,acd_ocor,acd_especial from "
                         "hist,academic Where  hst_rga=acd_rga and hst_rga = :rga and hst_disc= :disc and "
                         "hst_ano = :ano and hst_sem = :sem");
  db::Query insert(db, kInsert);
  // For example, 3 students × 4 offers give 12 progress steps, one per pair, refused or not.
  const int total = int(g.students.size() * g.offers.size());
  int done = 0;
  for (const Student& s : g.students) {
    const auto r = student.bind("rga", s.rga).first();
    // Without an academic row, the name falls back to the grid's and the situation is empty.
    // pairRefusal then refuses every pair of that student.
    const StudentState st{r ? (*r)["ACD_NOME"].trimmed() : s.nome, r ? (*r)["ACD_TIPOCOR"].trimmed() : QString(),
                          r ? (*r)["ACD_ESPECIAL"].trimmed() : QString(),
                          r && !(*r)["ACD_ANO"].isNull() ? std::optional<int>((*r)["ACD_ANO"].toInt()) : std::nullopt};
    bool occurrence = false;
    for (const Offer& o : g.offers) {
      data::report(progress, st.nome + " - " + o.nome, done, total);
      ++done;
      // The duplicate test uses the term year and semester, not the intake class.
      const bool already = enrolled.bind("rga", s.rga).bind("disc", o.disc).bind("ano", ano).bind("sem", sem)
                               .first().has_value();
      // Refused pairs are recorded and skipped, so the run goes on with the rest.
      const QString refusal = pairRefusal(st, already, o.nome, ano);
      if (!refusal.isEmpty()) {
        result.refused << refusal;
        result.refusedPairs.push_back({st.nome, o.nome, refusal});
        continue;
      }
      const Values h{{"HST_RGA", s.rga},        {"HST_DISC", o.disc},      {"HST_CURSO", g.curso},
                     {"HST_ANO", ano},          {"HST_SEM", sem},          {"HST_ANOCUR", g.turAno},
                     {"HST_SEMCUR", g.turSem},  {"HST_TURMA", o.turma},    {"HST_AREAC", g.area},
                     {"HST_CH", o.ch},          {"HST_TIPOSIT", "MAT"},    {"HST_DTCAD", session.dataSessao}};
      bindRow(insert, h);
      insert.exec();
      if (auto e = histQueue("1", h)) w.enqueue(*e);
      w.log('I', "Hist", "Matrícula por Curso", keyText(h, "HST_ANOCUR", "HST_SEMCUR"));
      // The occurrence is ensured after the student's first written pair only. A student whose
      // pairs were all refused gets no occurrence.
      if (!occurrence) ensureTermOccurrence(w, s.rga, ano, sem, session.dataSessao);
      occurrence = true;
      ++result.written;
    }
  }
  data::report(progress, {}, total, total);
  w.commit();
  return result;
}

// Returns empty Values when no row matches, which callers use as "not there". The academic name,
// situation and occurrence columns come along with the hist row.
Values loadEnrolment(db::Database& db, const EnrolmentKey& k) {
  db::Query q(db, "select hist.*, acd_nome, acd_tipocor, acd_ocor from hist, academic where hst_rga = acd_rga "
                  "and hst_rga = :rga and hst_disc = :disc and hst_ano = :ano and hst_sem = :sem");
  q.bind("rga", k.rga).bind("disc", k.disc).bind("ano", k.ano).bind("sem", k.sem);
  const auto r = q.first();
  return r ? academic::valuesOf(*r) : Values{};
}

void removeEnrolmentRow(data::WriteBracket& w, const data::Session& session, const Values& h,
                        const QString& logText) {
  w.exec("delete from hist where hst_rga = :rga and hst_disc = :disc and hst_ano = :ano and hst_sem = :sem",
         {{"rga", h.value("HST_RGA")}, {"disc", h.value("HST_DISC")}, {"ano", h.value("HST_ANO")},
          {"sem", h.value("HST_SEM")}});
  afterEnrolmentRemoved(w, session, h, logText);
}

// Queues removal "3" and logs with the term columns. If another row of the same course, student
// and term remains, it stops there.
void afterEnrolmentRemoved(data::WriteBracket& w, const data::Session& session, const Values& h,
                           const QString& logText) {
  db::Database& db = w.database();
  const QString rga = h.value("HST_RGA").trimmed(), curso = h.value("HST_CURSO").trimmed();
  const int ano = h.value("HST_ANO").toInt(), sem = h.value("HST_SEM").toInt();
  if (auto e = histQueue("3", h)) w.enqueue(*e);
  w.log('E', "Hist", logText, keyText(h, "HST_ANO", "HST_SEM"));
  db::Query others(db, "Select first 1 hst_disc,hst_areac from hist  where hst_curso =  :curso1 and hst_rga =  :rga "
                       "and hst_ano =  :ano and hst_sem =  :sem");
  others.bind("curso1", curso).bind("rga", rga).bind("ano", ano).bind("sem", sem);
  if (others.first()) return;
  // The last enrolment of the term takes the term's occurrence with it, and the student's
  // situation becomes the latest occurrence left.
  if (data::ops::RemoveOcorrenciaMatricula(db, session, curso, rga, sem, ano) > 0) syncMirror(w, rga, 0, kMirrorColumns);
}

void checkRemoveOne(db::Database& db, const EnrolmentKey& k) {
  const Values h = loadEnrolment(db, k);
  // An empty load means the row is already gone, which is reported as removed by another user.
  if (h.isEmpty()) refuse("O registro foi removido por outro usuário!");
  const QString refusal = removalRefusal(h, h.value("ACD_TIPOCOR").trimmed(), false);
  if (!refusal.isEmpty()) refuse(refusal);
}

// The row is checked and then loaded again inside the open bracket, and the fresh copy is the one
// deleted.
void removeOne(db::Database& db, const data::Session& session, const EnrolmentKey& k) {
  data::WriteBracket w(db, session);
  checkRemoveOne(db, k);
  removeEnrolmentRow(w, session, loadEnrolment(db, k), "Matrícula por Curso");
  w.commit();
}

int removeAll(db::Database& db, const data::Session& session, const std::vector<EnrolmentKey>& keys,
              const data::Progress& progress) {
  data::WriteBracket w(db, session);
  int done = 0;
  for (const EnrolmentKey& k : keys) {
    const Values h = loadEnrolment(db, k);
    // Rows already gone are skipped and not counted.
    if (h.isEmpty()) continue;
    data::report(progress, h.value("ACD_NOME").trimmed() + " - " + k.disc, done, int(keys.size()));
    const QString refusal = removalRefusal(h, h.value("ACD_TIPOCOR").trimmed(), true);
    // The first refused row throws before commit, so no count is returned and the rows after it
    // are not visited.
    if (!refusal.isEmpty()) refuse(refusal);
    removeEnrolmentRow(w, session, h, "Matrícula por Curso");
    ++done;
  }
  w.commit();
  return done;
}

// When the discipline sits in several areas of the course structure, the lowest area by est_areac
// is taken. The result is nullopt when the discipline is outside the structure.
std::optional<Values> structureDiscipline(db::Database& db, const QString& curso, const QString& disc) {
  db::Query q(db, "select first 1 est_areac, disc_ch from est_disc, disciplina where est_disc = disc_cod "
                  "and est_curso = :c and est_disc = :d order by est_areac");
  if (const auto r = q.bind("c", curso).bind("d", disc).first()) return Values{{"EST_AREAC", (*r)["EST_AREAC"]}, {"DISC_CH", (*r)["DISC_CH"]}};
  return std::nullopt;
}

db::Value disciplineHours(db::Database& db, const QString& disc) {
  return db::Query(db, "select disc_ch from disciplina where disc_cod = :d").bind("d", disc).scalar();
}

// Lists the trimmed sections of that offer. The list is empty when the discipline is not offered
// for that course, intake class and term.
QStringList sections(db::Database& db, const QString& curso, int turAno, int turSem, int ano, int sem,
                     const QString& disc) {
  db::Query q(db, "Select lsto_turma from lista_oferta where lsto_curso= :curso  and lsto_turano= :turano and "
                  "lsto_tursem= :tursem and lsto_ano= :ano and lsto_semestre = :sem and lsto_disc  =  :disc");
  q.bind("curso", curso).bind("turano", turAno).bind("tursem", turSem).bind("ano", ano).bind("sem", sem)
      .bind("disc", disc);
  QStringList out;
  for (const db::Row& r : q) out << r[0].trimmed();
  return out;
}

QStringList situations(db::Database& db) {
  // The explicit null clause is needed because "<> 'DSP'" is not true for a null sdsc_tipo.
  // Entries read "code - description".
  db::Query q(db, "select sdsc_cod, sdsc_descricao from sitdisc where sdsc_tipo <> 'DSP' or sdsc_tipo is null "
                  "order by sdsc_descricao");
  QStringList out;
  for (const db::Row& r : q) out << r[0].trimmed() + " - " + r[1].trimmed();
  return out;
}

// The join counts only rows whose situation exists in sitdisc and is not of type 'DSP'.
int rowsInTerm(db::Database& db, const QString& rga, int ano, int sem) {
  db::Query q(db, "select count(*) from hist, sitdisc where hst_tiposit = sdsc_cod and "
                  "(sdsc_tipo <> 'DSP' or sdsc_tipo is null) and hst_rga = :rga and hst_ano = :ano and hst_sem = :sem");
  q.bind("rga", rga).bind("ano", ano).bind("sem", sem);
  return q.scalar().toInt();
}

// The order of checks is discipline, section, duplicate (insert only), intake year, then the
// special-student limit.
void checkSave(db::Database& db, const Values& student, const Values& row, bool inserting) {
  if (row.value("HST_DISC").trimmed().isEmpty()) refuse(kNoDiscipline);
  if (row.value("HST_TURMA").trimmed().isEmpty()) refuse(kNoSection);
  if (inserting && !loadEnrolment(db, {student.value("ACD_RGA").trimmed(), row.value("HST_DISC").trimmed(),
                                       row.value("HST_ANO").toInt(), row.value("HST_SEM").toInt()})
                         .isEmpty())
    refuse(kAlreadyEnrolled);
  const db::Value intake = student.value("ACD_ANO");
  if (!intake.isNull() && row.value("HST_ANO").toInt() < intake.toInt())
    refuse(intakeYearRefusal(student.value("ACD_NOME").trimmed()));
  // A special student takes at most two disciplines in a term.
  if (inserting && isSpecial(student.value("ACD_ESPECIAL").trimmed()) &&
      rowsInTerm(db, student.value("ACD_RGA").trimmed(), row.value("HST_ANO").toInt(), row.value("HST_SEM").toInt()) >= 2)
    refuse(kTwoAtMost);
}

// Adds the term occurrence, the queue entry "1" and the log. It issues no insert of its own.
void writeNewEnrolment(data::WriteBracket& w, const Values& h, const QDate& sessionDate) {
  ensureTermOccurrence(w, h.value("HST_RGA").trimmed(), h.value("HST_ANO").toInt(), h.value("HST_SEM").toInt(),
                       sessionDate);
  if (auto e = histQueue("1", h)) w.enqueue(*e);
  w.log('I', "Hist", "Matrícula por Aluno", keyText(h, "HST_ANOCUR", "HST_SEMCUR"));
}

void logEnrolmentChange(data::WriteBracket& w, const Values& before, const Values& after) {
  const EnrolmentChange c = enrolmentChange(before, after);
  if (c.text.isEmpty()) return;
  // Queue entry "2" carries only the changed columns, replacing the key-only lists that histQueue
  // set.
  if (auto e = histQueue("2", after)) {
    e->columns = c.columns;
    e->columnTypes = c.types;
    e->values = c.values;
    w.enqueue(*e);
  }
  w.log('A', "Hist", c.text, keyText(after, "HST_ANOCUR", "HST_SEMCUR"));
}

// Students who already have the term's "MAT"/"ELD" occurrence are skipped. For example, 5 students
// with 2 already done return 3. Progress is reported before the check, so skipped students still
// advance it.
int enrolThesisPreparation(db::Database& db, const data::Session& session, const ThesisPreparation& t,
                           const data::Progress& progress) {
  data::WriteBracket w(db, session);
  int changed = 0, done = 0;
  for (const QString& rga : t.rgas) {
    data::report(progress, rga, done++, int(t.rgas.size()));
    if (hasOccurrence(db, rga, "MAT", "ELD", t.ano, t.sem)) continue;
    // The occurrence is queued ("1") with the student's change ("2") when the course is replicated.
    const int seq = appendOccurrence(w, rga, NewOccurrence{"MAT", "ELD", t.ano, t.sem, t.date}, kMirrorColumns);
    // seq is the sequence appendOccurrence returned, logged as "RGA - seq".
    w.log('I', "Ocorrenc", kThesisLog, rga + " - " + QString::number(seq));
    ++changed;
  }
  w.commit();
  return changed;
}

}  // namespace students::enrolment
