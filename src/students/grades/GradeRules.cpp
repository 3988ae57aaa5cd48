/*
 * Turns the code tables into the lists and mark bands that a grade row is checked against, then
 * normalises, checks and saves typed rows. saveGradeRow is the headless path: editRefusal on the
 * loaded student, loadGradeCodes, prepareGrade, bandQuestion, then a locked re-read, the update
 * and writeGradeEntries inside one WriteBracket. The screen calls the same pieces from its own
 * hooks, so a row saved from the form and one saved without widgets follow one set of rules.
 */
#include "students/grades/GradeRules.h"

#include "academic/structure/StoreHelpers.h"
#include "db/Error.h"
#include "db/Query.h"
#include "students/StudentStore.h"

#include <QRegularExpression>
#include <algorithm>

namespace students::grades {

namespace {
// Returns the trimmed first column of each result row; it serves both bare codes and the "CODE -
// description" option texts.
QStringList codes(db::Database& db, const QString& sql) {
  QStringList out;
  db::Query q(db, sql);
  for (const db::Row& r : q) out << r[0].trimmed();
  return out;
}
QString text(const Values& v, const QString& col) { return v.value(col).trimmed(); }
}  // namespace

// Situations and grades use the same filters as the drop-down options, so any code offered on the
// screen is one that prepareGrade accepts. A grade whose description writes no band is listed but
// adds no band.
GradeCodes loadGradeCodes(db::Database& db) {
  GradeCodes c{codes(db, "select sdsc_cod from sitdisc where sdsc_tipo is distinct from 'DSP' order by sdsc_cod"),
               codes(db, "select cc_cod from curso_conceito order by cc_cod"),
               {}};
  db::Query q(db, "select cc_cod, cc_descricao from curso_conceito order by cc_cod");
  for (const db::Row& r : q)
    if (auto b = bandOf(r[0].trimmed(), r[1].trimmed())) c.bands.push_back(*b);
  return c;
}

// Reads the first "(low sep high)" in the description, with "a", "à", "até" or "-" as separator
// and an optional decimal comma. "Bom (8,0 a 8,9)" gives 8,0 to 8,9, while "(9 - 7)" gives nothing
// because a band running downwards is dropped.
std::optional<GradeBand> bandOf(const QString& grade, const QString& description) {
  static const QRegularExpression band(QStringLiteral("\\((\\d+(?:,\\d+)?)\\s*(?:a|à|até|-)\\s*(\\d+(?:,\\d+)?)\\)"));
  const auto m = band.match(description);
  if (!m.hasMatch()) return std::nullopt;
  const db::Decimal low = db::Decimal::parse(m.captured(1)), high = db::Decimal::parse(m.captured(2));
  if (high < low) return std::nullopt;
  return GradeBand{grade, low, high};
}

namespace {
// The first mark above a band: its high end plus one unit of the precision it is written in.
db::Decimal above(const db::Decimal& high) { return high + db::Decimal(1, high.scale()); }
QString markText(const db::Decimal& d) { return d.toString().replace('.', ','); }
}  // namespace

// Bands 5,0 to 6,9 and 9,0 to 10,0 give the scale 5,0 to 10,0. With no band, the default is 100
// units at one decimal, which is 10,0.
std::pair<db::Decimal, db::Decimal> markScale(const GradeCodes& codes) {
  if (codes.bands.empty()) return {db::Decimal(0, 1), db::Decimal(100, 1)};
  db::Decimal low = codes.bands.front().low, high = codes.bands.front().high;
  for (const GradeBand& b : codes.bands) {
    low = std::min(low, b.low);
    high = std::max(high, b.high);
  }
  return {low, high};
}

QString markOutOfScale(const GradeCodes& codes) {
  const auto [low, high] = markScale(codes);
  return QStringLiteral("Nota inválida! A nota deve estar entre %1 e %2.").arg(markText(low), markText(high));
}

// Only the first band listed for the grade decides. Its top is exclusive at one unit above high:
// for 8,0 to 8,9 a mark of 8,95 is below 9,0 and passes, but 9,0 asks the question.
QString bandQuestion(const Values& row, const GradeCodes& codes) {
  const QString grade = text(row, "HST_CONCEITO").toUpper();
  const db::Value nota = row.value("HST_NOTA");
  if (!gradeGiven(grade) || nota.isNull()) return {};
  for (const GradeBand& b : codes.bands) {
    if (b.grade != grade) continue;
    const db::Decimal mark = nota.decimal();
    if (mark >= b.low && mark < above(b.high)) return {};
    return QStringLiteral("A nota %1 não corresponde ao conceito %2 (%3 a %4).\rDeseja gravar assim mesmo?")
        .arg(markText(mark), grade, markText(b.low), markText(b.high));
  }
  return {};
}

QStringList situationOptions(db::Database& db) {
  return codes(db, "select sdsc_cod || ' - ' || sdsc_descricao from sitdisc "
                   "where sdsc_tipo is distinct from 'DSP' order by sdsc_cod");
}

QStringList gradeOptions(db::Database& db) {
  return QStringList{""} + codes(db, "select cc_cod || ' - ' || cc_descricao from curso_conceito order by cc_cod");
}

bool gradeGiven(const QString& grade) { return !grade.trimmed().isEmpty(); }

QString derivedSituation(const QString& grade, const QString& situation) {
  // The failing grade is tested first. "D" with "APR" gives "REP", "B" with "REP" gives "APR", and
  // "B" with a code other than MAT or REP keeps that code.
  if (grade == kFailingGrade) return situation == "MAT" || situation == "APR" ? QStringLiteral("REP") : situation;
  if (gradeGiven(grade)) return situation == "MAT" || situation == "REP" ? QStringLiteral("APR") : situation;
  return situation;
}

void prepareGrade(Values& row, const GradeCodes& codes) {
  const QString grade = text(row, "HST_CONCEITO").toUpper();
  // The situation is derived before any check, so a valid grade corrects a stale situation instead
  // of being refused along with it.
  const QString situation = derivedSituation(grade, text(row, "HST_TIPOSIT").toUpper());
  row.insert("HST_CONCEITO", gradeGiven(grade) ? grade : kNoGrade);
  // The normalised values go into the row before the checks, so a refused row still carries them.
  // An empty situation becomes null.
  row.insert("HST_TIPOSIT", situation.isEmpty() ? db::Value() : db::Value(situation));
  // Exact codes only: a text that merely occurs inside the list of codes ("ATA") is no situation,
  // and a waiver situation is never given here.
  if (!codes.situations.contains(situation)) throw GradeRefusal(kInvalidSituation, "HST_TIPOSIT");
  // An unknown grade is reset to the blank in the row, and clearGrade tells the screen to blank
  // the field too.
  if (gradeGiven(grade) && !codes.grades.contains(grade)) {
    row.insert("HST_CONCEITO", kNoGrade);
    throw GradeRefusal(kInvalidGrade, "HST_CONCEITO", true);
  }
  // Both ends of the scale are inclusive: with the default scale, 10,0 passes and 10,1 is refused.
  if (const db::Value nota = row.value("HST_NOTA"); !nota.isNull()) {
    const auto [low, high] = markScale(codes);
    if (nota.decimal() < low || nota.decimal() > high) throw GradeRefusal(markOutOfScale(codes), "HST_NOTA");
  }
}

// The "EXC"/"EDI" pair is tested first, so a concluded student gets that message. Otherwise one
// "MAT" in either value is enough to allow grades.
QString editRefusal(const QString& tipocor, const QString& ocor) {
  const QString t = tipocor.trimmed(), o = ocor.trimmed();
  if (t == "EXC" && o == "EDI") return kConcluded;
  if (t != "MAT" && o != "MAT") return kNotEnrolled;
  return {};
}

// Compares trimmed texts and decimal strings, with a null mark read as empty. A change of grade
// from B to A gives "Conceito de: B para A. ", columns {"hst_conceito"}, types "S" and values
// {"A"}. types holds one letter for each changed column.
GradeChange gradeChange(const Values& before, const Values& after) {
  GradeChange c;
  auto part = [&](const QString& col, const QString& label, const QString& type, const QString& oldText,
                  const QString& newText) {
    if (oldText == newText) return;
    c.description += label + oldText + " para " + newText + ". ";
    c.columns << col.toLower();
    c.types += type;
    c.values << newText;
  };
  part("HST_CONCEITO", "Conceito de: ", "S", text(before, "HST_CONCEITO"), text(after, "HST_CONCEITO"));
  part("HST_FALTAS", " Faltas de: ", "I", text(before, "HST_FALTAS"), text(after, "HST_FALTAS"));
  auto mark = [](const db::Value& v) { return v.isNull() ? QString() : v.decimal().toString(); };
  part("HST_NOTA", " Notas de: ", "N", mark(before.value("HST_NOTA")), mark(after.value("HST_NOTA")));
  part("HST_TIPOSIT", " Situação de: ", "S", text(before, "HST_TIPOSIT"), text(after, "HST_TIPOSIT"));
  return c;
}

void writeGradeEntries(data::WriteBracket& w, const data::Session& session, const Values& before,
                       const Values& after) {
  db::Database& db = w.database();
  const QString rga = text(after, "HST_RGA");
  // A specialisation student (level "1" in the RGA's course code) failing while the last
  // occurrence is an "ERP" of a type other than "EXC" is excluded.
  if (text(after, "HST_TIPOSIT") == "REP" && rga.mid(7, 1) == "1") {
    db::Query q(db, "select ocor_tipsit, ocor_sit from ocorrenc where ocor_rga = :rga order by ocor_seq desc");
    q.bind("rga", rga);
    if (auto last = q.first(); last && (*last)[0].trimmed() != "EXC" && (*last)[1].trimmed() == "ERP") {
      const int seq = appendOccurrence(w, rga, {"EXC", "ERP", std::nullopt, std::nullopt, session.dataSessao},
                                       {"acd_tipocor", "acd_ocor", "acd_seqocor"});
      w.log('I', "Ocorrenc", "EXC - ERP", rga + " - " + QString::number(seq));
    }
  }
  const GradeChange c = gradeChange(before, after);
  if (c.empty()) return;
  const QStringList key = {rga, text(after, "HST_DISC"), text(after, "HST_ANOCUR"), text(after, "HST_SEMCUR")};
  // The queue key uses HST_ANOCUR and HST_SEMCUR. A queue row is enqueued only when
  // courseQueueEntry yields one, and it carries just the changed columns; the log row is written
  // in either case.
  if (auto e = academic::courseQueueEntry("2", text(after, "HST_CURSO"), "Hist",
                                          {"hst_rga", "hst_disc", "hst_anocur", "hst_semcur"}, "SSII", key)) {
    e->columns = c.columns;
    e->columnTypes = c.types;
    e->values = c.values;
    w.enqueue(*e);
  }
  w.log('A', "Hist", "-> " + c.description, key.join(" - "));
}

// Copies every column of the first matching row under its result name. The left joins keep a row
// whose course or level is missing, with those names null.
Values loadGradeRow(db::Database& db, const QString& rga, const QString& disc, int ano, int sem) {
  db::Query q(db,
              "select hist.*, acd_nome, acd_tipocor, acd_ocor, disc_nome, cur_nome, nivc_nome "
              "from hist join academic on hst_rga = acd_rga join disciplina on hst_disc = disc_cod "
              "left join curso on hst_curso = cur_cod left join nivel_curso on cur_nivel = nivc_cod "
              "where hst_rga = :rga and hst_disc = :disc and hst_ano = :ano and hst_sem = :sem");
  q.bind("rga", rga).bind("disc", disc).bind("ano", ano).bind("sem", sem);
  Values v;
  if (auto r = q.first())
    for (int i = 0; i < r->size(); ++i) v.insert(r->names()[i], (*r)[i]);
  return v;
}

// typed is passed by value because prepareGrade rewrites it. Every refusal is thrown before the
// WriteBracket opens, and after takes only the four grade columns from typed.
Values saveGradeRow(db::Database& db, const data::Session& session, const Values& loaded, Values typed,
                    bool bandConfirmed) {
  if (const QString r = editRefusal(text(loaded, "ACD_TIPOCOR"), text(loaded, "ACD_OCOR")); !r.isEmpty())
    throw GradeRefusal(r, {});
  const GradeCodes codes = loadGradeCodes(db);
  prepareGrade(typed, codes);
  if (const QString q = bandQuestion(typed, codes); !q.isEmpty() && !bandConfirmed)
    throw GradeRefusal(q, "HST_NOTA", false, true);
  Values after = loaded;
  for (const QString& c : kGradeColumns) after.insert(c, typed.value(c));
  data::WriteBracket w(db, session);
  const auto bindKey = [&](db::Query& q) {
    q.bind("rga", loaded.value("HST_RGA")).bind("disc", loaded.value("HST_DISC"));
    q.bind("ano", loaded.value("HST_ANO")).bind("sem", loaded.value("HST_SEM"));
  };
  const QString where = " where hst_rga = :rga and hst_disc = :disc and hst_ano = :ano and hst_sem = :sem";
  // The grade columns are re-read under a lock and compared with loaded, so an edit that another
  // workstation made since the read stops the save.
  db::Query check(db, "select hst_conceito, hst_faltas, hst_nota, hst_tiposit from hist" + where + " with lock");
  bindKey(check);
  auto row = check.first();
  if (!row) throw db::rowRemovedByAnother();
  for (const QString& c : kGradeColumns)
    if (!((*row)[c] == loaded.value(c)))
      throw db::rowChangedByAnother();
  db::Query u(db, "update hist set hst_conceito = :c, hst_faltas = :f, hst_nota = :n, hst_tiposit = :s" + where);
  u.bind("c", after.value("HST_CONCEITO")).bind("f", after.value("HST_FALTAS"));
  u.bind("n", after.value("HST_NOTA")).bind("s", after.value("HST_TIPOSIT"));
  bindKey(u);
  u.exec();
  writeGradeEntries(w, session, loaded, after);
  w.commit();
  return after;
}

}  // namespace students::grades
