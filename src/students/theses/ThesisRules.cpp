/*
 * Holds the rules and writes for works (TRABALHO), their students (TRAB_ALUNO) and their boards
 * (BANCA). Checks return refusals or throw them as std::runtime_error through refuse, mostly
 * before any write starts. Writing functions either open a data::WriteBracket and commit it
 * themselves, or take the caller's bracket and leave the commit to it. Each write is followed by a
 * queue entry ("1" after inserts, "2" after updates, "3" after deletes) and a log line. The
 * supervisor in TRAB_ORIENTADOR is also kept as a board row, so insertWork, workChanged and
 * changeSupervisor all adjust BANCA through insertMember and moveSupervisorRow.
 */
#include "students/theses/ThesisRules.h"

#include "academic/structure/StoreHelpers.h"
#include "db/Error.h"
#include "db/Query.h"

#include <stdexcept>

namespace students::theses {

namespace {
// Never returns; the message travels in the exception, so callers catch refusals like any other
// write error.
[[noreturn]] void refuse(const QString& message) { throw std::runtime_error(message.toStdString()); }

// A null date becomes an empty string, so before/after comparisons treat null-to-null as unchanged
// and null-to-date as a change.
QString dateText(const db::Value& v) { return v.isNull() ? QString() : v.date().toString("dd/MM/yyyy"); }

// Binds the four key parts under :curso, :ano, :sem and :trab, so every query using it must use
// exactly those names.
void bindKey(db::Query& q, const WorkKey& k) {
  q.bind("curso", k.curso).bind("ano", k.ano).bind("sem", k.sem).bind("trab", k.cod);
}

// Builds a BANCA entry keyed by course, year, semester, code and CPF ("SIIIS"). When columns are
// given, they replace the entry's data, all typed 'S', with values in the same order. An empty
// result from courseQueueEntry passes through untouched.
std::optional<data::QueueEntry> boardQueue(const QString& tipo, const WorkKey& k, const QString& cpf,
                                           const QStringList& columns = {}, const QStringList& values = {}) {
  auto e = academic::courseQueueEntry(tipo, k.curso, "banca",
                                      {"bnc_curso", "bnc_anocur", "bnc_semcur", "bnc_codtrab", "bnc_prof"}, "SIIIS",
                                      {k.curso, QString::number(k.ano), QString::number(k.sem), QString::number(k.cod), cpf});
  if (e && !columns.isEmpty()) {
    e->columns = columns;
    e->columnTypes = QString(columns.size(), 'S');
    e->values = values;
  }
  return e;
}

// Same shape for TRAB_ALUNO, keyed by course, year, semester and RGA ("SIIS"). The work code is
// not part of this key.
std::optional<data::QueueEntry> studentRowQueue(const QString& tipo, const WorkKey& k, const QString& rga,
                                                const QStringList& columns = {}, const QStringList& values = {}) {
  auto e = academic::courseQueueEntry(tipo, k.curso, "trab_aluno", {"tra_curso", "tra_anocur", "tra_semcur", "tra_rga"},
                                      "SIIS", {k.curso, QString::number(k.ano), QString::number(k.sem), rga});
  if (e && !columns.isEmpty()) {
    e->columns = columns;
    e->columnTypes = QString(columns.size(), 'S');
    e->values = values;
  }
  return e;
}

// A missing entry is skipped, so the write goes on even when courseQueueEntry yields nothing.
void enqueue(data::WriteBracket& w, const std::optional<data::QueueEntry>& e) {
  if (e) w.enqueue(*e);
}

// Log key for a board row, e.g. work "ABC - 2019 - 2 - 3" and CPF c give "ABC - 2019 - 2 - 3 - c".
QString memberKey(const WorkKey& k, const QString& cpf) { return k.text() + " - " + cpf; }

// Highest board sequence of the work. Callers add 1 to get the next free sequence.
int lastSeq(db::Database& db, const WorkKey& k) {
  db::Query q(db, "select max(bnc_seq) from banca where bnc_curso = :curso and bnc_anocur = :ano "
                  "and bnc_semcur = :sem and bnc_codtrab = :trab");
  bindKey(q, k);
  return q.scalar().toInt();
}

// True when the CPF has at least one board row for this work.
bool onBoard(db::Database& db, const WorkKey& k, const QString& cpf) {
  db::Query q(db, "select count(*) from banca where bnc_curso = :curso and bnc_anocur = :ano and bnc_semcur = :sem "
                  "and bnc_codtrab = :trab and bnc_prof = :cpf");
  bindKey(q, k);
  q.bind("cpf", cpf);
  return q.scalar().toInt() > 0;
}

// The caller picks seq (1 for a supervisor, the highest sequence plus 1 otherwise) and owns the
// commit. The row is queued as an insert and logged under its member key.
void insertMember(data::WriteBracket& w, const WorkKey& k, const QString& cpf, int seq, const QString& text) {
  w.exec("insert into banca (bnc_curso, bnc_anocur, bnc_semcur, bnc_codtrab, bnc_prof, bnc_seq) "
         "values (:curso, :ano, :sem, :trab, :cpf, :seq)",
         {{"curso", k.curso}, {"ano", k.ano}, {"sem", k.sem}, {"trab", k.cod}, {"cpf", cpf}, {"seq", seq}});
  enqueue(w, boardQueue("1", k, cpf));
  w.log('I', "Banca", text, memberKey(k, cpf));
}

// The old supervisor's board row becomes the new supervisor's. When the new one already sits on
// the board as another member, the two rows swap their places, so nobody is lost and no
// professor appears twice.
void moveSupervisorRow(data::WriteBracket& w, const WorkKey& k, const QString& oldCpf, const QString& newCpf,
                       const QString& text) {
  db::Database& db = w.database();
  db::Query seqOf(db, "select bnc_seq from banca where bnc_curso = :curso and bnc_anocur = :ano and bnc_semcur = :sem "
                      "and bnc_codtrab = :trab and bnc_prof = :cpf");
  bindKey(seqOf, k);
  seqOf.bind("cpf", oldCpf);
  // One prepared query is reused: bound to the old CPF it gives that row's sequence, then rebound
  // to the new CPF it shows whether that professor already has a row.
  const db::Value oldSeq = seqOf.scalar();
  seqOf.bind("cpf", newCpf);
  const auto newRow = seqOf.first();
  const QString where = " where bnc_curso = :curso and bnc_anocur = :ano and bnc_semcur = :sem and bnc_codtrab = :trab "
                        "and bnc_prof = :cpf";
  // Swap case: e.g. old supervisor at seq 1 and new one at seq 3 end with the new at 1 and the old
  // at 3. Both sequences were read before either update, so the order of the two updates does not
  // change the result. Each row is queued as a change of bnc_seq.
  if (newRow) {
    const db::Value newSeq = (*newRow)[0];
    w.exec("update banca set bnc_seq = :seq" + where,
           {{"seq", oldSeq}, {"curso", k.curso}, {"ano", k.ano}, {"sem", k.sem}, {"trab", k.cod}, {"cpf", newCpf}});
    w.exec("update banca set bnc_seq = :seq" + where,
           {{"seq", newSeq}, {"curso", k.curso}, {"ano", k.ano}, {"sem", k.sem}, {"trab", k.cod}, {"cpf", oldCpf}});
    enqueue(w, boardQueue("2", k, newCpf, {"bnc_seq"}, {oldSeq.text()}));
    enqueue(w, boardQueue("2", k, oldCpf, {"bnc_seq"}, {newSeq.text()}));
  } else {
    w.exec("update banca set bnc_prof = :novo" + where,
           {{"novo", newCpf}, {"curso", k.curso}, {"ano", k.ano}, {"sem", k.sem}, {"trab", k.cod}, {"cpf", oldCpf}});
    enqueue(w, boardQueue("2", k, oldCpf, {"bnc_prof"}, {newCpf}));
  }
  // Logged under the new CPF in both cases.
  w.log('A', "Banca", text, memberKey(k, newCpf));
}
}  // namespace

// E.g. course "ABC", year 2019, semester 2, code 3 give "ABC - 2019 - 2 - 3".
QString WorkKey::text() const {
  return QStringLiteral("%1 - %2 - %3 - %4").arg(curso).arg(ano).arg(sem).arg(cod);
}

// Same order as the screen's key columns (course, year, semester, code), so the result can be
// passed to load or used as a navigator key.
QStringList keyTexts(const WorkKey& k) {
  return {k.curso, QString::number(k.ano), QString::number(k.sem), QString::number(k.cod)};
}

// The course is trimmed so keys built from padded columns compare equal to keys built elsewhere.
WorkKey keyOf(const Values& work) {
  return {work.value("TRAB_CURSO").trimmed(), work.value("TRAB_ANOCUR").toInt(), work.value("TRAB_SEMCUR").toInt(),
          work.value("TRAB_CODTRAB").toInt()};
}

// Index 0 is the blank choice and index 1 is kNotGraded; the grades follow.
const QStringList& gradeOptions() {
  static const QStringList options = {"", kNotGraded, "A", "B", "C", "D", "Aprovado", "Reprovado", "APD"};
  return options;
}

// Blank storage shows as kNotGraded (1), and an unknown grade shows as the blank choice (0). E.g.
// "B" gives 3.
int gradeIndex(const QString& stored) {
  const QString g = stored.trimmed();
  if (g.isEmpty()) return 1;
  const int i = int(gradeOptions().indexOf(g));
  return i < 0 ? 0 : i;
}

// Required columns are checked in a fixed order, and only the first missing one is returned, with
// its column so the screen can focus it. On insert the first student's RGA is also required.
// Returns nullopt when everything is present.
std::optional<Refusal> checkWork(const Values& v, bool inserting, const QString& firstStudentRga) {
  const struct {
    const char* column;
    const char* message;
  } order[] = {{"TRAB_TIPO", "O tipo não foi informado!"},
               {"TRAB_DTDEFESA", "A data da defesa não foi informada!"},
               {"TRAB_AREA", "A area não foi informada!"},
               {"TRAB_ORIENTADOR", "O orientador não foi informado!"},
               {"TRAB_DESC", "Descrição do trabalho deve ser informada!"}};
  for (const auto& c : order)
    if (v.value(c.column).trimmed().isEmpty()) return Refusal{c.message, c.column};
  if (inserting && firstStudentRga.trimmed().isEmpty())
    return Refusal{"Informe o(s) aluno(s) participantes do trabalho!", {}};
  return std::nullopt;
}

// An unknown RGA or a special student ends the check at once. Otherwise course, intake year and
// semester mismatches are all collected. Only when none apply is an existing work looked for,
// counting the student's TRAB_ALUNO rows with no course filter. An empty list means the student
// may be added.
QStringList studentRefusals(db::Database& db, const QString& rga, const QString& curso, int ano, int sem) {
  db::Query q(db, "select acd_curso, acd_ano, acd_sem, acd_especial from academic where acd_rga = :rga");
  q.bind("rga", rga.trimmed());
  const auto r = q.first();
  if (!r) return {"RGA inexistente!"};
  if (isSpecial((*r)["ACD_ESPECIAL"].text())) return {"Aluno especial não pode ter trabalho!"};
  QStringList out;
  if ((*r)["ACD_CURSO"].trimmed() != curso.trimmed()) {
    db::Query n(db, "select cur_nome from curso where cur_cod = :c");
    n.bind("c", curso.trimmed());
    out << "Aluno não pertence ao curso :" + n.scalar().trimmed();
  }
  if ((*r)["ACD_ANO"].toInt() != ano) out << "Aluno não ingressou no ano :" + QString::number(ano);
  if ((*r)["ACD_SEM"].toInt() != sem) out << "Aluno não ingressou no semestre :" + QString::number(sem);
  if (out.isEmpty()) {
    db::Query has(db, "select count(*) from trab_aluno where tra_rga = :rga");
    has.bind("rga", rga.trimmed());
    if (has.scalar().toInt() > 0) out << "Aluno já tem trabalho nesse curso!";
  }
  return out;
}

// Returns the first failed rule, or empty when the row is acceptable. A grade equal to kNotGraded
// is accepted as given, while any other blank grade is refused.
QString checkStudentRow(bool hasWork, const QString& rga, const QString& conceito) {
  if (!hasWork) return "O trabalho do aluno deve ser informado!";
  if (rga.trimmed().isEmpty()) return "O rga do aluno deve ser informado!";
  if (conceito != kNotGraded && conceito.trimmed().isEmpty()) return "O conceito do aluno deve ser informado!";
  return {};
}

// Type and area are compared trimmed, the description untrimmed, and the defence date as
// dd/MM/yyyy text. An empty result means none of these four changed.
QString workChangeText(const Values& before, const Values& after) {
  QString text;
  auto changed = [&](const char* c) { return before.value(c).trimmed() != after.value(c).trimmed(); };
  if (changed("TRAB_TIPO"))
    text += "Tipo de " + before.value("TRAB_TIPO").trimmed() + " para " + after.value("TRAB_TIPO").trimmed() + ". ";
  if (changed("TRAB_AREA"))
    text += "Area de " + before.value("TRAB_AREA").trimmed() + " para " + after.value("TRAB_AREA").trimmed() + ". ";
  if (before.value("TRAB_DESC").text() != after.value("TRAB_DESC").text()) text += " Alterou descrição do trabalho";
  const QString d0 = dateText(before.value("TRAB_DTDEFESA")), d1 = dateText(after.value("TRAB_DTDEFESA"));
  if (d0 != d1) text += " Data de Defesa de " + d0 + " para " + d1 + ". ";
  return text;
}

// Alphabetically first name among the work's students whose record has acd_tipocor 'EXC' and
// acd_ocor 'EDI', or empty when there is none.
QString concludedStudent(db::Database& db, const WorkKey& key) {
  db::Query q(db, "select first 1 acd_nome from trab_aluno, academic where tra_rga = acd_rga and tra_curso = :curso "
                  "and tra_anocur = :ano and tra_semcur = :sem and tra_codtrab = :trab "
                  "and acd_tipocor = 'EXC' and acd_ocor = 'EDI' order by acd_nome");
  bindKey(q, key);
  return q.scalar().trimmed();
}

// Throws prefix + name + "!" when such a student exists, blocking the caller's change.
void refuseWhenConcluded(db::Database& db, const WorkKey& key, const QString& prefix) {
  const QString name = concludedStudent(db, key);
  if (!name.isEmpty()) refuse(prefix + name + "!");
}

// Codes are max + 1 within one course, year and semester, so they are unique only per class. A gap
// below the maximum is never reused.
int nextWorkCode(db::Database& db, const QString& curso, int ano, int sem) {
  db::Query q(db, "select max(trab_codtrab) as max_trab from trabalho where trab_curso = :curso and trab_anocur = :ano "
                  "and trab_semcur = :sem");
  q.bind("curso", curso.trimmed()).bind("ano", ano).bind("sem", sem);
  return q.scalar().toInt() + 1;
}

// The leading blank entry lets a combo box show no type. Each option reads "sigla - nome".
QStringList workTypes(db::Database& db) {
  QStringList out{""};
  db::Query q(db, "select ttrab_sigla, ttrab_nome from tiptrab order by ttrab_sigla");
  for (const db::Row& r : q) out << r[0].trimmed() + " - " + r[1].trimmed();
  return out;
}

// Keys ordered by code for the navigator. The course is bound as given, without trimming.
std::vector<WorkKey> classWorks(db::Database& db, const QString& curso, int ano, int sem) {
  db::Query q(db, "select trab_curso, trab_anocur, trab_semcur, trab_codtrab from trabalho where trab_curso = :c "
                  "and trab_anocur = :a and trab_semcur = :s order by trab_codtrab");
  q.bind("c", curso).bind("a", ano).bind("s", sem);
  std::vector<WorkKey> keys;
  for (const db::Row& r : q) keys.push_back({r[0].text(), r[1].toInt(), r[2].toInt(), r[3].toInt()});
  return keys;
}

// Only TRAB_AREA and TRAB_ORIENTADOR are checked against their tables. Any other column, or a
// value that is found, gives nullopt.
std::optional<Refusal> workReferenceRefusal(db::Database& db, const QString& column, const QString& value) {
  const char* sql = column == "TRAB_AREA"         ? "select area_cod from area where area_cod = :v"
                    : column == "TRAB_ORIENTADOR" ? "select doc_cpf from docente where doc_cpf = :v"
                                                  : nullptr;
  if (!sql || db::Query(db, sql).bind("v", value).first()) return std::nullopt;
  return Refusal{column == "TRAB_AREA" ? "Area de Pesquisa Inexistente!" : "Orientador Inexistente!", column};
}

// Unlike the board and student helpers, the given columns, types and values always replace the
// entry's data. A call without them therefore yields an entry with no column data, as used after
// inserts and deletes.
std::optional<data::QueueEntry> workQueue(const QString& tipo, const WorkKey& k, const QStringList& columns,
                                          const QString& types, const QStringList& values) {
  auto e = academic::courseQueueEntry(tipo, k.curso, "trabalho", {"trab_curso", "trab_anocur", "trab_semcur", "trab_codtrab"},
                                      "SIII",
                                      {k.curso, QString::number(k.ano), QString::number(k.sem), QString::number(k.cod)});
  if (e) {
    e->columns = columns;
    e->columnTypes = types;
    e->values = values;
  }
  return e;
}

// Opens and commits its own bracket. If the inner insertWork throws, the commit is never reached.
void insertWork(db::Database& db, const data::Session& s, Values& work, const QString& rga, const QString& conceito) {
  data::WriteBracket w(db, s);
  insertWork(w, work, rga, conceito);
  w.commit();
}

// Writes the next code, and "N" for a blank TRAB_COMISSAO, into the caller's values, so afterwards
// work holds the key actually stored. It then writes, in order, the work, its first student with
// the given grade, and the supervisor as board member seq 1. The caller commits.
void insertWork(data::WriteBracket& w, Values& work, const QString& rga, const QString& conceito) {
  db::Database& db = w.database();
  WorkKey k = keyOf(work);
  k.cod = nextWorkCode(db, k.curso, k.ano, k.sem);
  work.insert("TRAB_CODTRAB", k.cod);
  if (work.value("TRAB_COMISSAO").trimmed().isEmpty()) work.insert("TRAB_COMISSAO", QStringLiteral("N"));
  academic::insertRow(db, "TRABALHO", work);
  enqueue(w, workQueue("1", k));
  w.log('I', "Trabalho", work.value("TRAB_DESC").text().simplified(), k.text());
  w.exec("insert into trab_aluno (tra_rga, tra_curso, tra_anocur, tra_semcur, tra_codtrab, tra_conceito) "
         "values (:rga, :curso, :ano, :sem, :trab, :conc)",
         {{"rga", rga.trimmed()}, {"curso", k.curso}, {"ano", k.ano}, {"sem", k.sem}, {"trab", k.cod},
          {"conc", conceito.trimmed()}});
  enqueue(w, studentRowQueue("1", k, rga.trimmed()));
  w.log('I', "Trab_Aluno", "Conceito: " + conceito.trimmed(), k.text() + " - " + rga.trimmed());
  insertMember(w, k, work.value("TRAB_ORIENTADOR").trimmed(), 1, "Incluiu Orientador");
}

// Runs in the caller's bracket. On a supervisor change, BANCA is adjusted first. The old
// supervisor's row is moved or swapped if present; otherwise the new supervisor is added at seq 1
// unless already on the board. Then all changed columns go out as one change entry.
void workChanged(data::WriteBracket& w, const Values& before, const Values& after) {
  const WorkKey k = keyOf(before);
  const QString oldSup = before.value("TRAB_ORIENTADOR").trimmed(), newSup = after.value("TRAB_ORIENTADOR").trimmed();
  if (oldSup != newSup) {
    if (onBoard(w.database(), k, oldSup))
      moveSupervisorRow(w, k, oldSup, newSup, "Alterou Orientador de " + oldSup + " para: " + newSup);
    else if (!onBoard(w.database(), k, newSup))
      insertMember(w, k, newSup, 1, "Incluiu Orientador");
  }
  QStringList columns, values;
  QString types;
  // The first argument is not used; the queued column is named by the second.
  auto add = [&](const char* column, const char* name, QChar type, const QString& value) {
    columns << name;
    types += type;
    values << value;
    Q_UNUSED(column);
  };
  // This compares untrimmed text, unlike workChangeText for type and area. A change of padding
  // alone is therefore queued, and the log falls back to "Alterou" plus the column names.
  auto changed = [&](const char* c) { return before.value(c).text() != after.value(c).text(); };
  if (changed("TRAB_TIPO")) add("TRAB_TIPO", "trab_tipo", 'S', after.value("TRAB_TIPO").trimmed());
  if (changed("TRAB_AREA")) add("TRAB_AREA", "trab_area", 'S', after.value("TRAB_AREA").trimmed());
  if (changed("TRAB_DESC")) add("TRAB_DESC", "trab_desc", 'S', after.value("TRAB_DESC").text());
  if (dateText(before.value("TRAB_DTDEFESA")) != dateText(after.value("TRAB_DTDEFESA")))
    add("TRAB_DTDEFESA", "trab_dtdefesa", 'D', dateText(after.value("TRAB_DTDEFESA")));
  if (oldSup != newSup) add("TRAB_ORIENTADOR", "trab_orientador", 'S', newSup);
  // The queued name is the column lowercased, e.g. TRAB_LOCAL goes out as trab_local.
  for (const char* c : {"TRAB_HORA", "TRAB_LOCAL", "TRAB_PCHAVE", "TRAB_COMISSAO"})
    if (changed(c)) add(c, QByteArray(c).toLower().constData(), 'S', after.value(c).trimmed());
  if (columns.isEmpty()) return;  // nothing changed: no log, no queue
  enqueue(w, workQueue("2", k, columns, types, values));
  QString text = workChangeText(before, after);
  if (oldSup != newSup) text += "Alterou Orientador de " + oldSup + " para: " + newSup + ". ";
  if (text.trimmed().isEmpty()) text = "Alterou " + columns.join(", ");
  w.log('A', "Trabalho", text.trimmed(), k.text());
}

// Student and board rows are read and queued for deletion before the two child tables are emptied,
// since afterwards they could no longer be listed. The work's own delete entry is queued last. No
// TRABALHO row is deleted by this function.
void removeWorkRows(data::WriteBracket& w, const WorkKey& k) {
  db::Database& db = w.database();
  w.log('E', "Trabalho", "Excluiu o trabalho", k.text());
  for (const WorkStudent& s : workStudents(db, k)) enqueue(w, studentRowQueue("3", k, s.rga));
  for (const Member& m : board(db, k)) enqueue(w, boardQueue("3", k, m.cpf));
  const std::initializer_list<std::pair<QString, db::Value>> key = {
      {"curso", k.curso}, {"ano", k.ano}, {"sem", k.sem}, {"trab", k.cod}};
  w.exec("delete from trab_aluno where tra_curso = :curso and tra_anocur = :ano and tra_semcur = :sem "
         "and tra_codtrab = :trab", key);
  w.exec("delete from banca where bnc_curso = :curso and bnc_anocur = :ano and bnc_semcur = :sem and bnc_codtrab = :trab",
         key);
  enqueue(w, workQueue("3", k));
}

// Sorted by RGA. A TRAB_ALUNO row whose RGA has no ACADEMIC record drops out through the join.
std::vector<WorkStudent> workStudents(db::Database& db, const WorkKey& key) {
  db::Query q(db, "select trab_aluno.*, acd_nome from trab_aluno, academic where tra_rga = acd_rga and tra_curso = :curso "
                  "and tra_anocur = :ano and tra_semcur = :sem and tra_codtrab = :trab order by tra_rga");
  bindKey(q, key);
  std::vector<WorkStudent> out;
  for (const db::Row& r : q) out.push_back({r["TRA_RGA"].trimmed(), r["ACD_NOME"].trimmed(), r["TRA_CONCEITO"].trimmed()});
  return out;
}

// Every check runs before the bracket opens, so a refused student writes nothing. key.cod > 0
// stands for an existing work.
void addStudent(db::Database& db, const data::Session& s, const WorkKey& key, const QString& rga, const QString& conceito) {
  if (const QString m = checkStudentRow(key.cod > 0, rga, conceito); !m.isEmpty()) refuse(m);
  if (const QStringList r = studentRefusals(db, rga, key.curso, key.ano, key.sem); !r.isEmpty()) refuse(r.join('\n'));
  data::WriteBracket w(db, s);
  w.exec("insert into trab_aluno (tra_rga, tra_curso, tra_anocur, tra_semcur, tra_codtrab, tra_conceito) "
         "values (:rga, :curso, :ano, :sem, :trab, :conc)",
         {{"rga", rga.trimmed()}, {"curso", key.curso}, {"ano", key.ano}, {"sem", key.sem}, {"trab", key.cod},
          {"conc", conceito.trimmed()}});
  enqueue(w, studentRowQueue("1", key, rga.trimmed()));
  w.log('I', "Trab_Aluno", "Conceito: " + conceito.trimmed(), key.text() + " - " + rga.trimmed());
  w.commit();
}

// For a course not in exemptCourses, a concluded student freezes grades. The stored grade is read
// with lock inside the bracket. If shown is given and differs, the row counts as changed by
// another user. An unchanged grade returns before any write or log.
void changeGrade(db::Database& db, const data::Session& s, const WorkKey& key, const QString& rga,
                 const QString& conceito, const QStringList& exemptCourses, const std::optional<QString>& shown) {
  if (const QString m = checkStudentRow(key.cod > 0, rga, conceito); !m.isEmpty()) refuse(m);
  if (!exemptCourses.contains(key.curso)) refuseWhenConcluded(db, key, kFrozenGrade);
  data::WriteBracket w(db, s);
  db::Query old(db, "select tra_conceito from trab_aluno where tra_rga = :rga and tra_curso = :curso "
                    "and tra_anocur = :ano and tra_semcur = :sem and tra_codtrab = :trab with lock");
  bindKey(old, key);
  old.bind("rga", rga.trimmed());
  const auto row = old.first();
  if (!row) refuse("O aluno não pertence mais a este trabalho!");
  const QString before = (*row)[0].trimmed();
  if (shown && shown->trimmed() != before) throw db::rowChangedByAnother();
  if (before == conceito.trimmed()) return;
  w.exec("update trab_aluno set tra_conceito = :conc where tra_rga = :rga",
         {{"conc", conceito.trimmed()}, {"rga", rga.trimmed()}});
  enqueue(w, studentRowQueue("2", key, rga.trimmed(), {"tra_conceito"}, {conceito.trimmed()}));
  w.log('A', "Trab_Aluno", "Conceito de " + before + " para " + conceito.trimmed() + ". ", key.text() + " - " + rga.trimmed());
  w.commit();
}

// Refused when a concluded student exists, or when the work has one student or none.
void removeStudent(db::Database& db, const data::Session& s, const WorkKey& key, const QString& rga) {
  refuseWhenConcluded(db, key, kFrozenStudent);
  if (workStudents(db, key).size() <= 1) refuse("Trabalho não pode ficar sem aluno!");
  data::WriteBracket w(db, s);
  w.exec("delete from trab_aluno where tra_rga = :rga and tra_curso = :curso and tra_anocur = :ano "
         "and tra_semcur = :sem and tra_codtrab = :trab",
         {{"rga", rga.trimmed()}, {"curso", key.curso}, {"ano", key.ano}, {"sem", key.sem}, {"trab", key.cod}});
  enqueue(w, studentRowQueue("3", key, rga.trimmed()));
  w.log('E', "Trab_Aluno", "Excluiu o aluno " + rga.trimmed(), key.text() + " - " + rga.trimmed());
  w.commit();
}

// shown is the abstract the user started from. A missing row or a different stored text raises the
// matching concurrency error, and an unchanged abstract returns before writing.
void saveAbstract(db::Database& db, const data::Session& s, const WorkKey& k, const QString& shown,
                  const QString& abstract) {
  data::WriteBracket w(db, s);
  db::Query check(db, "select trab_resumo from trabalho where trab_curso = :curso and trab_anocur = :ano "
                      "and trab_semcur = :sem and trab_codtrab = :trab with lock");
  bindKey(check, k);
  const auto row = check.first();
  if (!row) throw db::rowRemovedByAnother();
  if ((*row)[0].text() != shown) throw db::rowChangedByAnother();
  if (abstract == shown) return;  // nothing changed: no log, no queue
  w.exec("update trabalho set trab_resumo = :r where trab_curso = :c and trab_anocur = :a and trab_semcur = :s "
         "and trab_codtrab = :t",
         {{"r", abstract}, {"c", k.curso}, {"a", k.ano}, {"s", k.sem}, {"t", k.cod}});
  enqueue(w, workQueue("2", k, {"trab_resumo"}, "S", {abstract}));
  w.log('A', "Trabalho", "Alterou o resumo do trabalho", k.text());
  w.commit();
}

// Members in sequence order with their names. A CPF missing from DOCENTE drops out through the
// join.
std::vector<Member> board(db::Database& db, const WorkKey& key) {
  db::Query q(db, "select banca.*, doc_nome from banca, docente where bnc_prof = doc_cpf and bnc_curso = :curso "
                  "and bnc_anocur = :ano and bnc_semcur = :sem and bnc_codtrab = :trab order by bnc_seq");
  bindKey(q, key);
  std::vector<Member> out;
  for (const db::Row& r : q) out.push_back({r["BNC_PROF"].trimmed(), r["DOC_NOME"].trimmed(), r["BNC_SEQ"].toInt()});
  return out;
}

// All checks run before the bracket opens. The new member goes after the highest sequence, e.g.
// members at 1 and 3 give 4.
void addMember(db::Database& db, const data::Session& s, const WorkKey& key, const QString& cpf) {
  if (key.cod <= 0) refuse("O trabalho deve ser informado!");
  if (cpf.trimmed().isEmpty()) refuse("O CPF do professor deve ser informado!");
  db::Query doc(db, "select count(*) from docente where doc_cpf = :cpf");
  doc.bind("cpf", cpf.trimmed());
  if (doc.scalar().toInt() == 0) refuse("Docente não cadastrado!");
  if (onBoard(db, key, cpf.trimmed())) refuse(kAlreadyOnBoard);
  data::WriteBracket w(db, s);
  insertMember(w, key, cpf.trimmed(), lastSeq(db, key) + 1, "Incluiu " + cpf.trimmed());
  w.commit();
}

void removeMember(db::Database& db, const data::Session& s, const WorkKey& key, const QString& cpf) {
  refuseWhenConcluded(db, key, kFrozenMember);
  data::WriteBracket w(db, s);
  w.exec("delete from banca where bnc_curso = :curso and bnc_anocur = :ano and bnc_semcur = :sem "
         "and bnc_codtrab = :trab and bnc_prof = :cpf",
         {{"curso", key.curso}, {"ano", key.ano}, {"sem", key.sem}, {"trab", key.cod}, {"cpf", cpf.trimmed()}});
  enqueue(w, boardQueue("3", key, cpf.trimmed()));
  w.log('E', "Banca", "Excluiu " + cpf.trimmed(), memberKey(key, cpf.trimmed()));
  w.commit();
}

// Nearest earlier work of the same course that has a board, ordered by year, then semester, then
// code. E.g. for year 2019, semester 2, code 3 it tries codes below 3 in that semester, then
// semester 1, then earlier years.
std::optional<WorkKey> previousBoard(db::Database& db, const WorkKey& key) {
  db::Query q(db, "select first 1 bnc_anocur, bnc_semcur, bnc_codtrab from banca where bnc_curso = :curso and "
                  "(bnc_anocur < :ano or (bnc_anocur = :ano and bnc_semcur < :sem) or "
                  "(bnc_anocur = :ano and bnc_semcur = :sem and bnc_codtrab < :trab)) "
                  "order by bnc_anocur desc, bnc_semcur desc, bnc_codtrab desc");
  bindKey(q, key);
  const auto r = q.first();
  if (!r) return std::nullopt;
  return WorkKey{key.curso, (*r)[0].toInt(), (*r)[1].toInt(), (*r)[2].toInt()};
}

// Members of the previous board that are not on this one are appended after the current highest
// sequence, in their previous order. Returns how many were added, 0 when all were already present.
int copyPreviousBoard(db::Database& db, const data::Session& s, const WorkKey& key) {
  refuseWhenConcluded(db, key, kFrozenBoard);
  const auto prev = previousBoard(db, key);
  if (!prev) refuse("Não há banca anterior!");
  data::WriteBracket w(db, s);
  int seq = lastSeq(db, key), added = 0;
  for (const Member& m : board(db, *prev)) {
    if (onBoard(db, key, m.cpf)) continue;  // the supervisor, or a member typed before
    insertMember(w, key, m.cpf, ++seq, "Incluiu " + m.cpf + " (banca anterior)");
    ++added;
  }
  w.commit();
  return added;
}

// Checks, in order: a CPF is given, the professor exists, the work exists, and the supervisor
// really changes. The board is adjusted first. TRABALHO is then updated only where the supervisor
// is still the one read, so a concurrent change updates zero rows and the refusal leaves the
// bracket uncommitted.
void changeSupervisor(db::Database& db, const data::Session& s, const WorkKey& key, const QString& newCpf) {
  const QString cpf = newCpf.trimmed();
  if (cpf.isEmpty()) refuse("O orientador não foi informado!");
  db::Query doc(db, "select count(*) from docente where doc_cpf = :cpf");
  doc.bind("cpf", cpf);
  if (doc.scalar().toInt() == 0) refuse("Docente Inexistente!");
  db::Query cur(db, "select trab_orientador from trabalho where trab_curso = :curso and trab_anocur = :ano "
                    "and trab_semcur = :sem and trab_codtrab = :trab");
  bindKey(cur, key);
  const auto row = cur.first();
  if (!row) refuse("O trabalho deve ser informado!");
  const QString old = (*row)[0].trimmed();
  if (old == cpf) refuse("Não houve alteração, pois o novo orientador é o mesmo!");
  data::WriteBracket w(db, s);
  if (onBoard(db, key, old)) moveSupervisorRow(w, key, old, cpf, "Alterou Orientador");
  else if (!onBoard(db, key, cpf)) insertMember(w, key, cpf, 1, "Incluiu Orientador");
  const int n = w.exec("update trabalho set trab_orientador = :cpf where trab_curso = :curso and trab_anocur = :ano "
                       "and trab_semcur = :sem and trab_codtrab = :trab and trab_orientador = :old",
                       {{"cpf", cpf}, {"curso", key.curso}, {"ano", key.ano}, {"sem", key.sem}, {"trab", key.cod},
                        {"old", old}});
  if (n == 0) refuse("O trabalho foi alterado por outro usuário.");
  enqueue(w, workQueue("2", key, {"trab_orientador"}, "S", {cpf}));
  w.log('A', "Trabalho", "Alterou Orientador de: " + old + " p/: " + cpf, key.text());
  w.commit();
}

}  // namespace students::theses
