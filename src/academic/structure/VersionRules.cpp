/*
 * Holds the curriculum-version rules as plain functions over column maps, so they run without any
 * screen. kLogged gives one ordered column list that drives both the change text and the columns a
 * change writes. The other functions set defaults, check a save, fill in end dates on insert,
 * build log and queue keys, decide whether editing is refused, and order versions by year and
 * semester.
 */
#include "academic/structure/VersionRules.h"

#include "academic/structure/StoreHelpers.h"

namespace academic::structure {

namespace {
// A logged column and the label that starts its part of the change text.
struct Logged {
  const char* column;
  const char* label;
};
// The order and labels of the change text.
const Logged kLogged[] = {
    {"ECR_ANOFIM", "AnoFim: "},   {"ECR_SEMFIM", "SemFim: "}, {"ECR_MEC", "Mec: "},
    {"ECR_RUVA", "RUva: "},       {"ECR_RECOMENDA", "Rec: "}, {"ECR_CHOPT", "ChOpt: "},
    {"ECR_CHOBR", "ChObr: "},     {"ECR_CHRUVA", "ChRuva: "}, {"ECR_CHCFE", "ChCfe: "},
    {"ECR_CREDITO", "Credito: "}, {"ECR_OBS", "Obs: "},       {"ECR_CONCMIN", "ConcMin: "},
    {"ECR_SITCUR", "SitCur: "},   {"ECR_SIT", "Sit: "},       {"ECR_DURACAO", "Duração: "},
    {"ECR_FREQMIN", "FreqMin: "},
};
}  // namespace

Values newVersionDefaults(const data::Session& session) {
  Values v;
  v["ECR_SITCUR"] = "01";
  // A new version starts with end year 9999 and end semester 9; normaliseNewVersion replaces both
  // when the version is inserted.
  v["ECR_ANOFIM"] = 9999;
  v["ECR_SEMFIM"] = 9;
  v["ECR_SIT"] = "I";
  v["ECR_CHCFE"] = 0;
  v["ECR_CHRUVA"] = 0;
  v["ECR_CHOPT"] = 0;
  v["ECR_TIPOMEC"] = "1";
  // Only a level-4 user gets a preset department, their own.
  if (session.nivelUsuario == 4) v["ECR_DEPTO"] = session.deptoUsuario;
  return v;
}

std::optional<Refusal> checkVersion(const Values& v) {
  // The checks run in this order, and the first to fail is the one reported. A zero in RUVA hours,
  // CNE hours or credits counts as missing, and so does a start year before 1970.
  if (v.value("ECR_CURSO").trimmed().isEmpty()) return Refusal{"Código do Curso deve ser preenchido!", "ECR_CURSO"};
  if (v.value("ECR_CHRUVA").toInt() == 0) return Refusal{"Carga Horária RUVA Deve ser informada!", "ECR_CHRUVA"};
  if (v.value("ECR_CHCFE").toInt() == 0) return Refusal{"Carga Horária CNE Deve ser informada!", "ECR_CHCFE"};
  if (v.value("ECR_ANOINI").isNull()) return Refusal{"Ano Início deve ser informado", "ECR_ANOINI"};
  if (v.value("ECR_ANOINI").toInt() < 1970) return Refusal{"Ano de Início do Curso Inválido!", "ECR_ANOINI"};
  if (v.value("ECR_CREDITO").toInt() == 0) return Refusal{"Créditos Deve ser informado!", "ECR_CREDITO"};
  return std::nullopt;
}

void normaliseNewVersion(Values& v) {
  // Start year 2021 stores end year 2021 with start and end semester 1, replacing whatever
  // semester was typed and the 9999/9 defaults.
  v["ECR_ANOFIM"] = v.value("ECR_ANOINI");
  v["ECR_SEMINI"] = 1;
  v["ECR_SEMFIM"] = 1;
}

QString versionChangeText(const Values& before, const Values& after) {
  QString text;
  for (const Logged& l : kLogged) {
    const QString old = before.value(l.column).trimmed(), now = after.value(l.column).trimmed();
    // Values are compared after trimming, so padding alone does not count as a change.
    if (old != now) text += QString::fromUtf8(l.label) + old + " para " + now + ". ";
  }
  return text;
}

QStringList editableColumns() {
  QStringList c;
  for (const Logged& l : kLogged) c << l.column;
  // The 16 logged columns plus 4 unlogged ones, 20 in all. Key columns and ECR_DEPTO are not among
  // them.
  c << "ECR_CONSFED" << "ECR_PORTARIA" << "ECR_CREDENCIAMENTO" << "ECR_TIPOMEC";
  return c;
}

QString versionLogKey(const Values& v) {
  // For example "1234 - 2021 - 1".
  return v.value("ECR_CURSO").trimmed() + " - " + v.value("ECR_ANOINI").trimmed() + " - " +
         v.value("ECR_SEMINI").trimmed();
}

std::optional<data::QueueEntry> versionQueueEntry(const QString& tipo, const Values& v) {
  // "SII" gives one type letter per key column, in the same order as the three key names and
  // values. The course is passed untrimmed because replicatedCentre trims it.
  return courseQueueEntry(tipo, v.value("ECR_CURSO").text(), "Est_curso", {"Ecr_curso", "ecr_anoini", "ecr_semini"},
                          "SII",
                          {v.value("ECR_CURSO").trimmed(), v.value("ECR_ANOINI").trimmed(), v.value("ECR_SEMINI").trimmed()});
}

QString editRefusal(int nivelUsuario, bool diplomaGenerated) {
  // Level 1 may always edit. Higher levels are refused only when a diploma was generated.
  return nivelUsuario > 1 && diplomaGenerated ? kEditFrozen : QString();
}

int compareVersions(int anoA, int semA, int anoB, int semB) {
  if (anoA != anoB) return anoA < anoB ? -1 : 1;
  // (2020, 2) against (2021, 1) gives -1, because the year decides first; the semester decides
  // only between equal years.
  return semA == semB ? 0 : (semA < semB ? -1 : 1);
}

std::optional<std::pair<int, int>> latestVersion(const std::vector<std::pair<int, int>>& versions) {
  std::optional<std::pair<int, int>> best;
  for (const auto& v : versions)
    if (!best || compareVersions(v.first, v.second, best->first, best->second) > 0) best = v;
  return best;
}

}  // namespace academic::structure
