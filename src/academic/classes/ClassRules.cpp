/*
 * Rules for course classes (turma_curso) and their areas, situations and committee, none of them
 * touching a screen. New classes get defaults. Checks return a refusal or an empty string at the
 * first problem found. The logged fields yield change text plus queue columns, and queue entries
 * are built through courseQueueEntry. The kLogged table drives both classChange and
 * classEditableColumns, so a field added there becomes both logged and editable.
 */
#include "academic/classes/ClassRules.h"

#include "academic/structure/StoreHelpers.h"

#include <algorithm>

namespace academic::classes {

namespace {
// One logged field: its column in Values, the label before its change text, its column name in the
// queue, and its type letter.
struct Logged {
  const char* column;   // as the screen reads it
  const char* label;
  const char* queued;   // as the queue names it
  char type;            // "I" number, "S" text, "D" date
};
// The order here is the order of the changes in the text and in the queue columns.
const Logged kLogged[] = {
    {"TUR_VAGAS", "Vagas: ", "Tur_vagas", 'I'},
    {"TUR_OBS", "Obs: ", "Tur_obs", 'S'},
    {"TUR_PROCESSO", "Processo: ", "Tur_processo", 'S'},
    {"TUR_SIT", "Sit: ", "Tur_sit", 'S'},
    {"TUR_DTINI", "DtIni: ", "Tur_dtini", 'D'},
    {"TUR_DTFIN", "DtFim: ", "Tur_dtfin", 'D'},
    {"TUR_DISTANCIA", "Distancia: ", "Tur_Distancia", 'S'},
    {"TUR_DTINSCINI", "DtInscIni: ", "Tur_DtInscIni", 'D'},
    {"TUR_DTINSCFIM", "DtInscFim: ", "Tur_DtInscFim", 'D'},
    {"TUR_PAGO", "Pago: ", "Tur_Pago", 'S'},
    {"TUR_COORDENADOR", "Coord: ", "Tur_Coordenador", 'S'},
    {"TUR_CONCAPES", "ConCapes: ", "Tur_ConCapes", 'S'},
    {"TUR_VALOR", "Valor: ", "Tur_Valor", 'I'},
    {"TUR_VRPREV", "VrPrev: ", "Tur_VrPrev", 'I'},
    {"TUR_VRPARCELA", "VrParcela: ", "Tur_VrParcela", 'I'},
    {"TUR_VRINSC", "VrInsc: ", "Tur_Vrinsc", 'I'},
    {"TUR_SALDO", "Saldo: ", "Tur_Saldo", 'I'},
    {"TUR_QTDEPARCELA", "QtdeParcela: ", "Tur_QtdeParcela", 'I'},
    {"TUR_ESTANOCUR", "EstAnoCur: ", "Tur_EstAnoCur", 'I'},
    {"TUR_ESTSEMCUR", "EstSemCur: ", "Tur_EstSemcur", 'I'},
    {"TUR_SITCOD", "SitCod: ", "Tur_SitCod", 'I'},
    {"TUR_CORDCOD", "CordCod: ", "Tur_CordCod", 'I'},
};

// Values as the change text shows them: numbers in decimal, dates as dd/mm/yyyy (a stored
// timestamp and a typed date of the same day are the same value).
QString shown(const db::Value& v, char type) {
  // Dates compare by day only. An 'I' value held as a decimal is rescaled to two places, so values
  // that differ only in scale show alike and don't count as a change. Any other value is compared
  // as trimmed text.
  if (type == 'D') return v.isNull() ? QString() : v.date().toString("dd/MM/yyyy");
  if (type == 'I' && !v.isNull() && std::holds_alternative<db::Decimal>(v.storage()))
    return v.decimal().rescaled(2).toString();
  return v.trimmed();
}

}  // namespace

// TUR_ANO takes the session year and TUR_SEM starts at 1; every column not set here is absent.
Values newClassDefaults(int sessionYear) {
  Values v;
  v["TUR_SIT"] = "01";
  v["TUR_FORMULA"] = 1;
  v["TUR_DISTANCIA"] = "N";
  v["TUR_PAGO"] = "S";
  v["TUR_TEMP"] = "S";
  v["TUR_BLOQUEIO"] = "S";
  v["TUR_ANO"] = sessionYear;
  v["TUR_SEM"] = 1;
  return v;
}

// Checks in order and returns the first refusal together with the column to focus. The process
// number is required only when the course code's third character is "1": "061A" needs
// TUR_PROCESSO. A structure year or semester that is missing or zero is refused.
std::optional<Refusal> checkClass(const Values& v) {
  const QString curso = v.value("TUR_CURSO").trimmed();
  if (curso.isEmpty()) return Refusal{"Código do Curso deve ser preenchido!", "TUR_CURSO"};
  if (curso.mid(2, 1) == "1" && v.value("TUR_PROCESSO").trimmed().isEmpty())
    return Refusal{"Informe o código do processo!", "TUR_PROCESSO"};
  if (v.value("TUR_ANO").isNull()) return Refusal{"Ano deve ser informado", "TUR_ANO"};
  if (v.value("TUR_ESTANOCUR").toInt() == 0 || v.value("TUR_ESTSEMCUR").toInt() == 0)
    return Refusal{"Estrutura do Curso deve ser informada!", "TUR_ESTANOCUR"};
  if (v.value("TUR_SIT").trimmed().isEmpty()) return Refusal{"Informe a situação do curso!", "TUR_SIT"};
  return std::nullopt;
}

// Left-pads with zeros to 12 characters: " 345 " becomes "000000000345". Empty input stays empty,
// and text longer than 12 characters is not cut.
QString padProcess(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() ? t : t.rightJustified(12, '0');
}

// Only changed fields contribute. Each one appends "<label><old> para <now>. " to the text, and
// adds its queue name, type letter and new value at matching positions, so the three lists stay
// the same length. Example: Vagas from 30 to 35 adds "Vagas: 30 para 35. " and type I.
ClassChange classChange(const Values& before, const Values& after) {
  ClassChange c;
  for (const Logged& l : kLogged) {
    const QString old = shown(before.value(l.column), l.type), now = shown(after.value(l.column), l.type);
    if (old == now) continue;
    c.text += QString::fromUtf8(l.label) + old + " para " + now + ". ";
    c.columns << l.queued;
    c.types += QChar(l.type);
    c.values << now;
  }
  return c;
}

// The logged columns, followed by six more that can be edited but are not logged.
QStringList classEditableColumns() {
  QStringList c;
  for (const Logged& l : kLogged) c << l.column;
  c << "TUR_JURO" << "TUR_DTINIPAG" << "TUR_FORMULA" << "TUR_TEMP" << "TUR_RUZIVA" << "TUR_CONVENIO";
  return c;
}

// Example: "0620001 ", 2024, 1 gives "0620001 - 2024 - 1".
QString classLogKey(const QString& curso, int ano, int sem) {
  return curso.trimmed() + " - " + QString::number(ano) + " - " + QString::number(sem);
}

// There are two spaces before the area: "062", 2024, "01" gives "062 2024  01".
QString areaLogKey(const QString& curso, int ano, const QString& area) {
  return curso.trimmed() + " " + QString::number(ano) + "  " + area.trimmed();
}

std::optional<data::QueueEntry> classQueue(const QString& tipo, const QString& curso, int ano, int sem) {
  // Type letters line up with the key values: text course, integer year and semester.
  return courseQueueEntry(tipo, curso, "turma_curso", {"Tur_curso", "Tur_ano", "Tur_sem"}, "SII",
               {curso.trimmed(), QString::number(ano), QString::number(sem)});
}

std::optional<data::QueueEntry> areaQueue(const QString& tipo, const QString& curso, int ano, int sem,
                                          const QString& area) {
  return courseQueueEntry(tipo, curso, "AreaCEst", {"ace_curso", "ace_ano", "ace_sem", "ace_areac"}, "SIIS",
               {curso.trimmed(), QString::number(ano), QString::number(sem), area.trimmed()});
}

std::optional<data::QueueEntry> coordinatorQueue(const QString& tipo, const QString& curso, int ano, int sem,
                                                 int cod) {
  return courseQueueEntry(tipo, curso, "Coordenador", {"cord_curso", "cord_turano", "cord_tursem", "cord_cod"}, "SIII",
               {curso.trimmed(), QString::number(ano), QString::number(sem), QString::number(cod)});
}

std::optional<data::QueueEntry> situationRowQueue(const QString& tipo, const QString& curso, int ano, int sem,
                                                  int cod) {
  return courseQueueEntry(tipo, curso, "SitTurma", {"stur_curso", "stur_turano", "stur_tursem", "stur_cod"}, "SIII",
               {curso.trimmed(), QString::number(ano), QString::number(sem), QString::number(cod)});
}

// Unlike the course-bound entries, this one has type 1, is sent to all centres and is keyed only
// by the situation code.
data::QueueEntry situationSaveQueue(int cod) {
  data::QueueEntry e;
  e.tipo = "1";
  e.allCent = 1;
  e.tabela = "SitTur";
  e.keyColumns = {"STUR_COD"};
  e.keyTypes = "S";
  e.keyValues = {QString::number(cod)};
  return e;
}

// A new class gets the course's areas, or the single area "00" when the course has none.
QStringList areasForNewClass(const QStringList& courseAreas) {
  return courseAreas.isEmpty() ? QStringList{"00"} : courseAreas;
}

// Refuses only when the area being removed is the last one.
QString removeAreaRefusal(int areaCount) { return areaCount == 1 ? kLastArea : QString(); }

// Keeps the area that sorts lowest and returns the rest: ["03","01","02"] gives ["02","03"]. With
// one area or none, nothing is removed.
QStringList areasRemovedByRemoveAll(QStringList classAreas) {
  if (classAreas.size() <= 1) return {};
  std::sort(classAreas.begin(), classAreas.end());
  classAreas.removeFirst();
  return classAreas;
}

// The first failing rule wins. The end-after-start rule is skipped for a concluded situation. A
// start on or before the previous situation's start is refused: a previous start of 10/03/2024 and
// a new one of 10/03/2024 give kBadDate.
QString checkSituation(const SituationInput& s) {
  if (s.inserting && s.classConcluded) return "Este curso já foi concluído!";
  if (s.sit != kConcluded && s.dtIni.isValid() && s.dtFim.isValid() && s.dtFim <= s.dtIni) return kBadDate;
  if (!s.dtIni.isValid()) return kBadDate;
  if (s.previousDtIni.isValid() && s.dtIni <= s.previousDtIni) return kBadDate;
  if (s.resolucao.trimmed().isEmpty()) return "A resolução do curso deve ser informada!";
  if (s.sit.trimmed().isEmpty()) return "A Situação do curso deve ser informada!";
  return {};
}

// Keeps the day and month but moves to year 9999, clamping the day to that month's length. So
// 29/02/2024 gives 28/02/9999, since 9999 is not a leap year; an invalid start gives an invalid
// date.
QDate reopenedEnd(const QDate& start) {
  if (!start.isValid()) return {};
  const int day = std::min(start.day(), QDate(9999, start.month(), 1).daysInMonth());
  return QDate(9999, start.month(), day);
}

// Refused when cod is 1, when there is at most one situation, or when cod isn't the last one. So
// only the last of two or more situations can be removed, and never the first.
QString removeSituationRefusal(int cod, int count, int lastCod) {
  return (cod == 1 || count <= 1 || cod != lastCod) ? kOnlyLastSituation : QString();
}

// Checks the president, then members 1 to 3, and returns the message for the first blank one.
QString checkCommittee(const Values& v) {
  if (v.value("TURM_PRESIDENTE").trimmed().isEmpty()) return "Informe o nome do presidente!";
  if (v.value("TURM_MEMBRO1").trimmed().isEmpty()) return "Informe o nome do membro1";
  if (v.value("TURM_MEMBRO2").trimmed().isEmpty()) return "Informe o nome do membro2";
  if (v.value("TURM_MEMBRO3").trimmed().isEmpty()) return "Informe o nome do membro3";
  return {};
}

}  // namespace academic::classes
