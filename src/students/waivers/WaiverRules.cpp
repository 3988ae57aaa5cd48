/*
 * Holds the waiver rules that need no widgets: refusals for new and removed waivers, reading
 * situations and stored rows, choosing the offer a discipline is taken from, describing an edit,
 * completing a new row, and writing what goes beside a save or removal. The screen calls
 * newWaiverRefusal before a new row, findOffer when the discipline is left, completeNewWaiver
 * inside the insert, and writeWaiverEntries after the row is written. writeWaiverEntries uses the
 * same bracket for all of its writes. waiverChange feeds both the queue entry's columns and the
 * log text of an edit. histQueue builds the queue entry keyed by RGA, discipline and intake class.
 */
#include "students/waivers/WaiverRules.h"

#include "academic/structure/StoreHelpers.h"
#include "db/Query.h"
#include "students/StudentStore.h"

namespace students::waivers {

namespace {
QString text(const Values& v, const QString& col) { return v.value(col).trimmed(); }

// `tipo` is "1" for an insert, "2" for a change and "3" for a removal, as writeWaiverEntries
// passes it. The key uses the intake class (HST_ANOCUR/HST_SEMCUR), not the term. Its four values
// match the four "SSII" type letters.
std::optional<data::QueueEntry> histQueue(const QString& tipo, const Values& row) {
  return academic::courseQueueEntry(tipo, text(row, "HST_CURSO"), "Hist",
                                    {"hst_rga", "hst_disc", "hst_anocur", "hst_semcur"}, "SSII",
                                    {text(row, "HST_RGA"), text(row, "HST_DISC"), text(row, "HST_ANOCUR"),
                                     text(row, "HST_SEMCUR")});
}
}  // namespace

// Checks run in this order: no student, then an occurrence type other than ING or MAT, then the
// limit for students that isSpecial accepts. That limit refuses a third row: with rowsOfTerm 1 the
// student passes, with 2 the student is refused.
QString newWaiverRefusal(const Values& student, int rowsOfTerm) {
  if (student.isEmpty()) return kNoStudent;
  const QString tipocor = text(student, "ACD_TIPOCOR");
  if (tipocor != "ING" && tipocor != "MAT") return kNotEnrolled;
  if (isSpecial(text(student, "ACD_ESPECIAL")) && rowsOfTerm >= 2) return kSpecialLimit;
  return {};
}

// Only a student whose type is "EXC" is refused. An "EDI" occurrence gets the diploma message and
// any other occurrence gets the excluded message.
QString removalRefusal(const QString& tipocor, const QString& ocor) {
  if (tipocor.trimmed() != "EXC") return {};
  if (ocor.trimmed() == "EDI")
    return QStringLiteral("Disciplina não pode ser removida da matricula, pois já foi gerado Diploma/Certificado para para o aluno!");
  return QStringLiteral("Disciplina não pode ser removida da matricula, pois está o aluno está com situação excluído!");
}

QStringList waiverSituations(db::Database& db) {
  QStringList out;
  // Lists only situations of type DSP, ordered by description, each entry trimmed.
  db::Query q(db, "select sdsc_cod || ' - ' || sdsc_descricao from sitdisc where sdsc_tipo = 'DSP' order by sdsc_descricao");
  for (const db::Row& r : q) out << r[0].trimmed();
  return out;
}

// The inner join with DISCIPLINA means a row whose discipline is not registered also comes back
// empty.
Values loadWaiver(db::Database& db, const QString& rga, const QString& disc, int ano, int sem) {
  db::Query q(db, "select hist.*, disc_nome from hist join disciplina on hst_disc = disc_cod "
                  "where hst_rga = :r and hst_disc = :d and hst_ano = :a and hst_sem = :s");
  q.bind("r", rga).bind("d", disc).bind("a", ano).bind("s", sem);
  if (auto row = q.first()) return academic::valuesOf(*row);
  return {};
}

// Rows come ordered by intake class and section. The first row is always taken, and a later row
// replaces it only when the later row belongs to the screen's intake class and the kept row does
// not. Example with the screen's intake class 2020/2 and rows 2019/1 A, 2020/2 A, 2020/2 B: 2019/1
// A is taken first, 2020/2 A replaces it, and 2020/2 B is skipped, so the result is 2020/2 A.
std::optional<WaiverOffer> findOffer(db::Database& db, const WaiverTerm& t, const QString& disc) {
  db::Query q(db,
              "Select est_modalidade, est_curso, est_disc,est_areac,disc_nome,disc_ch,  cur_nome, disc_nome,cra_nome, "
              "lsto_turano, lsto_tursem, lsto_turma "
              "from est_disc,curso, disciplina ,curso_areac, lista_oferta where est_curso=cur_cod   and "
              "est_disc=disc_cod and est_curso=cra_curso and est_areac=cra_areac and est_curso=lsto_curso  and "
              "est_disc=lsto_disc and lsto_Curso = :curso1  and lsto_ano = :ano1  and lsto_semestre = :semestre1  "
              "and lsto_disc = :disc order by lsto_turano, lsto_tursem, lsto_turma");
  q.bind("curso1", t.curso).bind("ano1", t.ano).bind("semestre1", t.sem).bind("disc", disc.trimmed());
  std::optional<WaiverOffer> found;
  for (const db::Row& r : q) {
    const int anoCur = r["LSTO_TURANO"].toInt(), semCur = r["LSTO_TURSEM"].toInt();
    const bool own = anoCur == t.anoCur && semCur == t.semCur;
    if (found && !(own && (found->anoCur != t.anoCur || found->semCur != t.semCur))) continue;
    found = WaiverOffer{r["EST_CURSO"].trimmed(), r["EST_DISC"].trimmed(), r["EST_AREAC"].trimmed(),
                        r["DISC_NOME"].trimmed(), r["LSTO_TURMA"].trimmed(), r["DISC_CH"].toInt(), anoCur, semCur};
  }
  return found;
}

// Compares the trimmed text of six columns in a fixed order and appends one entry per difference,
// so columns, types and values stay parallel. Example: only HST_FALTAS going from 2 to 4 gives
// "Faltas de 2 para 4. ", ["hst_faltas"], "I" and ["4"].
WaiverChange waiverChange(const Values& before, const Values& after) {
  WaiverChange c;
  auto part = [&](const QString& col, const QString& label, const QString& type) {
    const QString o = text(before, col), n = text(after, col);
    if (o == n) return;
    c.description += label + " de " + o + " para " + n + ". ";
    c.columns << col.toLower();
    c.types += type;
    c.values << n;
  };
  part("HST_OBS", "Obs", "S");
  part("HST_TIPOSIT", "Situação", "S");
  part("HST_CONCEITO", "Conceito", "S");
  part("HST_TURMA", "Turma", "I");
  part("HST_CH", "C.H.", "N");
  part("HST_FALTAS", "Faltas", "I");
  return c;
}

// Intake class, course and hours are filled only when they are null, so the values fieldLeft took
// from the offer are kept. Term, HST_INTERNET and the registration date (midnight of the session
// date) are always overwritten.
void completeNewWaiver(db::Database& db, Values& row, const WaiverTerm& t, const QDate& sessionDate) {
  if (row.value("HST_ANOCUR").isNull()) row.insert("HST_ANOCUR", t.anoCur);
  if (row.value("HST_SEMCUR").isNull()) row.insert("HST_SEMCUR", t.semCur);
  if (row.value("HST_CURSO").isNull()) row.insert("HST_CURSO", t.curso);
  row.insert("HST_ANO", t.ano);
  row.insert("HST_SEM", t.sem);
  row.insert("HST_INTERNET", "N");
  row.insert("HST_DTCAD", QDateTime(sessionDate, QTime(0, 0)));
  if (row.value("HST_CH").isNull()) {
    db::Query q(db, "select disc_ch from disciplina where disc_cod = :d");
    q.bind("d", row.value("HST_DISC"));
    row.insert("HST_CH", q.scalar());
  }
}

void writeWaiverEntries(data::WriteBracket& w, const data::Session& session, QChar op, const Values& before,
                        const Values& after, const WaiverTerm& t) {
  // A removal reads the values before the change; an insert or edit reads the values after it.
  const Values& row = op == 'E' ? before : after;
  const QString rga = text(row, "HST_RGA");
  // Any op other than 'I' or 'A' takes the removal branch.
  if (op == 'I') {
    const Values student = loadStudent(w.database(), rga);
    if (text(student, "ACD_TIPOCOR") == "ING")
      appendOccurrence(w, rga, {"MAT", "MAT", t.ano, t.sem, session.dataSessao},
                       {"acd_ocor", "acd_tipocor", "acd_seqocor"});
    if (auto e = histQueue("1", row)) w.enqueue(*e);
    w.log('I', "Hist", kLogText,
          QStringList{rga, text(row, "HST_DISC"), text(row, "HST_ANOCUR"), text(row, "HST_SEMCUR")}.join(" - "));
  } else if (op == 'A') {
    const WaiverChange c = waiverChange(before, after);
    // An edit that changed none of the six columns writes neither a queue entry nor a log line.
    if (c.empty()) return;
    if (auto e = histQueue("2", row)) {
      e->columns = c.columns;
      e->columnTypes = c.types;
      e->values = c.values;
      w.enqueue(*e);
    }
    w.log('A', "Hist", c.description,
          QStringList{rga, text(row, "HST_DISC"), text(row, "HST_ANOCUR"), text(row, "HST_SEMCUR")}.join(" - "));
  } else {
    if (auto e = histQueue("3", row)) w.enqueue(*e);
    w.log('E', "Hist", {}, QStringList{rga, text(row, "HST_DISC"), text(row, "HST_ANO"), text(row, "HST_SEM")}.join(" - "));
  }
}

}  // namespace students::waivers
