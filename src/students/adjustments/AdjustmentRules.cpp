/*
 * Carries out the office's bulk adjustments on student rows: a class-wide change of curriculum
 * version or diploma date, and two transfers from one person's special-student row to the same
 * person's regular row. checkClassChange runs the screen's checks in order and returns the first
 * refusal with the field for the cursor; applyClassChange repeats those checks, reads the selected
 * students, then writes every change inside one WriteBracket committed after the last row. Both
 * transfers start from loadPair, which applies their shared refusals, and read what they need
 * before opening their bracket. Refusals leave through refuse as std::runtime_error.
 */
#include "students/adjustments/AdjustmentRules.h"

#include "db/Query.h"
#include "students/StudentStore.h"

#include <QSet>
#include <stdexcept>

namespace students::adjustments {

namespace {
// Qt's toStdString yields UTF-8, so whoever reads what() must decode it as UTF-8 to keep the
// accented messages intact.
[[noreturn]] void refuse(const QString& message) { throw std::runtime_error(message.toStdString()); }

// True only when s has exactly width characters and all are digits: "2020" with width 4 passes,
// "202" and "20a0" fail, and an empty string fails for any width above zero.
bool digits(const QString& s, int width) {
  if (s.size() != width) return false;
  for (QChar c : s)
    if (!c.isDigit()) return false;
  return true;
}

// Trims, then parses strictly as day/month/four-digit year; an empty or malformed text gives an
// invalid QDate, which callers test with isValid.
QDate typedDate(const QString& text) { return QDate::fromString(text.trimmed(), "dd/MM/yyyy"); }

// The two rows of one person, checked for either transfer.
struct Pair {
  // Whole student rows of the source (from) and the target (to), as loadStudent returns them.
  Values from, to;
};
// Applies the refusals both transfers share, in this order: a missing RGA, the same RGA twice, an
// RGA out of scope or unknown, a missing CPF, differing CPFs, and a target that is not regular.
// differentCpf lets each transfer word that one refusal its own way. Rows are loaded only after
// the scope check passes.
Pair loadPair(db::Database& db, const data::Session& s, const QString& fromRga, const QString& toRga,
              const QString& differentCpf) {
  const QString from = fromRga.trimmed(), to = toRga.trimmed();
  if (from.isEmpty() || to.isEmpty()) refuse("Informe os dois RGAs!");
  // Compared after trimming, so " 123" and "123" count as the same student.
  if (from == to) refuse("Operação Inválida!!! O aluno de origem é o mesmo aluno de destino!");
  // A student of a course the user may not see is, for this user, a student that does not exist.
  if (!studentInScope(db, s, from) || !studentInScope(db, s, to)) refuse("RGA inexistente!");
  Pair p{loadStudent(db, from), loadStudent(db, to)};
  if (p.from.isEmpty() || p.to.isEmpty()) refuse("RGA inexistente!");
  // CPFs are compared as trimmed text only; nothing else is stripped, so the same number written
  // with and without punctuation counts as different.
  const QString a = p.from.value("ACD_CPF").trimmed(), b = p.to.value("ACD_CPF").trimmed();
  if (a.isEmpty() || b.isEmpty()) refuse("Operação Abortada!!! Acadêmico sem CPF!");
  if (a != b) refuse(differentCpf);
  // The target must be a regular row: a special one, or one whose mark is blank, is refused here,
  // whatever the screen let through.
  if (!isRegular(p.to.value("ACD_ESPECIAL").text())) refuse("Operação Inválida!!! O aluno de destino não é regular!");
  return p;
}

// A column counts as empty when it is NULL or its text is blank after trimming.
bool empty(const db::Value& v) { return v.isNull() || (v.text().trimmed().isEmpty()); }
}  // namespace

// Returns the first failed check with the field that should get the cursor; the order matters
// because the screen shows only one refusal. The list's course is compared only when a list row
// exists, and that refusal points at estAno. The year and semester checks need exact widths, so a
// year typed as "20" fails. The diploma date is checked only for DiplomaDate.
std::optional<Refusal> checkClassChange(db::Database& db, const data::Session& s, const ClassChange& c) {
  const QString curso = c.curso.trimmed();
  if (curso.isEmpty()) return Refusal{"informe o curso!", "curso"};
  if (!courseInScope(db, s, curso)) return Refusal{"Curso não Cadastrado!", "curso"};
  if (!c.listCourse.trimmed().isEmpty() && c.listCourse.trimmed() != curso)
    return Refusal{"O curso informado está diferente do curso do aluno!", "estAno"};
  if (!digits(c.ano.trimmed(), 4)) return Refusal{"informe o ano de ingresso do aluno!", "ano"};
  if (!digits(c.sem.trimmed(), 1)) return Refusal{"informe o semestre de ingresso do aluno!", "sem"};
  if (!digits(c.estAno.trimmed(), 4)) return Refusal{"informe o ano da estrutura do curso!", "estAno"};
  if (!digits(c.estSem.trimmed(), 1)) return Refusal{"informe o semestre da estrutura do curso!", "estSem"};
  if (c.kind == ClassChangeKind::DiplomaDate) {
    if (c.diplomaDate.trimmed().isEmpty()) return Refusal{"informe a data do diploma!", "data"};
    if (!typedDate(c.diplomaDate).isValid()) return Refusal{"Data inválida!", "data"};
  }
  return std::nullopt;
}

// Example: DiplomaDate with all false gives "Deseja alterar a data do diploma para os alunos
// selecionados?".
QString classChangeQuestion(ClassChangeKind kind, bool all) {
  return QString(kind == ClassChangeKind::Structure ? "Deseja alterar a estrutura do curso para"
                                                    : "Deseja alterar a data do diploma para") +
         (all ? " todos os alunos" : " os alunos selecionados") + "?";
}

// Worked example: old 2019/1, new 2020/1 gives " ano de 2019 para 2020"; old 2020/1, new 2020/2
// gives " sem de 1 para 2". Each part starts with a space so the parts join directly and follow
// the log prefix. Equal versions give an empty text, which applyClassChange treats as nothing to
// do.
QString structureChangeText(int oldAno, int oldSem, int newAno, int newSem) {
  QString text;
  if (oldAno != newAno) text += " ano de " + QString::number(oldAno) + " para " + QString::number(newAno);
  if (oldSem != newSem) text += " sem de " + QString::number(oldSem) + " para " + QString::number(newSem);
  return text;
}

// Re-runs checkClassChange so a caller cannot skip it, turning its refusal into an exception. Only
// RGAs that belong to the typed course and intake class are kept, so an RGA of another class in
// c.rgas is skipped without a refusal. In a diploma-date run every kept row is checked before the
// first write. Returns the rows actually updated, which leaves out structure rows already on the
// target version.
int applyClassChange(db::Database& db, const data::Session& s, const ClassChange& c, const data::Progress& progress) {
  if (auto r = checkClassChange(db, s, c)) refuse(r->text);
  const QString curso = c.curso.trimmed();
  // checkClassChange has just guaranteed these are digit strings of the right width, so toInt
  // cannot fail here.
  const int estAno = c.estAno.trimmed().toInt(), estSem = c.estSem.trimmed().toInt();
  const QDate diploma = typedDate(c.diplomaDate);
  data::WriteBracket w(db, s);
  // One prepared query, rebound for each RGA; ano and sem here are the intake class, not the
  // curriculum version.
  db::Query read(db, "select acd_rga, acd_nome, acd_curso, acd_anoconc, acd_semconc, acd_dtconc from academic "
                     "where acd_rga = :rga and acd_curso = :curso and acd_ano = :ano and acd_sem = :sem");
  std::vector<db::Row> rows;
  for (const QString& rga : c.rgas) {
    read.bind("rga", rga.trimmed()).bind("curso", curso).bind("ano", c.ano.trimmed().toInt()).bind("sem", c.sem.trimmed().toInt());
    // An RGA outside the class gives no row from first() and is dropped.
    if (auto r = read.first()) rows.push_back(*r);
  }
  if (c.kind == ClassChangeKind::DiplomaDate)
    for (const db::Row& r : rows) {
      // A student without a conclusion date gives an invalid QDate and is not compared.
      const QDate concluded = r["ACD_DTCONC"].date();
      if (concluded.isValid() && diploma < concluded)
        refuse("A data do diploma não pode ser anterior à data de conclusão do(a) aluno(a) " + r["ACD_NOME"].trimmed() +
               " (" + concluded.toString("dd/MM/yyyy") + ")!");
    }
  // done counts every row shown in the progress; changed counts only the rows updated.
  int changed = 0, done = 0;
  for (const db::Row& r : rows) {
    const QString rga = r["ACD_RGA"].trimmed();
    // Reported before the row is handled, so it reads rows done out of the total; the call after
    // the loop shows completion.
    data::report(progress, rga + " - " + r["ACD_NOME"].trimmed(), done++, int(rows.size()));
    if (c.kind == ClassChangeKind::Structure) {
      const QString text = structureChangeText(r["ACD_ANOCONC"].toInt(), r["ACD_SEMCONC"].toInt(), estAno, estSem);
      if (text.isEmpty()) continue;  // already on that version
      w.exec("update academic set acd_anoconc = :a, acd_semconc = :s where acd_rga = :rga",
             {{"a", estAno}, {"s", estSem}, {"rga", rga}});
      // The queue entry exists only when the course is replicated; it carries just the two version
      // columns, typed "II" with one letter per column, and their values as text in the same
      // order.
      if (auto q = studentQueue("2", curso, rga)) {
        q->columns = {"acd_anoconc", "acd_semconc"};
        q->columnTypes = "II";
        q->values = {QString::number(estAno), QString::number(estSem)};
        w.enqueue(*q);
      }
      // The log text joins the prefix and the change, e.g. "Estrutura do Curso:  ano de 2019 para
      // 2020".
      w.log('A', "Academic", "Estrutura do Curso: " + text, rga);
    } else {
      // Every kept row gets the typed date whatever it held before and counts as changed; this
      // branch writes no queue entry.
      w.exec("update academic set acd_dtdiploma = :d where acd_rga = :rga", {{"d", diploma}, {"rga", rga}});
      w.log('A', "Academic", "Alterou Data do Diploma", rga);
    }
    ++changed;
  }
  data::report(progress, {}, done, int(rows.size()));
  w.commit();
  return changed;
}

// Example: 3 gives "Operação finalizada com sucesso! 3 alunos foram alterados."; zero has its own
// message.
QString classChangeResult(int changed) {
  if (changed == 0) return "Nenhum aluno foi alterado";
  return "Operação finalizada com sucesso! " + QString::number(changed) + " alunos foram alterados.";
}

// Built once, on the first call; this order also sets the order of the column names in the
// personal-data log text.
const QStringList& personalColumns() {
  static const QStringList cols = {
      "ACD_PAI",     "ACD_MAE",      "ACD_ESTCIV",    "ACD_SEXO",    "ACD_DTNASC",  "ACD_NATCID",  "ACD_NATUF",
      "ACD_NAC",     "ACD_END",      "ACD_CEP",       "ACD_BAIRRO",  "ACD_CIDADE",  "ACD_UF",      "ACD_RGNUM",
      "ACD_RGESP",   "ACD_RGEXP",    "ACD_RGUF",      "ACD_RGDT",    "ACD_RGPAIS",  "ACD_MILNUM",  "ACD_MILCAT",
      "ACD_MILESP",  "ACD_MILEXP",   "ACD_MILUF",     "ACD_MILDT",   "ACD_TITNUM",  "ACD_TITZE",   "ACD_TITSEC",
      "ACD_TITUF",   "ACD_TITDT",    "ACD_PNUMERO",   "ACD_PLOCAL",  "ACD_IES",     "ACD_IESCRS",  "ACD_IESANO",
      "ACD_IESCID",  "ACD_IESUF",    "ACD_IESPAIS",   "ACD_NRIES",   "ACD_LVIES",   "ACD_FOIES",   "ACD_DTCNCIES",
      "ACD_DTDIPLIES", "ACD_LINGUA1", "ACD_LOBS1",    "ACD_LDATA1",  "ACD_LINGUA2", "ACD_LOBS2",   "ACD_LDATA2",
      "ACD_QOBS",    "ACD_QDATA",    "ACD_DIPEXP",    "ACD_PROCESS", "ACD_DIPLIV",  "ACD_DIPFOL",  "ACD_DOC",
      "ACD_DTDOC",   "ACD_EMAIL",    "ACD_CELULAR",   "ACD_FCOMERCIAL", "ACD_CONSREG", "ACD_FONE"};
  return cols;
}

// Fills only target columns that are empty while the source's are not; a filled target column is
// never overwritten. Values are bound as they came from the source row, keeping their type. When
// nothing is to be filled it returns 0 without opening a bracket or writing a log row.
int transferPersonalData(db::Database& db, const data::Session& s, const QString& fromRga, const QString& toRga) {
  const Pair p = loadPair(db, s, fromRga, toRga, "Operação Abortada!!! Acadêmico com CFP diferente!");
  Values set;
  for (const QString& c : personalColumns())
    if (empty(p.to.value(c)) && !empty(p.from.value(c))) set.insert(c, p.from.value(c));
  if (set.isEmpty()) return 0;
  data::WriteBracket w(db, s);
  QStringList sets;
  // Each column is set through a placeholder of its own name, e.g. "ACD_PAI = :ACD_PAI", so the
  // binding loop below can use the same key.
  for (auto it = set.begin(); it != set.end(); ++it) sets << it.key() + " = :" + it.key();
  db::Query q(db, "update academic set " + sets.join(", ") + " where acd_rga = :rga");
  for (auto it = set.begin(); it != set.end(); ++it) q.bind(it.key(), it.value());
  q.bind("rga", toRga.trimmed());
  q.exec();
  QStringList names;
  // Names follow personalColumns order rather than the map's order, lower-cased.
  for (const QString& c : personalColumns())
    if (set.contains(c)) names << c.toLower();
  const QString text = "Dados pessoais copiados do RGA " + fromRga.trimmed() + ": " + names.join(", ");
  // Cut to kLogTextWidth so the text fits the log column; with many columns filled, the last names
  // are lost from the log.
  w.log('A', "Academic", text.left(kLogTextWidth), toRga.trimmed());
  w.commit();
  return int(set.size());
}

// Copies each history row of the special source to the target as credit "APC" with hst_internet
// 'N', skipping any discipline, year and semester the target already holds. Source rows are read
// in full before the bracket opens. Each carried row gets its own log row, keyed by target RGA and
// discipline. Returns how many were carried; skipped rows are not counted.
int transferSpecialDisciplines(db::Database& db, const data::Session& s, const QString& fromRga, const QString& toRga,
                               const data::Progress& progress) {
  const Pair p = loadPair(db, s, fromRga, toRga, "Operação Inválida!!! Não é o mesmo aluno!");
  if (!isSpecial(p.from.value("ACD_ESPECIAL").text())) refuse("Operação Inválida!!! Aluno não é especial!");
  const QString from = fromRga.trimmed(), to = toRga.trimmed();
  // Every row the target already holds for a discipline, year and semester: its waiver-family
  // rows (the same discipline carried before) and any other row of that key, which the new row
  // could not share.
  QSet<QString> held;
  // Keys are discipline|year|semester, e.g. "D1|2019|1"; the discipline is trimmed and year and
  // semester are taken as text on both sides so the keys match.
  db::Query t(db, "select hst_disc, hst_ano, hst_sem from hist where hst_rga = :rga");
  t.bind("rga", to);
  for (const db::Row& r : t) held.insert(r[0].trimmed() + "|" + r[1].text() + "|" + r[2].text());
  // Every source row, whatever its situation, in year, semester and discipline order, which is the
  // order of insertion and of the progress.
  db::Query src(db, "select hist.* from hist where hst_rga = :rga order by hst_ano, hst_sem, hst_disc");
  src.bind("rga", from);
  std::vector<db::Row> rows;
  for (const db::Row& r : src) rows.push_back(r);
  data::WriteBracket w(db, s);
  int carried = 0, done = 0;
  for (const db::Row& r : rows) {
    const QString disc = r["HST_DISC"].trimmed();
    data::report(progress, disc, done++, int(rows.size()));
    // A skipped row still advances the progress but not the result.
    if (held.contains(disc + "|" + r["HST_ANO"].text() + "|" + r["HST_SEM"].text())) continue;
    // The target's RGA replaces the source's and the situation becomes 'APC'; course, curriculum
    // year and semester, grade, hours and the other listed columns are copied as they are.
    w.exec("insert into hist (hst_rga, hst_curso, hst_anocur, hst_semcur, hst_ano, hst_sem, hst_disc, hst_conceito, "
           "hst_ch, hst_dtcad, hst_nota, hst_faltas, hst_obs, hst_areac, hst_turma, hst_internet, hst_tiposit) values "
           "(:rga, :curso, :anocur, :semcur, :ano, :sem, :disc, :conceito, :ch, :dtcad, :nota, :faltas, :obs, :areac, "
           ":turma, 'N', 'APC')",
           {{"rga", to}, {"curso", r["HST_CURSO"]}, {"anocur", r["HST_ANOCUR"]}, {"semcur", r["HST_SEMCUR"]},
            {"ano", r["HST_ANO"]}, {"sem", r["HST_SEM"]}, {"disc", r["HST_DISC"]}, {"conceito", r["HST_CONCEITO"]},
            {"ch", r["HST_CH"]}, {"dtcad", r["HST_DTCAD"]}, {"nota", r["HST_NOTA"]}, {"faltas", r["HST_FALTAS"]},
            {"obs", r["HST_OBS"]}, {"areac", r["HST_AREAC"]}, {"turma", r["HST_TURMA"]}});
    w.log('I', "Hist", "Disciplina cursada como aluno especial (RGA " + from + ") aproveitada: " + disc, to + " - " + disc);
    ++carried;
  }
  data::report(progress, {}, done, int(rows.size()));
  w.commit();
  return carried;
}

}  // namespace students::adjustments
