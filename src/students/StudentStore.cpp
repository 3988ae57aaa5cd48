/*
 * Database helpers behind the student screens. The read helpers query courses, intake classes,
 * areas, research lines, recognitions and the ACADEMIC row. The write helpers run inside a
 * data::WriteBracket, which executes statements, writes log lines and enqueues replication
 * entries. Replication entries are built only when academic::replicatedCentre yields a centre for
 * the course, with queue type "1" for inserted rows, "2" for updated columns and "3" for deleted
 * rows. A student's occurrences live in OCORRENC, numbered by OCOR_SEQ. ACD_TIPOCOR, ACD_OCOR and
 * ACD_SEQOCOR in ACADEMIC copy one occurrence: appendOccurrence sets them to the new one, and
 * syncMirror sets them to the newest one left.
 */
#include "students/StudentStore.h"

#include "academic/structure/StoreHelpers.h"
#include "data/Scope.h"
#include "db/Query.h"

#include <stdexcept>

namespace students {

namespace {
// Runs a query whose only parameter is :rga and reports whether it returns at least one row.
bool exists(db::Database& db, const QString& sql, const QString& rga) {
  db::Query q(db, sql);
  q.bind("rga", rga);
  return q.first().has_value();
}

// Code fields whose empty or unknown code means "not informed".
struct CodeField {
  const char* column;
  const char* sql;
  const char* notInformed;
};
const CodeField kCodeFields[] = {
    {"ACD_NAC", "select pais_sigla from pais where pais_sigla = :v", "000"},
    {"ACD_RGPAIS", "select pais_sigla from pais where pais_sigla = :v", "000"},
    {"ACD_IESPAIS", "select pais_sigla from pais where pais_sigla = :v", "000"},
    {"ACD_MIESPAIS", "select pais_sigla from pais where pais_sigla = :v", "000"},
    {"ACD_PDIESPAIS", "select pais_sigla from pais where pais_sigla = :v", "000"},
    {"ACD_PLOCAL", "select pais_sigla from pais where pais_sigla = :v", "000"},
    {"ACD_RGESP", "select ed_sigla from espdoc where ed_sigla = :v", "000"},
    {"ACD_MILESP", "select ed_sigla from espdoc where ed_sigla = :v", "000"},
    {"ACD_RGEXP", "select od_sigla from orgdoc where od_sigla = :v", "0000"},
    {"ACD_MILEXP", "select od_sigla from orgdoc where od_sigla = :v", "0000"},
};
// Linear search over kCodeFields. Any column not listed gives nullptr, which referenceCode treats
// as "keep what was typed".
const CodeField* codeField(const QString& column) {
  for (const CodeField& c : kCodeFields)
    if (column == c.column) return &c;
  return nullptr;
}
}  // namespace

// The next RGA of one course intake class is derived from the highest RGA already stored for that
// year, semester and course, through rgaAfter. An empty result from rgaAfter raises runtime_error
// with the kRgaFull text instead of returning a number.
QString nextRga(db::Database& db, int ano, int sem, const QString& curso) {
  db::Query q(db,
              "select max(acd_rga) as max_rga from academic where acd_anoturma = :ano and acd_semturma = :sem "
              "and acd_curso = :curso");
  q.bind("ano", ano).bind("sem", sem).bind("curso", curso.trimmed());
  const QString rga = rgaAfter(q.scalar().trimmed(), ano, sem, curso);
  if (rga.isEmpty()) throw std::runtime_error(kRgaFull.toStdString());
  return rga;
}

// scope.sql() appends the session's course restrictions to the statement, and bindTo supplies
// their parameters. Both must come from the same Scope object so the fragment and its bindings
// match.
bool courseInScope(db::Database& db, const data::Session& s, const QString& curso) {
  const data::Scope scope = data::Scope::courses(s);
  db::Query q(db, "select cur_cod from curso where cur_cod = :curso" + scope.sql());
  q.bind("curso", curso.trimmed());
  scope.bindTo(q);
  return q.first().has_value();
}

// CURSO is joined so that the course-scope predicates, written against course columns, can
// restrict a student lookup.
bool studentInScope(db::Database& db, const data::Session& s, const QString& rga) {
  const data::Scope scope = data::Scope::courses(s);
  db::Query q(db, "select acd_rga from academic, curso where cur_cod = acd_curso and acd_rga = :rga" + scope.sql());
  q.bind("rga", rga.trimmed());
  scope.bindTo(q);
  return q.first().has_value();
}

// The first course of the session's scope, ordered by level and then by name.
QString firstCourseInScope(db::Database& db, const data::Session& s) {
  const data::Scope scope = data::Scope::courses(s);
  db::Query q(db, "select first 1 cur_cod from curso, nivel_curso where cur_nivel = nivc_cod" + scope.sql() +
                      " order by cur_nivel, cur_nome");
  scope.bindTo(q);
  return q.scalar().trimmed();
}

// Copies the course's centre, level and department under ACADEMIC column names, ready to merge
// into a student's values. An unknown course yields an empty map.
Values courseData(db::Database& db, const QString& curso) {
  db::Query q(db, "select cur_cent, cur_nivel, cur_depto from curso where cur_cod = :curso");
  q.bind("curso", curso.trimmed());
  Values v;
  if (auto r = q.first()) {
    v["ACD_CENT"] = (*r)["CUR_CENT"];
    v["ACD_NIVEL"] = (*r)["CUR_NIVEL"];
    v["ACD_DEPTO"] = (*r)["CUR_DEPTO"];
  }
  return v;
}

// The newest intake class of a course. For example, (2020,2) comes before (2020,1), which comes
// before (2019,2). It returns nullopt when the course has none.
std::optional<std::pair<int, int>> latestIntake(db::Database& db, const QString& curso) {
  db::Query q(db, "select first 1 tur_ano, tur_sem from turma_curso where tur_curso = :curso "
                  "order by tur_ano desc, tur_sem desc");
  q.bind("curso", curso.trimmed());
  if (auto r = q.first()) return std::make_pair((*r)[0].toInt(), (*r)[1].toInt());
  return std::nullopt;
}

bool intakeExists(db::Database& db, const QString& curso, int ano, int sem) {
  return intakeStructure(db, curso, ano, sem).has_value();
}

// The pair returned is TUR_ESTANOCUR/TUR_ESTSEMCUR of the matching intake class. Its absence is
// what intakeExists reports as false.
std::optional<std::pair<int, int>> intakeStructure(db::Database& db, const QString& curso, int ano, int sem) {
  db::Query q(db, "select tur_estanocur, tur_estsemcur from turma_curso where tur_curso = :curso "
                  "and tur_ano = :ano and tur_sem = :sem");
  q.bind("curso", curso.trimmed()).bind("ano", ano).bind("sem", sem);
  if (auto r = q.first()) return std::make_pair((*r)[0].toInt(), (*r)[1].toInt());
  return std::nullopt;
}

// DISTINCT collapses repeated area rows of the intake. Each entry reads "code - name", with both
// parts trimmed.
QStringList intakeAreas(db::Database& db, const QString& curso, int ano, int sem) {
  db::Query q(db, "select distinct ace_areac, cra_nome from areacest, curso_areac where cra_curso = ace_curso "
                  "and cra_areac = ace_areac and ace_curso = :curso and ace_ano = :ano and ace_sem = :sem "
                  "order by ace_areac");
  q.bind("curso", curso.trimmed()).bind("ano", ano).bind("sem", sem);
  QStringList out;
  for (const db::Row& r : q) out << r[0].trimmed() + " - " + r[1].trimmed();
  return out;
}

// Research lines of one course area, in the same "code - name" form as intakeAreas.
QStringList areaLines(db::Database& db, const QString& curso, const QString& area) {
  db::Query q(db, "select crp_pesquisa, crp_nome from curso_pesquisa where crp_curso = :curso and crp_areac = :area "
                  "order by crp_pesquisa");
  q.bind("curso", curso.trimmed()).bind("area", area.trimmed());
  QStringList out;
  for (const db::Row& r : q) out << r[0].trimmed() + " - " + r[1].trimmed();
  return out;
}

// Returns an empty map when the RGA is not found; studentOfCourse tests that with isEmpty.
Values loadStudent(db::Database& db, const QString& rga) {
  db::Query q(db, "select * from academic where acd_rga = :rga");
  q.bind("rga", rga.trimmed());
  if (auto r = q.first()) return academic::valuesOf(*r);
  return {};
}

// Replication entry for an ACADEMIC row, keyed by the RGA alone. keyTypes has one letter per key
// column, and "S" marks it as a string.
std::optional<data::QueueEntry> studentQueue(const QString& tipo, const QString& curso, const QString& rga) {
  const auto centre = academic::replicatedCentre(curso);
  if (!centre) return std::nullopt;
  data::QueueEntry e;
  e.tipo = tipo;
  e.centro = *centre;
  e.tabela = "academic";
  e.keyColumns = {"acd_rga"};
  e.keyTypes = "S";
  e.keyValues = {rga};
  return e;
}

// Replication entry for one occurrence, keyed by RGA (string) and sequence (integer, hence "SI").
std::optional<data::QueueEntry> occurrenceQueue(const QString& tipo, const QString& curso, const QString& rga, int seq) {
  const auto centre = academic::replicatedCentre(curso);
  if (!centre) return std::nullopt;
  data::QueueEntry e;
  e.tipo = tipo;
  e.centro = *centre;
  e.tabela = "ocorrenc";
  e.keyColumns = {"ocor_rga", "ocor_seq"};
  e.keyTypes = "SI";
  e.keyValues = {rga, QString::number(seq)};
  return e;
}

// Records admission as occurrence 1 of type 'ING' with the student's situation code. Its year
// comes from ACD_DTCAD and its semester from admissionSemester of the same date. It then queues
// inserts of both the student and that occurrence.
void writeAdmission(data::WriteBracket& w, const Values& student) {
  const QString rga = student.value("ACD_RGA").trimmed();
  const QString curso = student.value("ACD_CURSO").trimmed();
  const QDate d = student.value("ACD_DTCAD").date();
  w.exec("insert into ocorrenc (ocor_rga, ocor_seq, ocor_tipsit, ocor_sit, ocor_data, ocor_ano, ocor_sem) "
         "values (:rga, 1, 'ING', :sit, :d, :ano, :sem)",
         {{"rga", rga}, {"sit", student.value("ACD_OCOR")}, {"d", d}, {"ano", d.year()}, {"sem", admissionSemester(d)}});
  if (auto e = studentQueue("1", curso, rga)) w.enqueue(*e);
  if (auto e = occurrenceQueue("1", curso, rga, 1)) w.enqueue(*e);
}

// A deletion ('E') reads its key from the values before, since nothing remains after. Only
// deletions are queued here; other operations except 'A' are only logged.
void logStudent(data::WriteBracket& w, QChar op, const Values& before, const Values& after) {
  const Values& v = op == 'E' ? before : after;
  const QString rga = v.value("ACD_RGA").trimmed(), curso = v.value("ACD_CURSO").trimmed();
  if (op != 'A') {
    if (op == 'E')
      if (auto e = studentQueue("3", curso, rga)) w.enqueue(*e);
    w.log(op, "Academic", {}, rga);
    return;
  }
  // For an update, studentChange splits the difference into queue lists and log texts. Each list
  // becomes its own type "2" entry for the same student, and each text its own log line.
  const StudentChange change = studentChange(before, after);
  for (const QueueList& list : change.queues)
    if (auto e = studentQueue("2", curso, rga)) {
      e->columns = list.columns;
      e->columnTypes = list.types;
      e->values = list.values;
      w.enqueue(*e);
    }
  for (const QString& text : change.texts) w.log('A', "Academic", text, rga);
}

// Returns an empty string when the student may be deleted. Otherwise it names every kind of
// dependent row found; for example, rows in HIST and BOLSISTA give "…ainda tem matrículas em
// disciplinas, bolsas!".
QString removalRefusal(db::Database& db, const QString& rga) {
  const std::pair<const char*, const char*> holders[] = {
      {"select first 1 hst_rga from hist where hst_rga = :rga", "matrículas em disciplinas"},
      {"select first 1 tra_rga from trab_aluno where tra_rga = :rga", "trabalho de conclusão"},
      {"select first 1 men_rga from mensalidade where men_rga = :rga", "mensalidades"},
      {"select first 1 bol_rga from bolsista where bol_rga = :rga", "bolsas"},
  };
  QStringList found;
  for (const auto& [sql, what] : holders)
    if (exists(db, sql, rga.trimmed())) found << QString::fromUtf8(what);
  if (found.isEmpty()) return {};
  return "O aluno não pode ser excluído, pois ainda tem " + found.join(", ") + "!";
}

// The sequences are read in full before the delete, so each deleted occurrence can be queued as
// its own type "3" entry. After the delete they can no longer be listed.
void removeOccurrences(data::WriteBracket& w, const QString& rga, const QString& curso) {
  db::Query q(w.database(), "select ocor_seq from ocorrenc where ocor_rga = :rga order by ocor_seq");
  q.bind("rga", rga);
  std::vector<int> seqs;
  for (const db::Row& r : q) seqs.push_back(r[0].toInt());
  for (int seq : seqs)
    if (auto e = occurrenceQueue("3", curso, rga, seq)) w.enqueue(*e);
  w.exec("delete from ocorrenc where ocor_rga = :rga", {{"rga", rga}});
}

// appendOccurrence numbers the next occurrence from this maximum.
int lastOccurrenceSeq(db::Database& db, const QString& rga) {
  db::Query q(db, "select max(ocor_seq) from ocorrenc where ocor_rga = :rga");
  q.bind("rga", rga.trimmed());
  return q.scalar().toInt();
}

// An open enrolment is a HIST row of situation 'MAT'; purgeEnrolments deletes exactly these rows.
bool hasOpenEnrolments(db::Database& db, const QString& rga) {
  return exists(db, "select first 1 hst_rga from hist where hst_rga = :rga and hst_tiposit = 'MAT'", rga.trimmed());
}

// The rows are buffered before any delete so the loop does not read HIST while changing it. The
// LEFT JOIN keeps rows whose discipline is missing, so they are deleted too. The replication key
// uses HST_ANOCUR/HST_SEMCUR and the course of the discipline, while the local delete uses
// HST_ANO/HST_SEM.
void purgeEnrolments(data::WriteBracket& w, const QString& rga) {
  db::Query q(w.database(),
              "select hst_disc, hst_ano, hst_sem, disc_curso, hst_anocur, hst_semcur from hist "
              "left join disciplina on disc_cod = hst_disc "
              "where hst_rga = :rga and hst_tiposit = 'MAT'");
  q.bind("rga", rga);
  std::vector<db::Row> rows;
  for (const db::Row& r : q) rows.push_back(r);
  for (const db::Row& r : rows) {
    const QString disc = r[0].trimmed();
    const int ano = r[1].toInt(), sem = r[2].toInt();
    w.exec("delete from hist where hst_rga = :rga and hst_disc = :disc and hst_ano = :ano and hst_sem = :sem",
           {{"rga", rga}, {"disc", disc}, {"ano", ano}, {"sem", sem}});
    w.log('E', "hist", "Exclusão automática: aluno foi excluído",
          rga + " - " + disc + " - " + QString::number(ano) + " - " + QString::number(sem));
    if (auto centre = academic::replicatedCentre(r[3].trimmed())) {
      data::QueueEntry e;
      e.tipo = "3";
      e.centro = *centre;
      e.tabela = "Hist";
      e.keyColumns = {"hst_rga", "hst_disc", "hst_anocur", "hst_semcur"};
      e.keyTypes = "SSII";
      e.keyValues = {rga, disc, r[4].text(), r[5].text()};
      w.enqueue(e);
    }
  }
}

// Points the copy in ACADEMIC at the newest occurrence whose sequence is not skipSeq, so an
// occurrence being removed is passed over. With none left, the three columns become null. The row
// is then reread, and each listed column is queued with type 'I' when its name ends in "seqocor"
// or "conc" and 'S' otherwise. For example, {"acd_tipocor","acd_ocor","acd_seqocor"} gives "SSI".
void syncMirror(data::WriteBracket& w, const QString& rga, int skipSeq, const QStringList& queueColumns) {
  db::Query q(w.database(), "select first 1 ocor_tipsit, ocor_sit, ocor_seq from ocorrenc where ocor_rga = :rga "
                            "and ocor_seq <> :skip order by ocor_seq desc");
  q.bind("rga", rga).bind("skip", skipSeq);
  const auto last = q.first();
  const db::Value tipo = last ? (*last)[0] : db::Value(), sit = last ? (*last)[1] : db::Value(),
                  seq = last ? (*last)[2] : db::Value();
  w.exec("update academic set acd_tipocor = :tipo, acd_ocor = :sit, acd_seqocor = :seq where acd_rga = :rga",
         {{"tipo", tipo}, {"sit", sit}, {"seq", seq}, {"rga", rga}});
  const Values student = loadStudent(w.database(), rga);
  if (auto e = studentQueue("2", student.value("ACD_CURSO").trimmed(), rga)) {
    e->columns = queueColumns;
    for (const QString& c : queueColumns) {
      const db::Value v = student.value(c.toUpper());
      e->values << v.trimmed();
      e->columnTypes += c.endsWith("seqocor") || c.endsWith("conc") ? 'I' : 'S';
    }
    w.enqueue(*e);
  }
}

// True only when one occurrence matches all five of student, type, situation, year and semester.
bool hasOccurrence(db::Database& db, const QString& rga, const QString& tipo, const QString& sit, int ano, int sem) {
  db::Query q(db, "select first 1 ocor_seq from ocorrenc where ocor_rga = :rga and ocor_sit = :sit "
                  "and ocor_tipsit = :tipsit and ocor_ano = :ano and ocor_sem = :sem");
  q.bind("rga", rga).bind("sit", sit).bind("tipsit", tipo).bind("ano", ano).bind("sem", sem);
  return q.first().has_value();
}

// The new sequence is the current maximum plus one; for example, 3 gives 4. A missing year or
// semester is stored as null. The queued column values come from o and seq rather than from the
// reread row. Any listed column other than acd_seqocor or acd_ocor is sent o.tipo. It returns the
// sequence used.
int appendOccurrence(data::WriteBracket& w, const QString& rga, const NewOccurrence& o, const QStringList& mirrorColumns) {
  const int seq = lastOccurrenceSeq(w.database(), rga) + 1;
  const db::Value ano = o.ano ? db::Value(*o.ano) : db::Value();
  const db::Value sem = o.sem ? db::Value(*o.sem) : db::Value();
  w.exec("insert into ocorrenc (ocor_rga, ocor_seq, ocor_tipsit, ocor_sit, ocor_data, ocor_ano, ocor_sem) "
         "values (:rga, :seq, :tipo, :sit, :d, :ano, :sem)",
         {{"rga", rga}, {"seq", seq}, {"tipo", o.tipo}, {"sit", o.sit}, {"d", o.date}, {"ano", ano}, {"sem", sem}});
  w.exec("update academic set acd_tipocor = :tipo, acd_ocor = :sit, acd_seqocor = :seq where acd_rga = :rga",
         {{"tipo", o.tipo}, {"sit", o.sit}, {"seq", seq}, {"rga", rga}});
  const Values student = loadStudent(w.database(), rga);
  const QString curso = student.value("ACD_CURSO").trimmed();
  if (auto e = occurrenceQueue("1", curso, rga, seq)) w.enqueue(*e);
  if (!mirrorColumns.isEmpty())
    if (auto e = studentQueue("2", curso, rga)) {
      e->columns = mirrorColumns;
      for (const QString& c : mirrorColumns) {
        const QString col = c.toLower();
        e->values << (col == "acd_seqocor" ? QString::number(seq) : col == "acd_ocor" ? o.sit : o.tipo);
        e->columnTypes += col == "acd_seqocor" ? 'I' : 'S';
      }
      w.enqueue(*e);
    }
  return seq;
}

// An unknown RGA and a student outside the session's scope give the same kUnknownRga result. A
// student of another course gets kOtherCourse followed by the name of the requested course, not of
// the student's own course.
CourseStudent studentOfCourse(db::Database& db, const data::Session& s, const QString& rga, const QString& curso) {
  const Values student = loadStudent(db, rga.trimmed());
  if (student.isEmpty() || !studentInScope(db, s, rga.trimmed())) return {{}, kUnknownRga};
  if (student.value("ACD_CURSO").trimmed() != curso.trimmed()) {
    db::Query q(db, "select cur_nome from curso where cur_cod = :c");
    q.bind("c", curso.trimmed());
    return {{}, kOtherCourse + q.scalar().trimmed()};
  }
  return {student, {}};
}

// The first item is empty. The rest run from the newest recognition year down, each starting with
// its REC_ID.
QStringList recognitionOptions(db::Database& db, const QString& curso) {
  db::Query q(db, "select rec_id, rec_ano, rec_reconhecimento, rec_portaria from reconhecimento_curso "
                  "where rec_curso = :curso order by rec_ano desc");
  q.bind("curso", curso);
  QStringList items{""};
  for (const db::Row& r : q)
    items << r[0].text() + " - " + r[1].text() + "-Reconhecimento:" + r[2].trimmed() + "   Portaria:" + r[3].trimmed();
  return items;
}

bool isReferenceCodeColumn(const QString& column) { return codeField(column) != nullptr; }

// Columns outside kCodeFields pass through untouched. A blank or unknown code becomes that
// column's notInformed code; for example, an empty ACD_RGEXP becomes "0000". A valid code is
// returned exactly as typed, untrimmed.
QString referenceCode(db::Database& db, const QString& column, const QString& typed) {
  const CodeField* c = codeField(column);
  if (!c) return typed;
  const QString code = typed.trimmed();
  if (code.isEmpty() || !db::Query(db, c->sql).bind("v", code).first()) return c->notInformed;
  return typed;
}

// A situation is identified by its type and code together.
bool situationExists(db::Database& db, const QString& tipo, const QString& sit) {
  return db::Query(db, "select ts_nome from tiposit where ts_tipo = :tipo and ts_sigla = :sit")
      .bind("tipo", tipo)
      .bind("sit", sit)
      .first()
      .has_value();
}

}  // namespace students
