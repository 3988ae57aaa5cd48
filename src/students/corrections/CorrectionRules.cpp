/*
 * Checks and runs three bulk corrections on the academic data. The first moves students to another
 * intake class under new RGAs, the second substitutes one discipline for another in a class's
 * offer, and the third moves a class's offer to another term. Each check returns the first Refusal
 * together with the field to focus. Each run opens one WriteBracket and copies the key rows with
 * insertRow. Through the bracket it then updates the dependent rows, deletes the old ones and
 * queues replication entries and log lines, and it commits once at the end. Every run reports
 * progress per item and returns what it did.
 */
#include "students/corrections/CorrectionRules.h"

#include "academic/structure/StoreHelpers.h"
#include "data/Scope.h"
#include "data/WriteBracket.h"
#include "db/Query.h"
#include "students/StudentStore.h"
#include "students/production/ProductionRules.h"

namespace students::corrections {

namespace {

using academic::courseQueueEntry;
using academic::insertRow;
using academic::valuesOf;

// True only when the whole text parses as an int: empty or non-digit text gives false, which the
// checks use to refuse years and semesters.
bool isNumber(const QString& v) {
  bool ok = false;
  v.toInt(&ok);
  return ok;
}

// Runs one select with named binds and returns every row as Values. The callers read the columns
// by upper-case names.
std::vector<academic::Values> readRows(db::Database& db, const QString& sql,
                                       std::initializer_list<std::pair<QString, db::Value>> binds) {
  db::Query q(db, sql);
  for (const auto& [k, v] : binds) q.bind(k, v);
  std::vector<academic::Values> rows;
  for (const db::Row& r : q) rows.push_back(valuesOf(r));
  return rows;
}

// The tables that hold a student by RGA besides the occurrences: they move to the new RGA.
struct Holder {
  const char* table;
  const char* column;
  const char* logTable;
};
// Tables whose RGA column is rewritten in place by correctRgas; a log line is written for a table
// only when at least one of its rows changed.
constexpr Holder kHolders[] = {
    {"trab_aluno", "tra_rga", "Trab_Aluno"},
    {"mensalidade", "men_rga", "Mensalidade"},
    {"bolsista", "bol_rga", "Bolsista"},
};

// Joins year and semester with a slash: ano 3 and sem 2 give 3/2.
QString termText(const QString& ano, const QString& sem) { return ano + "/" + sem; }

// A student author's new RGA, for the campuses that receive that student's authors.
std::optional<data::QueueEntry> authorRgaQueue(const QString& cpf, const QString& rga) {
  const production::Author author{cpf, rga, production::kStudent};
  const production::Replication r = production::authorReplication(author, {});
  // No entry is made when authorReplication reports nothing to queue. Otherwise the entry is an
  // update (tipo 2) of AT_RGACPF keyed by AT_CPF, sent to the centre or to all centres as r says.
  if (!r.queued) return std::nullopt;
  data::QueueEntry e;
  e.tipo = "2";
  e.allCent = r.allCent;
  e.centro = r.centre;
  e.tabela = "AUTOR";
  e.keyColumns = {"AT_CPF"};
  e.keyTypes = "S";
  e.keyValues = {cpf};
  e.columns = {"AT_RGACPF"};
  e.columnTypes = "S";
  e.values = {rga};
  return e;
}

// first 1 stops at one row: the answer is only whether the discipline appears in the course's
// structure.
bool inStructure(db::Database& db, const QString& curso, const QString& disc) {
  db::Query q(db, "select first 1 est_disc from est_disc where est_curso = :curso and est_disc = :disc");
  q.bind("curso", curso).bind("disc", disc);
  return q.first().has_value();
}

// The empty course is refused before the scope check, so courseInScope never receives an empty
// code.
std::optional<Refusal> courseRefusal(db::Database& db, const data::Session& s, const QString& curso) {
  if (curso.isEmpty()) return Refusal{"Informe o curso!", "curso"};
  if (!courseInScope(db, s, curso)) return Refusal{"Curso não Cadastrado!", "curso"};
  return std::nullopt;
}

// Seven key columns of lista_oferta, matching the seven letters of the SIIIISI type strings passed
// with them.
const QStringList kOfferKey = {"lsto_curso", "lsto_turano", "lsto_tursem", "lsto_ano", "lsto_semestre", "lsto_disc",
                               "lsto_turma"};
// Reads each key column upper-case and trimmed, in kOfferKey order, so the values line up with the
// names and types.
QStringList offerKeyValues(const academic::Values& o) {
  QStringList v;
  for (const QString& c : kOfferKey) v << o.value(c.toUpper()).trimmed();
  return v;
}
// Eight key columns of prof_disc, matching the SIIIISIS type strings.
const QStringList kProfKey = {"pdsc_curso", "pdsc_turano", "pdsc_tursem", "pdsc_ano", "pdsc_semestre",
                              "pdsc_disc",  "pdsc_turma",  "pdsc_prof"};
QStringList profKeyValues(const academic::Values& p) {
  QStringList v;
  for (const QString& c : kProfKey) v << p.value(c.toUpper()).trimmed();
  return v;
}

}  // namespace

// ---- RGA correction ----

std::optional<Refusal> checkRgaCorrection(db::Database& db, const data::Session& s, const RgaTyped& t) {
  // Checks run in field order and stop at the first failure. The target class must parse and exist
  // for the course before the equality test, so an unregistered target is reported even when it
  // equals the current class.
  if (auto r = courseRefusal(db, s, t.curso)) return r;
  if (t.ano.isEmpty()) return Refusal{"Informe o ano da Turma de Ingresso!", "ano"};
  if (t.sem.isEmpty()) return Refusal{"Informe o semestre da turma de Ingresso!", "sem"};
  if (t.novoAno.isEmpty()) return Refusal{"Informe o ano da Nova Turma de Ingresso!", "novoAno"};
  if (t.novoSem.isEmpty()) return Refusal{"Informe o semestre da Nova turma de Ingresso!", "novoSem"};
  if (!isNumber(t.novoAno) || !isNumber(t.novoSem) || !intakeExists(db, t.curso, t.novoAno.toInt(), t.novoSem.toInt()))
    return Refusal{"A nova turma de ingresso não está cadastrada para o curso!", "novoAno"};
  if (t.novoAno == t.ano && t.novoSem == t.sem)
    return Refusal{"A nova turma de ingresso deve ser diferente da turma atual!", "novoAno"};
  return std::nullopt;
}

std::optional<Refusal> checkRgaStudents(db::Database& db, const data::Session& s, const RgaCorrection& c) {
  // The query is prepared once with the scope's condition appended. Inside the loop it is rebound
  // for each RGA, and the scope binds are applied again after the others.
  const data::Scope scope = data::Scope::courses(s);
  db::Query q(db, "select acd_rga from academic, curso where acd_curso = cur_cod and acd_rga = :rga "
                  "and acd_curso = :curso and acd_anoturma = :ano and acd_semturma = :sem and acd_tipocor = 'ING'" +
                      scope.sql());
  for (const QString& rga : c.rgas) {
    q.bind("rga", rga.trimmed()).bind("curso", c.curso.trimmed()).bind("ano", c.ano).bind("sem", c.sem);
    scope.bindTo(q);
    // The first RGA that is not an ING student of that course and class stops the check, and the
    // refusal names it.
    if (!q.first()) return Refusal{kRgaNotInClass.arg(rga.trimmed()), "curso"};
  }
  return std::nullopt;
}

std::vector<std::pair<QString, QString>> correctRgas(db::Database& db, const data::Session& s, const RgaCorrection& c,
                                                     const data::Progress& progress) {
  // The students check is repeated here. Its refusal is thrown as a runtime_error carrying the
  // text, before the bracket is opened.
  if (auto r = checkRgaStudents(db, s, c)) throw std::runtime_error(r->text.toStdString());
  std::vector<std::pair<QString, QString>> done;
  data::WriteBracket w(db, s);
  const int total = int(c.rgas.size());
  for (const QString& old : c.rgas) {
    // select * keeps every column, so the copy below differs from the old row only in the fields
    // overwritten.
    const auto students = readRows(db, "select * from academic where acd_rga = :rga", {{"rga", old}});
    // An RGA with no academic row throws here, and the commit at the end is never reached.
    if (students.empty()) throw std::runtime_error(QString("RGA inexistente! (%1)").arg(old).toStdString());
    // The next number sees the rows this run already wrote: two students moved into an empty
    // class get 001 and 002.
    const QString rga = nextRga(db, c.novoAno, c.novoSem, c.curso);
    // Progress counts from 1: the third of ten RGAs reports 3 of 10.
    data::report(progress, old + " -> " + rga + "  " + students.front().value("ACD_NOME").trimmed(),
                 int(done.size()) + 1, total);
    academic::Values student = students.front();
    student["ACD_RGA"] = rga;
    student["ACD_CURSO"] = c.curso;
    student["ACD_ANOTURMA"] = c.novoAno;
    student["ACD_SEMTURMA"] = c.novoSem;
    // ACD_ANO and ACD_SEM are set to the new class too, not only the class columns.
    student["ACD_ANO"] = c.novoAno;
    student["ACD_SEM"] = c.novoSem;
    insertRow(db, "ACADEMIC", student);

    // Occurrences are copied in ocor_seq order and keep their sequence numbers, so the same seq
    // values are queued below for the new RGA and for the old.
    const auto occurrences =
        readRows(db, "select * from ocorrenc where ocor_rga = :rga order by ocor_seq", {{"rga", old}});
    for (academic::Values o : occurrences) {
      o["OCOR_RGA"] = rga;
      insertRow(db, "OCORRENC", o);
    }
    for (const Holder& h : kHolders) {
      const int moved = w.exec(QString("update %1 set %2 = :novo where %2 = :old").arg(h.table, h.column),
                               {{"novo", rga}, {"old", old}});
      if (moved > 0) w.log('A', h.logTable, "Substituiu RGA " + old + " por " + rga, rga);
    }
    // The student's authorship of scientific production follows the new RGA.
    for (const academic::Values& a :
         readRows(db, "select at_cpf from autor where at_rgacpf = :old and at_docdisc = 'A'", {{"old", old}})) {
      const QString cpf = a.value("AT_CPF").trimmed();
      w.exec("update autor set at_rgacpf = :novo where at_cpf = :cpf", {{"novo", rga}, {"cpf", cpf}});
      w.log('A', "AUTOR", "Substituiu RGA " + old + " por " + rga, cpf);
      if (auto e = authorRgaQueue(cpf, rga)) w.enqueue(*e);
    }
    // Logged after the dependent tables and authors have moved, keyed by the new RGA.
    w.log('I', "Academic", "Substituiu RGA " + old + " por " + rga, rga);

    // Replication order: the new student and its occurrences are queued as inserts (tipo 1) first.
    // Then the old occurrences are queued for deletion (tipo 3), and the old student last.
    if (auto e = studentQueue("1", c.curso, rga)) w.enqueue(*e);
    for (const academic::Values& o : occurrences)
      if (auto e = occurrenceQueue("1", c.curso, rga, o.value("OCOR_SEQ").toInt())) w.enqueue(*e);
    for (const academic::Values& o : occurrences)
      if (auto e = occurrenceQueue("3", c.curso, old, o.value("OCOR_SEQ").toInt())) w.enqueue(*e);
    if (auto e = studentQueue("3", c.curso, old)) w.enqueue(*e);

    // Old occurrences are deleted before the old academic row, the reverse of the insert order.
    w.exec("delete from ocorrenc where ocor_rga = :rga", {{"rga", old}});
    w.exec("delete from academic where acd_rga = :rga", {{"rga", old}});
    done.emplace_back(old, rga);
  }
  // A single commit after every RGA has been moved; done pairs each old RGA with its new one in
  // input order.
  w.commit();
  return done;
}

// ---- discipline substitution ----

std::optional<Refusal> checkDisciplineSwap(db::Database& db, const data::Session& s, const DisciplineSwap& d) {
  // Order of the checks: course, the four terms as non-empty, the two disciplines and that they
  // differ, structure membership, and lastly that the terms are numbers. Every number failure
  // points at ano.
  if (auto r = courseRefusal(db, s, d.curso)) return r;
  if (d.ano.isEmpty()) return Refusal{"Informe o ano do curso!", "ano"};
  if (d.sem.isEmpty()) return Refusal{"Informe o semestre!", "sem"};
  if (d.turAno.isEmpty()) return Refusal{"Informe o ano da Turma de Ingresso!", "turAno"};
  if (d.turSem.isEmpty()) return Refusal{"Informe o semestre da turma de Ingresso!", "turSem"};
  if (d.antiga.isEmpty()) return Refusal{"Informe a disciplina quer será substituída!", "antiga"};
  if (d.nova.isEmpty()) return Refusal{"Informe a nova disciplina!", "nova"};
  if (d.antiga == d.nova) return Refusal{"Não é possível realizar a operação, pois as disciplinas são iguais...", "nova"};
  // The old discipline is tested first, so when neither belongs to the structure the refusal names
  // antiga.
  for (const auto& [code, field] : {std::pair{d.antiga, "antiga"}, {d.nova, "nova"}})
    if (!inStructure(db, d.curso, code))
      return Refusal{"A disciplina " + code + " não faz parte da estrutura do curso!", field};
  for (const QString& v : {d.ano, d.sem, d.turAno, d.turSem})
    if (!isNumber(v)) return Refusal{"Ano ou semestre inválido!", "ano"};
  return std::nullopt;
}

int swapDiscipline(db::Database& db, const data::Session& s, const DisciplineSwap& d, const data::Progress& progress) {
  data::WriteBracket w(db, s);
  // These conversions rely on checkDisciplineSwap having passed, since toInt gives 0 on bad text.
  const int turAno = d.turAno.toInt(), turSem = d.turSem.toInt(), ano = d.ano.toInt(), sem = d.sem.toInt();
  // Offers of the old discipline for the class and term, one row per turma.
  const auto offers = readRows(db,
                               "select * from lista_oferta where lsto_curso = :curso and lsto_turano = :turano "
                               "and lsto_tursem = :tursem and lsto_ano = :ano and lsto_semestre = :sem "
                               "and lsto_disc = :disc order by lsto_turma",
                               {{"curso", d.curso}, {"turano", turAno}, {"tursem", turSem}, {"ano", ano}, {"sem", sem},
                                {"disc", d.antiga}});
  const int total = int(offers.size());
  int step = 0;
  // The new offer rows: the whole row but the discipline (offered flag, module and contents too).
  for (academic::Values o : offers) {
    data::report(progress, "Turma " + o.value("LSTO_TURMA").trimmed(), ++step, total);
    o["LSTO_DISC"] = d.nova;
    insertRow(db, "LISTA_OFERTA", o);
    // Each copy is queued as an insert under its new key, which already carries the new
    // discipline.
    if (auto e = courseQueueEntry("1", d.curso, "lista_oferta", kOfferKey, "SIIIISI", offerKeyValues(o))) w.enqueue(*e);
  }
  // Professors: the key change carries their timetables along.
  const auto profs = readRows(db,
                              "select * from prof_disc where pdsc_curso = :curso and pdsc_turano = :turano "
                              "and pdsc_tursem = :tursem and pdsc_ano = :ano and pdsc_semestre = :sem "
                              "and pdsc_disc = :disc",
                              {{"curso", d.curso}, {"turano", turAno}, {"tursem", turSem}, {"ano", ano}, {"sem", sem},
                               {"disc", d.antiga}});
  // profs were read before the update below, so each entry's key still has the old discipline
  // while its update column carries the new one.
  for (const academic::Values& p : profs)
    if (auto e = courseQueueEntry("2", d.curso, "prof_disc", kProfKey, "SIIIISIS", profKeyValues(p))) {
      e->columns = {"pdsc_disc"};
      e->columnTypes = "S";
      e->values = {d.nova};
      w.enqueue(*e);
    }
  w.exec("update prof_disc set pdsc_disc = :nova where pdsc_curso = :curso and pdsc_turano = :turano "
         "and pdsc_tursem = :tursem and pdsc_ano = :ano and pdsc_semestre = :sem and pdsc_disc = :disc",
         {{"nova", d.nova}, {"curso", d.curso}, {"turano", turAno}, {"tursem", turSem}, {"ano", ano}, {"sem", sem},
          {"disc", d.antiga}});
  // Enrolments: hours that were the old discipline's become the new discipline's.
  auto hours = [&](const QString& disc) {
    db::Query q(db, "select disc_ch from disciplina where disc_cod = :d");
    q.bind("d", disc);
    return q.scalar();
  };
  // Each discipline's hours are read once; scalar is null when the discipline has no row or no
  // hours.
  const db::Value oldHours = hours(d.antiga), newHours = hours(d.nova);
  const auto enrolments = readRows(db,
                                   "select hst_rga, hst_ch from hist where hst_curso = :curso and hst_anocur = :turano "
                                   "and hst_semcur = :tursem and hst_ano = :ano and hst_sem = :sem and hst_disc = :disc",
                                   {{"curso", d.curso}, {"turano", turAno}, {"tursem", turSem}, {"ano", ano},
                                    {"sem", sem}, {"disc", d.antiga}});
  for (const academic::Values& h : enrolments) {
    const QString rga = h.value("HST_RGA").trimmed();
    // Hours are replaced only when the enrolment's hours equal the old discipline's. With old 60
    // and new 68, an enrolment at 60 moves to 68, one at 45 keeps 45, and a null on either side
    // keeps the hours.
    const bool sameHours = !h.value("HST_CH").isNull() && !oldHours.isNull() && h.value("HST_CH").toInt() == oldHours.toInt();
    if (sameHours)
      w.exec("update hist set hst_disc = :nova, hst_ch = :ch where hst_rga = :rga and hst_disc = :disc "
             "and hst_ano = :ano and hst_sem = :sem",
             {{"nova", d.nova}, {"ch", newHours}, {"rga", rga}, {"disc", d.antiga}, {"ano", ano}, {"sem", sem}});
    else
      w.exec("update hist set hst_disc = :nova where hst_rga = :rga and hst_disc = :disc "
             "and hst_ano = :ano and hst_sem = :sem",
             {{"nova", d.nova}, {"rga", rga}, {"disc", d.antiga}, {"ano", ano}, {"sem", sem}});
    // The queue key carries the old discipline, which is the value the queued update replaces.
    if (auto e = courseQueueEntry("2", d.curso, "Hist", {"hst_rga", "hst_disc", "hst_anocur", "hst_semcur"}, "SSII",
                                  {rga, d.antiga, QString::number(turAno), QString::number(turSem)})) {
      e->columns = {"hst_disc"};
      e->columnTypes = "S";
      e->values = {d.nova};
      w.enqueue(*e);
    }
  }
  // Each old offer is queued for deletion and deleted only after its copy, the professors and the
  // enrolments point to the new discipline. Each deleted turma gets its own log line.
  for (const academic::Values& o : offers) {
    if (auto e = courseQueueEntry("3", d.curso, "lista_oferta", kOfferKey, "SIIIISI", offerKeyValues(o))) w.enqueue(*e);
    w.exec("delete from lista_oferta where lsto_curso = :curso and lsto_turano = :turano and lsto_tursem = :tursem "
           "and lsto_ano = :ano and lsto_semestre = :sem and lsto_disc = :disc and lsto_turma = :turma",
           {{"curso", d.curso}, {"turano", turAno}, {"tursem", turSem}, {"ano", ano}, {"sem", sem},
            {"disc", d.antiga}, {"turma", o.value("LSTO_TURMA")}});
    w.log('A', "Disciplina",
          "Substituiu a disciplina " + d.antiga + " por " + d.nova + " Turma: " + termText(d.turAno, d.turSem) +
              " ano: " + termText(d.ano, d.sem),
          d.curso);
  }
  w.commit();
  // Returns the number of offer rows substituted.
  return int(offers.size());
}

// ---- term change ----

std::optional<Refusal> checkTermChange(db::Database& db, const data::Session& s, const TermChange& t) {
  if (auto r = courseRefusal(db, s, t.curso)) return r;
  if (t.turAno.isEmpty()) return Refusal{"Informe o ano da Turma de Ingresso!", "turAno"};
  if (t.turSem.isEmpty()) return Refusal{"Informe o semestre da turma de Ingresso!", "turSem"};
  if (t.ano.isEmpty()) return Refusal{"Informe o ano da oferta!", "ano"};
  if (t.sem.isEmpty()) return Refusal{"Informe o semestre da oferta!", "sem"};
  if (t.novoAno.isEmpty()) return Refusal{"Informe o novo ano!", "novoAno"};
  if (t.novoSem.isEmpty()) return Refusal{"Informe o novo semestre!", "novoSem"};
  for (const QString& v : {t.turAno, t.turSem, t.ano, t.sem, t.novoAno, t.novoSem})
    if (!isNumber(v)) return Refusal{"Ano ou semestre inválido!", "ano"};
  // Only the new semester must be 1 or 2; the other terms are checked just as numbers.
  if (t.novoSem.toInt() < 1 || t.novoSem.toInt() > 2) return Refusal{"Semestre inválido!", "novoSem"};
  // Compares the typed texts of the current and the new term.
  if (t.ano == t.novoAno && t.sem == t.novoSem)
    return Refusal{"O novo ano e semestre devem ser diferentes dos atuais!", "novoAno"};
  // Nothing may already stand in the target term: the move never merges two lists.
  db::Query q(db, "select first 1 lsto_disc from lista_oferta where lsto_curso = :curso and lsto_turano = :turano "
                  "and lsto_tursem = :tursem and lsto_ano = :ano and lsto_semestre = :sem "
                  "and (cast(:disc as varchar(11)) = '' or lsto_disc = :disc)");
  // An empty disciplina makes the cast test true, so any offer of the class in the new term blocks
  // the move; with a discipline given, only that discipline's offer blocks it.
  q.bind("curso", t.curso).bind("turano", t.turAno.toInt()).bind("tursem", t.turSem.toInt());
  q.bind("ano", t.novoAno.toInt()).bind("sem", t.novoSem.toInt()).bind("disc", t.disciplina);
  // The refusal names the discipline of the first offer found.
  if (auto r = q.first())
    return Refusal{"Já existe oferta da disciplina " + (*r)[0].trimmed() + " no ano/semestre " +
                       termText(t.novoAno, t.novoSem) + "!",
                   "novoAno"};
  return std::nullopt;
}

int changeTerm(db::Database& db, const data::Session& s, const TermChange& t, const data::Progress& progress) {
  data::WriteBracket w(db, s);
  const int turAno = t.turAno.toInt(), turSem = t.turSem.toInt(), ano = t.ano.toInt(), sem = t.sem.toInt();
  const int novoAno = t.novoAno.toInt(), novoSem = t.novoSem.toInt();
  // An empty disciplina selects the whole list of the class and term, in discipline then turma
  // order.
  const auto offers = readRows(db,
                               "select * from lista_oferta where lsto_curso = :curso and lsto_turano = :turano "
                               "and lsto_tursem = :tursem and lsto_ano = :ano and lsto_semestre = :sem "
                               "and (cast(:disc as varchar(11)) = '' or lsto_disc = :disc) "
                               "order by lsto_disc, lsto_turma",
                               {{"curso", t.curso}, {"turano", turAno}, {"tursem", turSem}, {"ano", ano}, {"sem", sem},
                                {"disc", t.disciplina}});
  const int total = int(offers.size());
  int step = 0;
  QStringList students;  // whose enrolments moved
  for (academic::Values o : offers) {
    const QString disc = o.value("LSTO_DISC").trimmed(), turma = o.value("LSTO_TURMA").trimmed();
    data::report(progress, disc + " - Turma " + turma, ++step, total);
    // old keeps the original key for the deletion queued after the dependent rows have moved.
    const academic::Values old = o;
    o["LSTO_ANO"] = novoAno;
    o["LSTO_SEMESTRE"] = novoSem;
    insertRow(db, "LISTA_OFERTA", o);
    if (auto e = courseQueueEntry("1", t.curso, "lista_oferta", kOfferKey, "SIIIISI", offerKeyValues(o))) w.enqueue(*e);
    const auto profs = readRows(db,
                                "select * from prof_disc where pdsc_curso = :curso and pdsc_turano = :turano "
                                "and pdsc_tursem = :tursem and pdsc_ano = :ano and pdsc_semestre = :sem "
                                "and pdsc_disc = :disc and pdsc_turma = :turma",
                                {{"curso", t.curso}, {"turano", turAno}, {"tursem", turSem}, {"ano", ano},
                                 {"sem", sem}, {"disc", disc}, {"turma", turma}});
    // profs were read before the update below, so each entry locates its row by the old term and
    // carries the new one.
    for (const academic::Values& p : profs)
      if (auto e = courseQueueEntry("2", t.curso, "prof_disc", kProfKey, "SIIIISIS", profKeyValues(p))) {
        e->columns = {"pdsc_ano", "pdsc_semestre"};
        e->columnTypes = "II";
        e->values = {t.novoAno, t.novoSem};
        w.enqueue(*e);
      }
    // The professors' key change carries their timetables along.
    w.exec("update prof_disc set pdsc_ano = :novoano, pdsc_semestre = :novosem where pdsc_curso = :curso "
           "and pdsc_turano = :turano and pdsc_tursem = :tursem and pdsc_ano = :ano and pdsc_semestre = :sem "
           "and pdsc_disc = :disc and pdsc_turma = :turma",
           {{"novoano", novoAno}, {"novosem", novoSem}, {"curso", t.curso}, {"turano", turAno}, {"tursem", turSem},
            {"ano", ano}, {"sem", sem}, {"disc", disc}, {"turma", turma}});
    const auto enrolments = readRows(db,
                                     "select hst_rga from hist where hst_curso = :curso and hst_anocur = :turano "
                                     "and hst_semcur = :tursem and hst_ano = :ano and hst_sem = :sem "
                                     "and hst_disc = :disc and hst_turma = :turma",
                                     {{"curso", t.curso}, {"turano", turAno}, {"tursem", turSem}, {"ano", ano},
                                      {"sem", sem}, {"disc", disc}, {"turma", turma}});
    for (const academic::Values& h : enrolments) {
      const QString rga = h.value("HST_RGA").trimmed();
      // An enrolment is matched by student, discipline and old term, and moves to the new term.
      w.exec("update hist set hst_ano = :novoano, hst_sem = :novosem where hst_rga = :rga and hst_disc = :disc "
             "and hst_ano = :ano and hst_sem = :sem",
             {{"novoano", novoAno}, {"novosem", novoSem}, {"rga", rga}, {"disc", disc}, {"ano", ano}, {"sem", sem}});
      if (auto e = courseQueueEntry("2", t.curso, "Hist", {"hst_rga", "hst_disc", "hst_anocur", "hst_semcur"}, "SSII",
                                    {rga, disc, QString::number(turAno), QString::number(turSem)})) {
        e->columns = {"hst_ano", "hst_sem"};
        e->columnTypes = "II";
        e->values = {t.novoAno, t.novoSem};
        w.enqueue(*e);
      }
      // Each student is listed once, however many enrolments moved.
      if (!students.contains(rga)) students << rga;
    }
    if (auto e = courseQueueEntry("3", t.curso, "lista_oferta", kOfferKey, "SIIIISI", offerKeyValues(old))) w.enqueue(*e);
    w.exec("delete from lista_oferta where lsto_curso = :curso and lsto_turano = :turano and lsto_tursem = :tursem "
           "and lsto_ano = :ano and lsto_semestre = :sem and lsto_disc = :disc and lsto_turma = :turma",
           {{"curso", t.curso}, {"turano", turAno}, {"tursem", turSem}, {"ano", ano}, {"sem", sem}, {"disc", disc},
            {"turma", turma}});
  }
  // The term's enrolment occurrence follows the enrolments: a student left with no enrolment in
  // the old term has that occurrence moved to the new one (or dropped when one is there already).
  for (const QString& rga : students) {
    // A student with any enrolment left in the old term keeps that term's occurrence untouched.
    db::Query left(db, "select first 1 hst_disc from hist where hst_rga = :rga and hst_ano = :ano and hst_sem = :sem");
    left.bind("rga", rga).bind("ano", ano).bind("sem", sem);
    if (left.first()) continue;
    db::Query occ(db, "select ocor_seq from ocorrenc where ocor_rga = :rga and ocor_tipsit = 'MAT' "
                      "and ocor_sit = 'CRD' and ocor_ano = :ano and ocor_sem = :sem");
    occ.bind("rga", rga).bind("ano", ano).bind("sem", sem);
    // Only the first matching MAT/CRD occurrence of the old term is handled.
    const auto found = occ.first();
    if (!found) continue;
    const int seq = (*found)[0].toInt();
    // When the new term already holds a MAT/CRD occurrence, the old one is queued for deletion,
    // deleted, logged, and syncMirror is called with -1. Otherwise the old occurrence is moved to
    // the new term, keeping its seq.
    if (hasOccurrence(db, rga, "MAT", "CRD", novoAno, novoSem)) {
      if (auto e = occurrenceQueue("3", t.curso, rga, seq)) w.enqueue(*e);
      w.exec("delete from ocorrenc where ocor_rga = :rga and ocor_seq = :seq", {{"rga", rga}, {"seq", seq}});
      w.log('E', "Ocorrenc", "MAT - CRD", rga + " - " + QString::number(seq));
      syncMirror(w, rga, -1, {"acd_ocor", "acd_tipocor", "acd_seqocor"});
    } else {
      w.exec("update ocorrenc set ocor_ano = :novoano, ocor_sem = :novosem where ocor_rga = :rga and ocor_seq = :seq",
             {{"novoano", novoAno}, {"novosem", novoSem}, {"rga", rga}, {"seq", seq}});
      if (auto e = occurrenceQueue("2", t.curso, rga, seq)) {
        e->columns = {"ocor_ano", "ocor_sem"};
        e->columnTypes = "II";
        e->values = {t.novoAno, t.novoSem};
        w.enqueue(*e);
      }
      w.log('A', "Ocorrenc", "Ano/semestre de " + termText(t.ano, t.sem) + " para " + termText(t.novoAno, t.novoSem),
            rga + " - " + QString::number(seq));
    }
  }
  // One summary log line for the whole move, written only when some offer moved; the discipline is
  // named only when one was given.
  if (!offers.empty()) {
    const QString what = t.disciplina.isEmpty() ? "Substituiu ano/semestre na lista de Oferta.  Ano: "
                                                : "Substituiu ano/semestre na disciplina da lista de Oferta.  Ano: ";
    QString text = what + termText(t.ano, t.sem) + " para " + termText(t.novoAno, t.novoSem) + " Turma: " +
                   termText(t.turAno, t.turSem);
    if (!t.disciplina.isEmpty()) text += " Disciplina: " + t.disciplina;
    w.log('A', "Lista_oferta", text, t.curso);
  }
  w.commit();
  // Returns the number of offer rows moved to the new term.
  return int(offers.size());
}

}  // namespace students::corrections
