/*
 * Turns the enrolment checks into plain texts and values for the store and the screens. Each guard
 * returns an empty string when the action is allowed and a refusal text otherwise, so callers act
 * only on a non-empty result. The pair refusal collects every failing check, joined by carriage
 * returns. The generation summary later flattens those texts and groups the disciplines under each
 * distinct reason. The change diff compares three watched columns and yields parallel lists of
 * columns, type letters and values for a queue entry.
 */
#include "students/enrolment/EnrolmentRules.h"

#include "students/StudentRules.h"

#include <QHash>
#include <QSet>

namespace students::enrolment {

QString generateQuestion(int ano, int sem) {
  return QString("Deseja realmente realizar a matrícula para o ano: %1 e semestre: %2?").arg(ano).arg(sem);
}

// Codes are compared trimmed, so "D1" and "D1 " count as one discipline. For example, offers D1/A,
// D2/A, D1/B give true at the third row. An empty list or a single row gives false.
bool hasSectionClash(const std::vector<Offer>& offers) {
  QSet<QString> seen;
  for (const Offer& o : offers) {
    if (seen.contains(o.disc.trimmed())) return true;
    seen.insert(o.disc.trimmed());
  }
  return false;
}

QString intakeYearRefusal(const QString& nome) {
  return "Aluno(a) " + nome + " pertence a um ano de ingresso maior que o da lista de oferta!";
}

// The checks are independent, so one pair can collect several texts; an enrolled special student
// gets two texts. tipocor is compared as given here, and generate passes it trimmed. A missing
// intake year skips the year check.
QString pairRefusal(const StudentState& s, bool alreadyEnrolled, const QString& discNome, int termYear) {
  QStringList texts;
  if (alreadyEnrolled)
    texts << "Aluno(a) " + s.nome + " já está matriculado(a) na disciplina " + "\r" + discNome + "!";
  if (s.tipocor != "ING" && s.tipocor != "MAT")
    texts << "Aluno(a) " + s.nome + " está com a situação de exclusão ou afastado: Não pode ser matrículado!";
  if (s.anoIngresso && termYear < *s.anoIngresso) texts << intakeYearRefusal(s.nome);
  if (isSpecial(s.especial))
    texts << "Aluno(a) " + s.nome + " é aluno(a) especial: Matrícula somente na tela Matrícula por Aluno!";
  return texts.join("\r");
}

QString generationSummary(int written, const std::vector<RefusedPair>& refused) {
  QStringList lines;
  // For example, written 0 with two refused pairs sharing one reason for D1 and D2 gives "Nenhuma
  // matrícula foi gravada!", a blank line, "…: 2" and the line "reason (D1; D2)".
  if (written > 0) lines << kDone << QString("Matrículas gravadas: %1").arg(written);
  else lines << kNothingEnrolled;
  if (refused.empty()) return lines.join("\r");
  lines << QString() << QString("Pares aluno/disciplina não matriculados: %1").arg(refused.size());
  // Each refusal once, in the order met, with the disciplines it held back.
  QStringList whys;
  QHash<QString, QStringList> disciplines;
  for (const RefusedPair& p : refused) {
    // Flattening the carriage returns makes a multi-check refusal one summary line, and it lets
    // equal reasons meet under one hash key.
    const QString why = QString(p.why).replace("\r", " ").simplified();
    // whys keeps the first-seen order, because the QHash iteration order is unspecified.
    if (!disciplines.contains(why)) whys << why;
    if (!disciplines[why].contains(p.disciplina)) disciplines[why] << p.disciplina;
  }
  for (int i = 0; i < whys.size() && i < kSummaryLines; ++i)
    lines << whys[i] + " (" + disciplines[whys[i]].join("; ") + ")";
  // With 25 distinct reasons, 20 lines are listed, then "... e mais 5.".
  if (whys.size() > kSummaryLines) lines << QString("... e mais %1.").arg(whys.size() - kSummaryLines);
  return lines.join("\r");
}

QString removalRefusal(const Values& hist, const QString& tipocor, bool removingAll) {
  const QString conceito = hist.value("HST_CONCEITO").text();
  // A single space counts as no grade concept, because the insert writes ' ' into hst_conceito.
  if (!conceito.isEmpty() && conceito != " ")
    return "Disciplina não pode ser removida da matrícula, pois já tem conceito!";
  const db::Value nota = hist.value("HST_NOTA");
  // A null grade never blocks. When removing one row, any stored grade blocks, even 0. When
  // removing all, only a grade above 0 blocks, so a grade of 0 is removed along with the rest.
  if (!nota.isNull() && (!removingAll || nota.toDouble() > 0))
    return "Disciplina não pode ser removida da matrícula, pois já tem nota!";
  if (hist.value("HST_TIPOSIT").trimmed() != "MAT")
    return "Disciplina não pode ser removida da matrícula, pois sua situação está diferente de Matriculado!";
  if (tipocor.trimmed() == "EXC")
    return "Disciplina não pode ser removida da matricula, pois está o aluno está com situação excluído!";
  return {};
}

QString newRefusal(bool studentLoaded, const QString& tipocor) {
  if (!studentLoaded) return kNoStudent;
  if (tipocor.trimmed() != "ING" && tipocor.trimmed() != "MAT") return kNotEnrolled;
  return {};
}

QString editRefusal(const QString& tipocor, const QString& ocor) {
  // Only an "EXC" situation refuses. With an "EDI" occurrence the diploma text is returned, and
  // with any other occurrence the excluded text is returned.
  if (tipocor.trimmed() != "EXC") return {};
  if (ocor.trimmed() == "EDI")
    return "Matricula não pode ser alterada, pois já foi gerado Diploma/Certificado para para o aluno!";
  return "Matricula não pode ser alterada, pois está o aluno está com situação excluído!";
}

QString studentRemovalRefusal(const QString& tipocor, const QString& ocor) {
  if (tipocor.trimmed() != "EXC") return {};
  if (ocor.trimmed() == "EDI")
    return "Disciplina não pode ser removida da matricula, pois já foi gerado Diploma/Certificado para para o aluno!";
  return "Disciplina não pode ser removida da matricula, pois está o aluno está com situação excluído!";
}

// Trimmed values are compared. For example, a section changed from "A" to "B" gives the text
// "Turma de A para B. ", the column hst_turma, the type "I" and the value "B". The three lists
// stay index-aligned in watched order.
EnrolmentChange enrolmentChange(const Values& before, const Values& after) {
  EnrolmentChange c;
  const struct {
    const char* column;
    const char* label;
    const char* queued;
    QChar type;
  } watched[] = {{"HST_OBS", "Obs", "hst_obs", 'S'},
                 {"HST_TIPOSIT", "Situação", "hst_tiposit", 'S'},
                 {"HST_TURMA", "Turma", "hst_turma", 'I'}};
  for (const auto& w : watched) {
    const QString old = before.value(w.column).trimmed(), now = after.value(w.column).trimmed();
    if (old == now) continue;
    c.text += QString("%1 de %2 para %3. ").arg(w.label, old, now);
    c.columns << w.queued;
    c.types += w.type;
    c.values << now;
  }
  return c;
}

QString thesisQuestion(bool all) {
  return QString("Deseja alterar matricular") + (all ? " todos os alunos" : " os alunos selecionados") + "?";
}

}  // namespace students::enrolment
