/*
 * Holds the queries, checks and writes behind the offer list screens, with no widgets of their
 * own. Lookup helpers return one trimmed value or a live query over PROF_DISC and HORARIO. Check
 * functions return an optional Refusal that names the message and the column to focus, or nothing
 * when the values pass. Professor writes run inside a data::WriteBracket that holds the
 * statements, the campus queue entry and the log line until commit. A queue entry is built only
 * when replicatedCentre yields a centre, and its key values follow the lista_oferta key order.
 */
#include "academic/offers/OfferRules.h"

#include "db/Decimal.h"
#include "db/Error.h"
#include "db/Query.h"

#include <stdexcept>

namespace academic::offers {

// Joins the course to its level. A course with no matching level gives an empty scalar, so the
// result is empty and the screen keeps its plain title.
QString courseLevelName(db::Database& db, const QString& curso) {
  db::Query q(db, "select nivc_nome from curso, nivel_curso where cur_nivel = nivc_cod and cur_cod = :c");
  q.bind("c", curso);
  return q.scalar().trimmed();
}

// The database builds each item as code and name joined by " - ", and the rows come sorted by
// code.
QStringList institutionItems(db::Database& db) {
  QStringList items;
  for (const db::Row& r : db::Query(db, "select inst_cod || ' - ' || inst_nome from instituicao order by inst_cod"))
    items << r[0].trimmed();
  return items;
}

// Reads the vacancies of the intake class (course, intake year and term); the list's offer year
// and term play no part. A missing row reads as 0 through toInt.
int intakeVacancies(db::Database& db, const OfferList& l) {
  db::Query q(db, "select tur_vagas from turma_curso where tur_curso = :c and tur_ano = :a and tur_sem = :s");
  q.bind("c", l.curso).bind("a", l.turano).bind("s", l.tursem);
  return q.scalar().toInt();
}

QString disciplineHours(db::Database& db, const QString& disc) {
  db::Query q(db, "select disc_ch from disciplina where disc_cod = :d");
  q.bind("d", disc);
  return q.scalar().trimmed();
}

// The caller owns the returned query and hands it to a QueryModel. All seven class columns are
// bound, so professors of another class of the same discipline never appear.
std::unique_ptr<db::Query> classProfessors(db::Database& db, const ClassKey& k) {
  auto q = std::make_unique<db::Query>(
      db, "Select prof_disc.*, doc_nome from prof_disc, docente where pdsc_prof=doc_cpf and pdsc_curso = :curso1 "
          "and pdsc_turano = :turano and pdsc_tursem = :tursem and pdsc_ano = :ano and pdsc_semestre = :sem "
          "and pdsc_disc = :disc and pdsc_turma = :turma order by doc_nome");
  q->bind("curso1", k.list.curso).bind("turano", k.list.turano).bind("tursem", k.list.tursem)
      .bind("ano", k.list.ano).bind("sem", k.list.semestre).bind("disc", k.disc).bind("turma", k.turma);
  return q;
}

// Adds the professor to the seven class columns. Rows sort by start date first, then by weekday
// and hour within each date.
std::unique_ptr<db::Query> professorTimetable(db::Database& db, const ClassKey& k, const QString& prof) {
  auto q = std::make_unique<db::Query>(
      db, "select * from horario where hor_curso = :curso and hor_turano = :turano and hor_tursem = :tursem "
          "and hor_ano = :ano and hor_sem = :sem and hor_disc = :disc and hor_turma = :turma "
          "and hor_prof = :prof order by hor_dtini, hor_diasem, hor_horaini");
  q->bind("curso", k.list.curso).bind("turano", k.list.turano).bind("tursem", k.list.tursem)
      .bind("ano", k.list.ano).bind("sem", k.list.semestre).bind("disc", k.disc).bind("turma", k.turma)
      .bind("prof", prof);
  return q;
}

// Trims the code and left-pads it to 11 with '0', so " 123" becomes "00000000123". A blank code
// stays empty, so callers can still test for a missing discipline. rightJustified does not
// truncate by default, so a longer code comes back unchanged.
QString padDiscipline(const QString& code) {
  const QString t = code.trimmed();
  return t.isEmpty() ? t : t.rightJustified(11, '0');
}

// One select reads the discipline row and counts its est_disc entries for this course. No row
// means the code is unknown. The later checks run in order, so an extinct discipline outside the
// structure reports extinction. The code is padded here, so callers may pass it as typed.
std::optional<Refusal> checkClassDiscipline(db::Database& db, const QString& curso, const QString& disc) {
  db::Query q(db, "select disc_ativo, (select count(*) from est_disc where est_curso = :curso and est_disc = disc_cod) "
                  "as na_estrutura from disciplina where disc_cod = :disc");
  q.bind("curso", curso.trimmed()).bind("disc", padDiscipline(disc));
  const auto r = q.first();
  if (!r) return Refusal{"Disciplina não cadastrada!", "LSTO_DISC"};
  // "I" marks an extinct discipline; older rows carry other letters for active ones.
  if ((*r)["DISC_ATIVO"].trimmed() == "I")
    return Refusal{"Esta Disciplina está extinta!\rImpossível incluir na Estrutura.", "LSTO_DISC"};
  if ((*r)["NA_ESTRUTURA"].toInt() == 0)
    return Refusal{"Esta Disciplina não faz parte da estrutura do curso!", "LSTO_DISC"};
  return std::nullopt;
}

// Checks the typed values only, with no database access. The order is: a blank discipline; then
// null vacancies or a count below 1 (so 0 and negatives are refused); then a null or zero module
// when the trimmed course's third character is "1". Only the first failure is returned.
std::optional<Refusal> checkClass(const QString& curso, const Values& v) {
  if (v.value("LSTO_DISC").trimmed().isEmpty()) return Refusal{"Informe a disciplina!", "LSTO_DISC"};
  if (v.value("LSTO_QTDE").isNull() || v.value("LSTO_QTDE").toInt() < 1)
    return Refusal{"Informe a Qtde de vagas da Turma!", "LSTO_QTDE"};
  // A specialisation course's classes name their module: 0 names none.
  if (curso.trimmed().mid(2, 1) == "1" && (v.value("LSTO_MODULO").isNull() || v.value("LSTO_MODULO").toInt() == 0))
    return Refusal{"Informe em qual módulo a disciplina será oferecida!", "LSTO_MODULO"};
  return std::nullopt;
}

// The max query filters on discipline and kind but not on LSTO_OFERTADA, so both lists share one
// numbering. No row gives a null max, read as 0, so the result is 1. A max of 5 gives 6. A max of
// 99 gives 100, which throws kClassSequenceFull instead of returning.
int nextClassSequence(db::Database& db, const OfferList& l, const QString& disc, const QString& kind) {
  db::Query q(db, "select max(lsto_seq) as max_seq  from  lista_oferta where  lsto_curso = :curso  and lsto_turano= :turano "
                  "and lsto_tursem= :tursem and  lsto_ano= :ano and lsto_semestre= :sem and lsto_disc= :disc "
                  "and lsto_prateorica= :pratica");
  q.bind("curso", l.curso).bind("turano", l.turano).bind("tursem", l.tursem).bind("ano", l.ano)
      .bind("sem", l.semestre).bind("disc", padDiscipline(disc)).bind("pratica", kind.trimmed());
  const int max = q.scalar().toInt();
  const int next = max < 1 ? 1 : max + 1;
  if (next > 99) throw std::runtime_error(kClassSequenceFull.toStdString());
  return next;
}

// Compares vacancies and module as trimmed text. Each changed column appends a sentence to the
// text, and adds its lower-case name and new value at the same index. Vacancies going from 30 to
// 35, with the module unchanged, give " qtde Vagas de 30 para 35. ", columns {"lsto_qtde"} and
// values {"35"}. With no change the text is empty.
ClassChange classChange(const Values& before, const Values& after) {
  ClassChange c;
  const auto entry = [&](const char* col, const char* label) {
    const QString o = before.value(col).trimmed(), n = after.value(col).trimmed();
    if (o == n) return;
    c.text += QStringLiteral(" %1 de %2 para %3. ").arg(QString::fromUtf8(label), o, n);
    c.columns << QString(col).toLower();
    c.values << n;
  };
  entry("LSTO_QTDE", "qtde Vagas");
  entry("LSTO_MODULO", "Modulo");
  return c;
}

// The threshold compares text, not numbers: "60" passes, but "100" does not, because '1' sorts
// before '5'. A course with no CUR_CENT value falls back to its first two characters as the
// centre.
std::optional<QString> replicatedCentre(db::Database& db, const QString& curso) {
  const QString c = curso.trimmed();
  if (c.compare(QStringLiteral("54")) < 0) return std::nullopt;
  db::Query q(db, "select cur_cent from curso where cur_cod = :c");
  q.bind("c", c);
  const QString centre = q.scalar().trimmed();
  return centre.isEmpty() ? c.left(2) : centre;
}

// Joins the seven key parts with " - ", in key column order; the log lines use this text as their
// key.
QString classKeyText(const ClassKey& k) {
  return QStringList{k.list.curso, QString::number(k.list.turano), QString::number(k.list.tursem),
                     QString::number(k.list.ano), QString::number(k.list.semestre), k.disc, k.turma}
      .join(" - ");
}

namespace {
// Gives the same seven values as classKeyText, as a list in the column order that classQueue and
// professorQueue declare.
QStringList classKeyValues(const ClassKey& k) {
  return {k.list.curso, QString::number(k.list.turano), QString::number(k.list.tursem), QString::number(k.list.ano),
          QString::number(k.list.semestre), k.disc, k.turma};
}
}  // namespace

// Key columns and keyTypes have one entry per key part, seven of each, in the order of
// classKeyValues. The caller picks tipo: the callers shown use "1" for insert, "2" for a change
// and "3" for removal.
data::QueueEntry classQueue(const QString& tipo, const ClassKey& k, const QString& centre) {
  data::QueueEntry e;
  e.tipo = tipo;
  e.centro = centre;
  e.tabela = "Lista_oferta";
  e.keyColumns = QString("lsto_curso;lsto_turano;lsto_tursem;lsto_ano;lsto_semestre;lsto_disc;lsto_turma").split(';');
  e.keyTypes = "SIIIISI";
  e.keyValues = classKeyValues(k);
  return e;
}

// Extends the class key with the professor's CPF as the eighth column, the eighth type letter and
// the eighth value.
data::QueueEntry professorQueue(const QString& tipo, const ClassKey& k, const QString& prof, const QString& centre) {
  data::QueueEntry e;
  e.tipo = tipo;
  e.centro = centre;
  e.tabela = "prof_disc";
  e.keyColumns =
      QString("pdsc_curso;pdsc_turano;pdsc_tursem;pdsc_ano;pdsc_semestre;pdsc_disc;pdsc_turma;pdsc_prof").split(';');
  e.keyTypes = "SIIIISIS";
  e.keyValues = classKeyValues(k) << prof;
  return e;
}

// Keyed by the list alone (course, intake year and term, offer year and term), with no discipline
// or class.
data::QueueEntry resolutionQueue(const QString& tipo, const OfferList& l, const QString& centre) {
  data::QueueEntry e;
  e.tipo = tipo;
  e.centro = centre;
  e.tabela = "INFO_OFERTA";
  e.keyColumns = QString("INFO_CURSO;INFO_TURANO;INFO_TURSEM;INFO_ANO;INFO_SEM").split(';');
  e.keyTypes = "SIIII";
  e.keyValues = {l.curso, QString::number(l.turano), QString::number(l.tursem), QString::number(l.ano),
                 QString::number(l.semestre)};
  return e;
}

// Checks run in order: a blank CPF, then a CPF with no DOCENTE row, then null hours. The screen
// passes a null Value when the hours field is blank, so hours of 0 still pass.
std::optional<Refusal> checkProfessor(db::Database& db, const QString& cpf, const db::Value& hours) {
  if (cpf.trimmed().isEmpty()) return Refusal{"Informe o professor!", "PDSC_PROF"};
  db::Query q(db, "select count(*) from docente where doc_cpf = :cpf");
  q.bind("cpf", cpf.trimmed());
  if (q.scalar().toInt() == 0) return Refusal{"Docente não cadastrado!", "PDSC_PROF"};
  if (hours.isNull()) return Refusal{"Informe a carga horária total do professor!", "PDSC_CH"};
  return std::nullopt;
}

namespace {
void bindClass(db::Query& q, const ClassKey& k) {
  q.bind("curso", k.list.curso).bind("turano", k.list.turano).bind("tursem", k.list.tursem).bind("ano", k.list.ano)
      .bind("sem", k.list.semestre).bind("disc", k.disc).bind("turma", k.turma);
}
}  // namespace

// The insert, queue entry "1" and log line all share one bracket. An exception from exec leaves
// commit unreached. The log text is the CPF and the hours; its key is the class key text plus the
// CPF.
void addProfessor(db::Database& db, const data::Session& s, const ClassKey& k, const QString& cpf, const db::Decimal& hours) {
  data::WriteBracket w(db, s);
  db::Query q(db, "insert into prof_disc (pdsc_curso, pdsc_turano, pdsc_tursem, pdsc_ano, pdsc_semestre, pdsc_disc, "
                  "pdsc_turma, pdsc_prof, pdsc_ch) values (:curso, :turano, :tursem, :ano, :sem, :disc, :turma, :prof, :ch)");
  bindClass(q, k);
  q.bind("prof", cpf.trimmed()).bind("ch", hours);
  q.exec();
  if (auto c = replicatedCentre(db, k.list.curso)) w.enqueue(professorQueue("1", k, cpf.trimmed(), *c));
  w.log('I', "prof_disc", cpf.trimmed() + " " + hours.toString(), classKeyText(k) + " - " + cpf.trimmed());
  w.commit();
}

// Queue entry "3" and the log line are added before the deletes, but everything is in the same
// bracket and is only committed at the end.
void removeProfessor(db::Database& db, const data::Session& s, const ClassKey& k, const QString& cpf) {
  data::WriteBracket w(db, s);
  if (auto c = replicatedCentre(db, k.list.curso)) w.enqueue(professorQueue("3", k, cpf.trimmed(), *c));
  w.log('E', "prof_disc", cpf.trimmed(), classKeyText(k) + " - " + cpf.trimmed());
  // The professor's timetable goes with the professor: none is left to reappear later.
  db::Query h(db, "delete from horario where hor_curso = :curso and hor_turano = :turano and hor_tursem = :tursem "
                  "and hor_ano = :ano and hor_sem = :sem and hor_disc = :disc and hor_turma = :turma and hor_prof = :prof");
  bindClass(h, k);
  h.bind("prof", cpf.trimmed());
  h.exec();
  db::Query q(db, "delete from prof_disc where pdsc_curso = :curso and pdsc_turano = :turano and pdsc_tursem = :tursem "
                  "and pdsc_ano = :ano and pdsc_semestre = :sem and pdsc_disc = :disc and pdsc_turma = :turma "
                  "and pdsc_prof = :prof");
  bindClass(q, k);
  q.bind("prof", cpf.trimmed());
  // No prof_disc row deleted means the professor was already gone. The throw leaves commit
  // unreached for the whole bracket, the timetable delete above included.
  if (q.exec() == 0) throw db::rowRemovedByAnother();
  w.commit();
}

// Counts the professors of one class; the screen refuses to remove a class while this count is
// above 0.
int professorCount(db::Database& db, const ClassKey& k) {
  db::Query q(db, "select count(*) from prof_disc where pdsc_curso = :curso and pdsc_turano = :turano and "
                  "pdsc_tursem = :tursem and pdsc_ano = :ano and pdsc_semestre = :sem and pdsc_disc = :disc and "
                  "pdsc_turma = :turma");
  bindClass(q, k);
  return q.scalar().toInt();
}

// Checks the weekday, then the hour, then the start date, which is only tested for null. The hour
// is tested with its ':' removed, so a masked but empty " : " counts as missing.
std::optional<Refusal> checkTimetable(const Values& v) {
  if (v.value("HOR_DIASEM").trimmed().isEmpty()) return Refusal{"Informe o dia da Semana!", "HOR_DIASEM"};
  if (v.value("HOR_HORAINI").trimmed().remove(':').isEmpty())
    return Refusal{"Informe a hora inicial da aula!", "HOR_HORAINI"};
  if (v.value("HOR_DTINI").isNull()) return Refusal{"Informe a data de início da aula!", "HOR_DTINI"};
  return std::nullopt;
}

// Builds the key text for timetable log lines; the class code is not among its parts.
QString timetableKeyText(const Values& v) {
  QStringList parts;
  for (const char* c : {"HOR_CURSO", "HOR_TURANO", "HOR_TURSEM", "HOR_ANO", "HOR_SEM", "HOR_DISC", "HOR_PROF", "HOR_DIASEM"})
    parts << v.value(c).trimmed();
  return parts.join(" - ");
}

// Checks the number, then the resolution date, then the council date. Only the number is trimmed;
// the two dates are only tested for null.
std::optional<Refusal> checkResolution(const Values& v) {
  if (v.value("INFO_RESOLUCAO").trimmed().isEmpty()) return Refusal{"Informe o número da Resolução!", "INFO_RESOLUCAO"};
  if (v.value("INFO_DTRESOLUCAO").isNull()) return Refusal{"Informe a data da Resolução!", "INFO_DTRESOLUCAO"};
  if (v.value("INFO_DTAPRCOLEG").isNull())
    return Refusal{"Informe a a data da Aprovação do Colegiado!", "INFO_DTAPRCOLEG"};
  return std::nullopt;
}

// Dates are compared as dd/MM/yyyy text, and a null gives empty text, so two nulls count as equal.
// A date set where there was none gives an empty "before" part. The parts are joined with spaces,
// and the result is empty when nothing changed.
QString resolutionChange(const Values& before, const Values& after) {
  QStringList parts;
  const auto dateText = [](const db::Value& v) { return v.isNull() ? QString() : v.date().toString("dd/MM/yyyy"); };
  if (before.value("INFO_RESOLUCAO").trimmed() != after.value("INFO_RESOLUCAO").trimmed())
    parts << "Resolução: " + before.value("INFO_RESOLUCAO").trimmed() + " para: " + after.value("INFO_RESOLUCAO").trimmed();
  if (dateText(before.value("INFO_DTRESOLUCAO")) != dateText(after.value("INFO_DTRESOLUCAO")))
    parts << "DtResolução: " + dateText(before.value("INFO_DTRESOLUCAO")) + " para: " + dateText(after.value("INFO_DTRESOLUCAO"));
  if (dateText(before.value("INFO_DTAPRCOLEG")) != dateText(after.value("INFO_DTAPRCOLEG")))
    parts << "DtAprColeg: " + dateText(before.value("INFO_DTAPRCOLEG")) + " para: " + dateText(after.value("INFO_DTAPRCOLEG"));
  return parts.join(" ");
}

}  // namespace academic::offers
