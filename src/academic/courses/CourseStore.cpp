/*
 * Reads and writes courses, their areas of concentration and their research lines, and fills the
 * course screen's drop-downs. Each public write opens one data::WriteBracket, runs its inserts,
 * updates or deletes, adds change-log rows through w.log and, for replicated centres, queue rows
 * through queue, then commits. The helpers writeNewCourseRows, removeCourseRows, checkCourseName
 * and courseQueueEntry carry the parts of a course write that a caller with its own bracket needs.
 * insertCourse and removeCourse use those same helpers inside a bracket of their own. Names are
 * checked and codes generated before the bracket opens, so a refusal leaves nothing written.
 */
#include "academic/courses/CourseStore.h"

#include "data/Scope.h"
#include "data/WriteBracket.h"
#include "db/Query.h"

#include <algorithm>
#include <stdexcept>

namespace academic::courses {

namespace {
// Key column names of the queue rows, paired by position with the key values each queue call
// passes.
const QStringList kCourseKey = {"Cur_cod"};
const QStringList kAreaKey = {"Cra_curso", "cra_areac"};
const QStringList kLineKey = {"Crp_curso", "crp_areac", "crp_pesquisa"};

// A blank or whitespace-only text is stored as SQL null, and anything else is stored trimmed, so "
// " and "" both become null.
db::Value orNull(const QString& s) { return s.trimmed().isEmpty() ? db::Value() : db::Value(s.trimmed()); }

// Enqueues nothing for a centre that is not replicated. The key type string is one 'S' per key
// column, for example "SSS" for the three research-line keys, and the changed columns, types and
// values come from the optional ChangeSet.
void queue(data::WriteBracket& w, const QString& centre, const QString& tipo, const QString& table,
           const QStringList& keys, const QStringList& keyValues, const ChangeSet& change = {}) {
  if (!isReplicated(centre)) return;
  w.enqueue({tipo, 2, centre, table, keys, QString(keys.size(), 'S'), keyValues, change.columns, change.types,
             change.values});
}

// The session year and semester an area of concentration is recorded under.
int semesterOf(const QDate& d) { return d.month() <= 6 ? 1 : 2; }

// cra_data comes from the row, while cra_ano and cra_semestre come from the session date, or today
// when the session date is invalid. For example, a session date of 15/08 in a year Y gives ano Y
// and semestre 2, because months 1 to 6 give 1 and the rest give 2.
void writeArea(data::WriteBracket& w, const data::Session& s, const QString& curso, const AreaRow& a) {
  const QDate when = s.dataSessao.isValid() ? s.dataSessao : QDate::currentDate();
  w.exec("insert into curso_areac (cra_curso, cra_areac, cra_nome, cra_data, cra_sit, cra_ano, cra_semestre) "
         "values (:curso, :areac, :nome, :data, :sit, :ano, :sem)",
         {{"curso", curso}, {"areac", a.areac}, {"nome", orNull(a.nome)}, {"data", a.data}, {"sit", orNull(a.sit)},
          {"ano", when.year()}, {"sem", semesterOf(when)}});
}

// Empty line names are stored as null through orNull. The area and research codes are stored as
// given.
void writeLine(data::WriteBracket& w, const QString& curso, const LineRow& l) {
  w.exec("insert into curso_pesquisa (crp_curso, crp_areac, crp_pesquisa, crp_nome) values (:c, :a, :p, :n)",
         {{"c", curso}, {"a", l.areac}, {"p", l.pesquisa}, {"n", orNull(l.nome)}});
}

// Columns bound by name into insertCourse's insert; CUR_COD is bound separately from the generated
// code, so it is not listed here.
const char* const kWritten[] = {"CUR_NIVEL", "CUR_GAREA", "CUR_CENT",  "CUR_DEPTO", "CUR_AREA",
                                "CUR_NOME",  "CUR_CAPES", "CUR_EMAIL", "CUR_FONE",  "CUR_END",
                                "CUR_RAMAL", "CUR_SITE",  "CUR_COORDENADOR", "CUR_ATIVO"};

}  // namespace

// The course's own code is excluded, so an update that keeps the name does not clash with itself.
// Name and level are compared trimmed, so names that differ only in surrounding spaces count as
// the same.
void checkCourseName(db::Database& db, const Record& c) {
  db::Query q(db, "select cur_nome, cur_nivel from curso where cur_nome = :nome and cur_nivel = :nivel "
                  "and cur_cod <> :cod");
  q.bind("nome", c.value("CUR_NOME").trimmed()).bind("nivel", c.value("CUR_NIVEL").trimmed());
  q.bind("cod", c.value("CUR_COD").trimmed());
  if (q.first()) throw std::runtime_error("Já exite um curso com o mesmo nome.");
}

// Unlike the private queue helper, this returns the entry instead of enqueueing it, and
// std::nullopt for a non-replicated centre. The single key is the course code, typed "S".
std::optional<data::QueueEntry> courseQueueEntry(const QString& centre, const QString& tipo, const QString& code,
                                                 const ChangeSet& change) {
  if (!isReplicated(centre)) return std::nullopt;
  return data::QueueEntry{tipo, 2, centre, "Curso", kCourseKey, "S", {code}, change.columns, change.types,
                          change.values};
}

// areas is taken by value, so prepending the basic area never changes the caller's vector. All
// area and line inserts run before any queue row is added.
void writeNewCourseRows(data::WriteBracket& w, const data::Session& s, const QString& code, const QString& centre,
                        std::vector<AreaRow> areas, const std::vector<LineRow>& lines) {
  // The basic area is added in front only when no area with code kBasicArea was supplied, so a
  // caller that already included it does not produce a duplicate insert.
  if (std::none_of(areas.begin(), areas.end(), [](const AreaRow& a) { return a.areac == kBasicArea; }))
    areas.insert(areas.begin(), basicArea(s));
  for (const AreaRow& a : areas) writeArea(w, s, code, a);
  for (const LineRow& l : lines) writeLine(w, code, l);
  for (const AreaRow& a : areas) queue(w, centre, "1", "Curso_areac", kAreaKey, {code, a.areac});
  for (const LineRow& l : lines) queue(w, centre, "1", "Curso_pesquisa", kLineKey, {code, l.areac, l.pesquisa});
}

// Queue rows name only the areas and lines passed in, but the two deletes remove every line and
// area of the course. The queue rows are built first, while the rows still exist.
void removeCourseRows(data::WriteBracket& w, const QString& code, const QString& centre,
                      const std::vector<AreaRow>& areas, const std::vector<LineRow>& lines) {
  queue(w, centre, "3", "Curso", kCourseKey, {code});
  for (const AreaRow& a : areas) queue(w, centre, "3", "Curso_areac", kAreaKey, {code, a.areac});
  for (const LineRow& l : lines) queue(w, centre, "3", "Curso_pesquisa", kLineKey, {code, l.areac, l.pesquisa});
  // Lines of every area go first: an area still holding lines cannot be removed.
  w.exec("delete from curso_pesquisa where crp_curso = :c", {{"c", code}});
  w.exec("delete from curso_areac where cra_curso = :c", {{"c", code}});
}

// The leading "1 = 1" lets the mode condition and the scope SQL each begin with "and". The mode
// and scope filters mean a course outside the session's scope comes back as std::nullopt, just
// like a missing code.
std::optional<Record> loadCourse(db::Database& db, const data::Session& s, const QString& mode, const QString& code) {
  const data::Scope scope = data::Scope::courses(s);
  db::Query q(db, "select * from curso where 1 = 1" + modeCondition(mode) + " and cur_cod = :cod" + scope.sql());
  q.bind("cod", code);
  scope.bindTo(q);
  auto row = q.first();
  if (!row) return std::nullopt;
  Record r;
  // Copies every selected column into the record under the name the query reports, so callers read
  // fields such as CUR_CENT and CUR_NOME by those names.
  for (int i = 0; i < row->size(); ++i) r.insert(row->names()[i], (*row)[i]);
  return r;
}

// Rows come back ordered by area code, with text fields trimmed and the date read with date().
std::vector<AreaRow> loadAreas(db::Database& db, const QString& curso) {
  std::vector<AreaRow> out;
  db::Query q(db, "select * from curso_areac where cra_curso = :curso order by cra_areac");
  q.bind("curso", curso);
  for (const db::Row& r : q)
    out.push_back({r["CRA_AREAC"].trimmed(), r["CRA_NOME"].trimmed(), r["CRA_SIT"].trimmed(), r["CRA_DATA"].date()});
  return out;
}

// Only the lines of one area are read, so callers hold the lines of the current area alone.
std::vector<LineRow> loadLines(db::Database& db, const QString& curso, const QString& areac) {
  std::vector<LineRow> out;
  db::Query q(db, "select * from curso_pesquisa where crp_curso = :curso and crp_areac = :areac order by crp_pesquisa");
  q.bind("curso", curso).bind("areac", areac);
  for (const db::Row& r : q) out.push_back({r["CRP_AREAC"].trimmed(), r["CRP_PESQUISA"].trimmed(), r["CRP_NOME"].trimmed()});
  return out;
}

namespace {
// Turns every row of the query into a trimmed (code, name) pair, in the order the query returns
// them.
CodeNames codeNames(db::Query& q, const char* code, const char* name) {
  CodeNames out;
  for (const db::Row& r : q) out.emplace_back(r[code].trimmed(), r[name].trimmed());
  return out;
}
}  // namespace

CodeNames editableLevels(db::Database& db, const QString& mode) {
  db::Query q(db, "select nivc_cod, nivc_nome from nivel_curso where 1 = 1" + editableLevelsCondition(mode) +
                      " order by nivc_cod");
  return codeNames(q, "NIVC_COD", "NIVC_NOME");
}

// Only rows whose area_area and area_sarea are both '00' are listed, ordered by area_garea.
CodeNames greatAreas(db::Database& db) {
  db::Query q(db, "select area_garea, area_desc from area where area_area = '00' and area_sarea = '00' "
                  "order by area_garea");
  return codeNames(q, "AREA_GAREA", "AREA_DESC");
}

CodeNames courseSituations(db::Database& db) {
  db::Query q(db, "select crs_cod, crs_nome from curso_situacao order by crs_cod");
  return codeNames(q, "CRS_COD", "CRS_NOME");
}

// For user levels above 2 the list is cut down to the user's own centre. distinct keeps a centre
// that matches through several centro_area rows from appearing more than once.
CodeNames centresOfGreatArea(db::Database& db, const data::Session& s, const QString& greatArea) {
  QString sql = "select distinct centro.* from centro, centro_area where cent_cod = cga_centro and cga_garea = :g";
  if (s.nivelUsuario > 2) sql += " and cent_cod = :c";
  db::Query q(db, sql + " order by cent_cod");
  q.bind("g", greatArea.trimmed());
  if (s.nivelUsuario > 2) q.bind("c", s.centroUsuario);
  return codeNames(q, "CENT_COD", "CENT_NOME");
}

// The placeholders bound below mirror the branches above: levels 3 and 4 bind the user's centre,
// level 4 also binds the user's department, and every other level binds the chosen centre. A
// change to one side must follow the other. Blank department codes are always left out.
CodeNames courseDepartments(db::Database& db, const data::Session& s, const QString& centre) {
  QString sql = "select * from depto where dep_cod <> ''";
  if (s.nivelUsuario == 3) sql += " and dep_cent = :cu";
  else if (s.nivelUsuario == 4) sql += " and dep_cent = :cu and dep_cod = :du";
  else sql += " and dep_cent = :centro";
  db::Query q(db, sql + " order by dep_cod");
  if (s.nivelUsuario == 3 || s.nivelUsuario == 4) q.bind("cu", s.centroUsuario);
  if (s.nivelUsuario == 4) q.bind("du", s.deptoUsuario);
  if (s.nivelUsuario != 3 && s.nivelUsuario != 4) q.bind("centro", centre.trimmed());
  return codeNames(q, "DEP_COD", "DEP_NOME");
}

// AND binds tighter than OR, so the area_cod branch adds that one row whatever the great area. The
// whole result is sorted by description.
QStringList areaNamesOf(db::Database& db, const QString& greatArea) {
  db::Query q(db, "select area.* from area where area_area <> :c1 and area_sarea = :c2 and area_garea = :c3 "
                  "or (area_cod = '000000000') order by area_desc");
  q.bind("c1", "00").bind("c2", "00").bind("c3", greatArea.trimmed());
  QStringList names;
  for (const db::Row& row : q) names << row["AREA_DESC"].trimmed();
  return names;
}

QString areaDescription(db::Database& db, const QString& code) {
  db::Query q(db, "select area_desc from area where area_cod = :a");
  q.bind("a", code.trimmed());
  return q.scalar().trimmed();
}

// The description is matched exactly as passed, without trimming. When no row matches, the result
// is whatever scalar() gives, trimmed.
QString areaCodeOf(db::Database& db, const QString& description) {
  db::Query q(db, "select area_cod from area where area_desc = :c1");
  q.bind("c1", description);
  return q.scalar().trimmed();
}

// Same mode and scope filters as loadCourse, so the navigator only reaches codes that loadCourse
// would open. Each key is a one-element list holding cur_cod.
std::vector<QStringList> courseKeys(db::Database& db, const data::Session& s, const QString& mode) {
  const data::Scope scope = data::Scope::courses(s);
  db::Query q(db, "select cur_cod from curso where 1 = 1" + modeCondition(mode) + scope.sql() + " order by cur_cod");
  scope.bindTo(q);
  std::vector<QStringList> keys;
  for (const db::Row& r : q) keys.push_back({r[0].text()});
  return keys;
}

// The centre is left-padded to two digits, for example "5" becomes "05", so it matches stored
// cur_cent values. The highest code of that centre and level, trimmed, is passed on to
// nextCourseCode.
QString generateCourseCode(db::Database& db, const QString& centre, const QString& level) {
  db::Query q(db, "select max(cur_cod) as max_cod from curso where cur_cent = :centro and cur_nivel = :nivel");
  q.bind("centro", centre.trimmed().rightJustified(2, '0')).bind("nivel", level.trimmed());
  return nextCourseCode(q.scalar().trimmed(), centre, level);
}

AreaRow basicArea(const data::Session& s) { return {kBasicArea, kBasicAreaName, "S", s.dataSessao}; }

QString insertCourse(db::Database& db, const data::Session& s, Record c, std::vector<AreaRow> areas,
                     const std::vector<LineRow>& lines) {
  // The centre is padded before the code is generated and before it is stored, so the code lookup,
  // the stored cur_cent and the queue centre all use the same two-digit form.
  c.insert("CUR_CENT", c.value("CUR_CENT").trimmed().rightJustified(2, '0'));
  const QString code = generateCourseCode(db, c.value("CUR_CENT").text(), c.value("CUR_NIVEL").text());
  c.insert("CUR_COD", code);
  // The name check runs after the code is set, so the exclusion by cur_cod uses the new code. The
  // bracket opens only after both steps succeed.
  checkCourseName(db, c);
  const QString centre = c.value("CUR_CENT").text();
  data::WriteBracket w(db, s);
  db::Query q(db, "insert into curso (cur_cod, cur_nivel, cur_garea, cur_cent, cur_depto, cur_area, cur_nome, "
                  "cur_capes, cur_email, cur_fone, cur_end, cur_ramal, cur_site, cur_coordenador, cur_ativo) values "
                  "(:CUR_COD, :CUR_NIVEL, :CUR_GAREA, :CUR_CENT, :CUR_DEPTO, :CUR_AREA, :CUR_NOME, :CUR_CAPES, "
                  ":CUR_EMAIL, :CUR_FONE, :CUR_END, :CUR_RAMAL, :CUR_SITE, :CUR_COORDENADOR, :CUR_ATIVO)");
  q.bind("CUR_COD", code);
  // Each listed column is bound as null when blank and trimmed otherwise.
  for (const char* col : kWritten) q.bind(col, orNull(c.value(col).text()));
  q.exec();
  w.log('I', "Curso", c.value("CUR_NOME").trimmed(), code);
  queue(w, centre, "1", "Curso", kCourseKey, {code});
  // The basic area and the pending areas and lines go into the same bracket as the course row, so
  // they commit together.
  writeNewCourseRows(w, s, code, centre, std::move(areas), lines);
  w.commit();
  return code;
}

// checked takes the stored code and level, so the name check runs against the level the course
// already has, whatever after holds. change is computed from the unmodified before and after.
void updateCourse(db::Database& db, const data::Session& s, const Record& before, const Record& after) {
  const QString code = before.value("CUR_COD").trimmed();
  Record checked = after;
  checked.insert("CUR_COD", code);
  checked.insert("CUR_NIVEL", before.value("CUR_NIVEL"));
  const ChangeSet change = courseChanges(before, after);
  checkCourseName(db, checked);
  data::WriteBracket w(db, s);
  // Level, areas, centre and department are fixed once the course exists; CUR_PAGO and
  // CUR_NOMEDIP travel unchanged.
  db::Query q(db, "update curso set cur_nome = :CUR_NOME, cur_capes = :CUR_CAPES, cur_email = :CUR_EMAIL, "
                  "cur_fone = :CUR_FONE, cur_end = :CUR_END, cur_ramal = :CUR_RAMAL, cur_site = :CUR_SITE, "
                  "cur_coordenador = :CUR_COORDENADOR, cur_ativo = :CUR_ATIVO, cur_pago = :CUR_PAGO, "
                  "cur_nomedip = :CUR_NOMEDIP where cur_cod = :cod");
  for (const char* col : {"CUR_NOME", "CUR_CAPES", "CUR_EMAIL", "CUR_FONE", "CUR_END", "CUR_RAMAL", "CUR_SITE",
                          "CUR_COORDENADOR", "CUR_ATIVO"})
    q.bind(col, orNull(after.value(col).text()));
  // CUR_PAGO and CUR_NOMEDIP are written back from before, so edits to them in after are ignored.
  q.bind("CUR_PAGO", before.value("CUR_PAGO")).bind("CUR_NOMEDIP", before.value("CUR_NOMEDIP")).bind("cod", code);
  // Zero affected rows means no course of that code remained. The update is refused before any
  // queue row or log row is added.
  if (q.exec() == 0) throw std::runtime_error("O curso foi removido por outro usuário!");
  queue(w, before.value("CUR_CENT").trimmed(), "2", "Curso", kCourseKey, {code}, change);
  w.log('A', "Curso", change.text, code);
  w.commit();
}

void removeCourse(db::Database& db, const data::Session& s, const Record& course, const std::vector<AreaRow>& areas,
                  const std::vector<LineRow>& lines) {
  const QString code = course.value("CUR_COD").trimmed();
  const QString centre = course.value("CUR_CENT").trimmed();
  data::WriteBracket w(db, s);
  // Areas and lines are queued and deleted before the course row itself.
  removeCourseRows(w, code, centre, areas, lines);
  queue(w, centre, "3", "Curso", kCourseKey, {code});
  w.log('E', "Curso", course.value("CUR_NOME").trimmed(), code);
  // Zero deleted rows means the course was already gone, and the removal is refused with that
  // message.
  if (w.exec("delete from curso where cur_cod = :c", {{"c", code}}) == 0)
    throw std::runtime_error("O curso foi removido por outro usuário!");
  w.commit();
}

// One bracket holding the area row, its queue row and an 'I' log row keyed as "course - area".
void insertArea(db::Database& db, const data::Session& s, const QString& curso, const QString& centre, const AreaRow& a) {
  data::WriteBracket w(db, s);
  writeArea(w, s, curso, a);
  queue(w, centre, "1", "Curso_areac", kAreaKey, {curso, a.areac});
  w.log('I', "Curso_areac", a.nome, curso + " - " + a.areac);
  w.commit();
}

// Each compared field is added only if it changed. Dates are compared as dd/MM/yyyy text, with
// type 'D' for the queue.
void updateArea(db::Database& db, const data::Session& s, const QString& curso, const QString& centre,
                const AreaRow& before, const AreaRow& after) {
  ChangeSet c;
  c.add("Alterou Àrea de Concetração: ", "Cra_nome", before.nome, after.nome);
  c.add("Sit: ", "Cra_sit", before.sit, after.sit);
  c.add("Data: ", "Cra_data", before.data.toString("dd/MM/yyyy"), after.data.toString("dd/MM/yyyy"), 'D');
  data::WriteBracket w(db, s);
  // The row is found by before.areac, so the area code itself is never changed by this update.
  w.exec("update curso_areac set cra_nome = :n, cra_sit = :s, cra_data = :d where cra_curso = :c and cra_areac = :a",
         {{"n", orNull(after.nome)}, {"s", orNull(after.sit)}, {"d", after.data}, {"c", curso}, {"a", before.areac}});
  // The update always runs, but the queue row and the 'A' log row are added only when at least one
  // field changed.
  if (!c.empty()) {
    queue(w, centre, "2", "Curso_areac", kAreaKey, {curso, before.areac}, c);
    w.log('A', "Curso_areac", c.text, curso + " - " + before.areac);
  }
  w.commit();
}

// The queue and log rows are added before the delete, using the row's values as passed in.
void removeArea(db::Database& db, const data::Session& s, const QString& curso, const QString& centre, const AreaRow& a) {
  data::WriteBracket w(db, s);
  queue(w, centre, "3", "Curso_areac", kAreaKey, {curso, a.areac});
  w.log('E', "Curso_areac", a.nome, curso + " - " + a.areac);
  w.exec("delete from curso_areac where cra_curso = :c and cra_areac = :a", {{"c", curso}, {"a", a.areac}});
  w.commit();
}

void insertLine(db::Database& db, const data::Session& s, const QString& curso, const QString& centre, const LineRow& l) {
  data::WriteBracket w(db, s);
  writeLine(w, curso, l);
  queue(w, centre, "1", "Curso_pesquisa", kLineKey, {curso, l.areac, l.pesquisa});
  w.log('I', "Curso_pesquisa", l.nome, curso + " - " + l.areac + " - " + l.pesquisa);
  w.commit();
}

// The queue row and the 'A' log row are added whether or not the name changed. The row is found by
// the before codes.
void updateLine(db::Database& db, const data::Session& s, const QString& curso, const QString& centre,
                const LineRow& before, const LineRow& after) {
  ChangeSet c;
  c.add("Alterou Àrea de Concetração: ", "Crp_nome", before.nome, after.nome);
  data::WriteBracket w(db, s);
  w.exec("update curso_pesquisa set crp_nome = :n where crp_curso = :c and crp_areac = :a and crp_pesquisa = :p",
         {{"n", orNull(after.nome)}, {"c", curso}, {"a", before.areac}, {"p", before.pesquisa}});
  queue(w, centre, "2", "Curso_pesquisa", kLineKey, {curso, before.areac, before.pesquisa}, c);
  w.log('A', "Curso_pesquisa", c.text, curso + " - " + before.areac + " - " + before.pesquisa);
  w.commit();
}

// The row is found by all three key parts: course, area and research code.
void removeLine(db::Database& db, const data::Session& s, const QString& curso, const QString& centre, const LineRow& l) {
  data::WriteBracket w(db, s);
  queue(w, centre, "3", "Curso_pesquisa", kLineKey, {curso, l.areac, l.pesquisa});
  w.log('E', "Curso_pesquisa", l.nome, curso + " - " + l.areac + " - " + l.pesquisa);
  w.exec("delete from curso_pesquisa where crp_curso = :c and crp_areac = :a and crp_pesquisa = :p",
         {{"c", curso}, {"a", l.areac}, {"p", l.pesquisa}});
  w.commit();
}

}  // namespace academic::courses
