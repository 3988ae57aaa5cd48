/*
 * Validation, code formatting, change texts and queue entries for disciplines and their structure
 * rows. Two tables of Logged entries drive changeOf: each entry names a column, how its value is
 * shown, its queue column name and type. disciplineChange and structureChange walk those tables to
 * build the change text and the queued columns. Discipline codes are the 8-character course code
 * followed by a 3-digit sequence, and codeFor, codeSequence, nextCode and the padding helpers keep
 * that layout.
 */
#include "academic/disciplines/DisciplineRules.h"

#include "academic/structure/StoreHelpers.h"

namespace academic::disciplines {

namespace {
// One tracked column of a change text.
struct Logged {
  const char* column;
  const char* label;   // before the old value
  const char* queued;  // as the queue names it
  char type;           // "S" text, "I" number, "D" date
  bool withOld = true; // "label old para new" or "label new"
};

const Logged kDiscipline[] = {
    {"DISC_NOME", " Disc de ", "Disc_nome", 'S'},
    {"DISC_ATIVO", "Sit de ", "Disc_ativo", 'S'},
    {"DISC_CH", "C.H. de ", "Disc_ch", 'I'},
    {"DISC_CHTEORICA", "C.H. Teórica de ", "Disc_chteorica", 'I'},
    {"DISC_CHPRATICA", "C.H. Prática de ", "Disc_chpratica", 'I'},
    {"DISC_CAPES", " Capes de ", "Disc_capes", 'S'},
};

const Logged kStructure[] = {
    {"EST_SIT", " Situação da Disc. para ", "Est_Sit", 'S', false},
    {"EST_MODALIDADE", "Tipo de ", "Est_modalidade", 'S'},
    {"EST_FRQOBR", "Freq. Obrig. de  ", "Est_FrqObr", 'S'},
    {"EST_NOTOBR", "Nota Obrig. de  ", "Est_NotObr", 'S'},
    {"EST_DTINI", "Dt.Ini de  ", "Est_dtini", 'D'},
    {"EST_DTFIM", "Dt.Ini de  ", "Est_dtfim", 'D'},
};

// Values as the change text shows them: a stored timestamp and a typed date of the same day are
// the same value.
QString shown(const db::Value& v, char type) {
  // For types 'D' and 'I', a null value shows as an empty string. A date shows as dd/MM/yyyy, so a
  // stored timestamp and a typed date of the same day compare equal.
  if (type == 'D') return v.isNull() ? QString() : v.date().toString("dd/MM/yyyy");
  if (type == 'I') return v.isNull() ? QString() : QString::number(v.toInt());
  return v.trimmed();
}

template <size_t N>
Change changeOf(const Logged (&list)[N], const Values& before, const Values& after) {
  Change c;
  for (const Logged& l : list) {
    const QString old = shown(before.value(l.column), l.type), now = shown(after.value(l.column), l.type);
    if (old == now) continue;
    c.text += QString::fromUtf8(l.label) + (l.withOld ? old + " para " : QString()) + now + ". ";
    c.columns << l.queued;
    c.types += QChar(l.type);
    c.values << now;
  }
  return c;
}

}  // namespace

// Reads characters 8 to 10 after trimming. For example, "12345678007" gives 7. A non-numeric or
// short code gives 0.
int codeSequence(const QString& code) {
  bool ok = false;
  const int n = code.trimmed().mid(8, 3).toInt(&ok);
  return ok ? n : 0;
}

// For example, ("12345678", 7) gives "12345678007". A sequence below 1 or above kLastSequence
// returns an empty string.
QString codeFor(const QString& curso, int sequence) {
  if (sequence < 1 || sequence > kLastSequence) return {};
  return curso.trimmed() + QString::number(sequence).rightJustified(3, '0');
}

// An empty highest code starts at sequence 1. Otherwise the next code is its sequence plus one, so
// "12345678041" gives "12345678042". An unreadable highest code also gives sequence 1, because
// codeSequence returns 0.
QString nextCode(const QString& curso, const QString& highestCode) {
  return codeFor(curso, highestCode.trimmed().isEmpty() ? 1 : codeSequence(highestCode) + 1);
}

// Left-pads with zeros to 8 characters, for example "123" becomes "00000123". Blank input stays
// empty instead of becoming zeros.
QString padCourse(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() ? t : t.rightJustified(8, '0');
}

QString padDiscipline(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() ? t : t.rightJustified(11, '0');
}

// A blank situation is accepted here, because checkDiscipline checks blanks itself. Only "A" and
// "I" are accepted otherwise.
QString situationRefusal(const QString& sit) {
  const QString s = sit.trimmed();
  return s.isEmpty() || s == "A" || s == "I" ? QString() : kBadSituation;
}

// Checks run in this order and only the first refusal is returned, with the column the refusal
// names.
std::optional<Refusal> checkDiscipline(const Values& v) {
  if (v.value("DISC_CURSO").trimmed().isEmpty()) return Refusal{"Curso deve ser Informado !", "DISC_CURSO"};
  if (v.value("DISC_NOME").trimmed().isEmpty())
    return Refusal{"Descrição do Departamento deve ser Informada !", "DISC_NOME"};
  if (v.value("DISC_CH").toInt() == 0) return Refusal{"Informe a carga horária da disciplina!", "DISC_CH"};
  const QString sit = v.value("DISC_ATIVO").trimmed();
  if (sit.isEmpty()) return Refusal{"Situação da Disciplina deve ser Informada !", "DISC_ATIVO"};
  if (!situationRefusal(sit).isEmpty()) return Refusal{kBadSituation, "DISC_ATIVO"};
  return std::nullopt;
}

// Level 0 may change the workload freely. For any other level, the change is refused when nullness
// differs or the integer values differ. For example, 60 to 60 passes, while null to 60 or 60 to 75
// is refused.
std::optional<Refusal> checkWorkloadChange(int userLevel, const Values& before, const Values& after) {
  if (userLevel == 0) return std::nullopt;
  const db::Value was = before.value("DISC_CH"), now = after.value("DISC_CH");
  if (was.isNull() == now.isNull() && (was.isNull() || was.toInt() == now.toInt())) return std::nullopt;
  return Refusal{kWorkloadLocked, "DISC_CH"};
}

Change disciplineChange(const Values& before, const Values& after) { return changeOf(kDiscipline, before, after); }

Change structureChange(const Values& before, const Values& after) { return changeOf(kStructure, before, after); }

std::optional<data::QueueEntry> disciplineQueue(const QString& tipo, const QString& cod) {
  // The first 8 characters of the trimmed discipline code are the course code, which is passed as
  // the course for the queue entry.
  return courseQueueEntry(tipo, cod.trimmed().left(8), "Disciplina", {"Disc_cod"}, "S", {cod.trimmed()});
}

std::optional<data::QueueEntry> structureQueue(const QString& tipo, const QString& curso, const QString& disc,
                                               const QString& area) {
  return courseQueueEntry(tipo, curso, "Est_Disc", {"Est_curso", "est_disc", "est_areac"}, "SSS",
               {curso.trimmed(), disc.trimmed(), area.trimmed()});
}

QString structureLogKey(const QString& curso, const QString& disc) {
  return "CURSO: " + curso.trimmed() + " DISC.: " + disc.trimmed();
}

QString transferLogKey(const QString& curso, const QString& disc, const QString& area) {
  return curso.trimmed() + " - " + disc.trimmed() + " - " + area.trimmed();
}

// A new structure row starts with these values: mandatory type OBR, mandatory grade and
// attendance, situation A, starting today and ending at kOpenEnd. EST_CENTRO is the first two
// characters of the course code.
Values newStructureRow(const QString& curso, const QString& area, const QDate& today) {
  return {{"EST_CURSO", curso.trimmed()}, {"EST_AREAC", area.trimmed()}, {"EST_MODALIDADE", "OBR"},
          {"EST_NOTOBR", "S"},           {"EST_FRQOBR", "S"},           {"EST_SIT", "A"},
          {"EST_DTINI", today},          {"EST_DTFIM", kOpenEnd},       {"EST_CENTRO", curso.trimmed().left(2)}};
}

std::optional<Refusal> checkStructureRow(const Values& v) {
  if (v.value("EST_CURSO").trimmed().isEmpty()) return Refusal{"Curso deve ser preenchido!", "EST_CURSO"};
  if (v.value("EST_DISC").trimmed().isEmpty()) return Refusal{"Disciplina deve ser preenchida!", "EST_DISC"};
  if (v.value("EST_MODALIDADE").trimmed().isEmpty())
    return Refusal{"Tipo de Disciplina deve ser preenchido!", "EST_MODALIDADE"};
  if (v.value("EST_SIT").trimmed().isEmpty()) return Refusal{"Situação deve ser preenchida!", "EST_SIT"};
  return std::nullopt;
}

// The end date becomes today only when the situation moves to "I" from something else. Saving a
// row that is already "I" keeps its stored end date.
QDate structureEndDate(const QString& sitBefore, const QString& sitAfter, const QDate& end, const QDate& today) {
  if (sitAfter.trimmed() == "I" && sitBefore.trimmed() != "I") return today;
  return end;
}

}  // namespace academic::disciplines
