/*
 * Widget-free rules of the course register. They give the SQL level condition for each mode and
 * generate course codes and two-digit area and line numbers. They also build the change set that
 * feeds the log and the queue, check required fields, and decide the refusals for adding or
 * removing courses and areas. The only outside read is the settings file in
 * configuredCentralServer.
 */
#include "academic/courses/CourseRules.h"

#include <QSettings>
#include <stdexcept>

namespace academic::courses {

QString modeCondition(const QString& mode, const QString& column) {
  // The column fills every %1. With the default column, the "E" text begins " and (cur_nivel = '1'
  // or cur_nivel = '7'".
  if (mode == "E")
    return QStringLiteral(" and (%1 = '1' or %1 = '7' or %1 = '8' or %1 = '9' or %1 = 'A')").arg(column);
  if (mode == "M") return QStringLiteral(" and %1 <> '1'").arg(column);
  return {};
}

QString editableLevelsCondition(const QString& mode) {
  if (mode == "E") return " and nivc_curso = 'S' and nivc_cod in ('1', '7', '8', '9')";
  return " and nivc_curso = 'S' and nivc_cod <> '1'";
}

namespace {
[[noreturn]] void exhausted() {
  throw std::runtime_error("Não há mais códigos de curso livres para este centro e nível!");
}
}  // namespace

QString nextCourseCode(const QString& highest, const QString& centre, const QString& level) {
  // The centre is padded to two digits: centre "5" with level "2" gives prefix "052", so the first
  // code is "05200001".
  const QString prefix = centre.trimmed().rightJustified(2, '0') + level.trimmed();
  if (highest.trimmed().isEmpty()) return prefix + "00001";
  const QString h = highest.trimmed();
  bool numeric = false;
  const qlonglong n = h.toLongLong(&numeric);
  // An all-digit highest code is incremented: "05200007" becomes "05200008". "05299999" would
  // become "05300000", which leaves the prefix "052" and so throws.
  if (numeric) {
    // The successor must stay within the same centre and level.
    const QString next = QString::number(n + 1).rightJustified(8, '0');
    if (!next.startsWith(prefix)) exhausted();
    return next;
  }
  // A letter level such as "05A00012" fails the number parse. Its last five digits are counted on
  // instead, giving "05A00013"; 99999 is the last value accepted.
  bool ok = false;
  const int seq = h.right(5).toInt(&ok);
  if (!ok || seq >= 99999) exhausted();
  return prefix + QString::number(seq + 1).rightJustified(5, '0');
}

QString nextTwoDigitCode(const QString& last) {
  if (last.trimmed().isEmpty()) return "01";
  // "07" gives "08"; "99" gives 100 and throws.
  const int n = last.trimmed().toInt() + 1;
  if (n > 99) throw std::runtime_error("Não há mais códigos livres (01 a 99)!");
  return QString::number(n).rightJustified(2, '0');
}

void ChangeSet::add(const QString& label, const QString& column, const QString& oldValue, const QString& newValue,
                    QChar type) {
  // Callers pass trimmed values, so a change only in surrounding blanks writes nothing.
  if (oldValue == newValue) return;
  // Each change appends text such as "Nome: Old para New. " and one entry to each list. This keeps
  // columns, values and types index-aligned for the queue.
  text += label + oldValue + " para " + newValue + ". ";
  values << newValue;
  columns << column;
  types += type;
}

ChangeSet courseChanges(const Record& before, const Record& after) {
  static const std::pair<const char*, const char*> kColumns[] = {
      {"Nome: ", "Cur_nome"},    {"Situação: ", "Cur_ativo"}, {"Capes: ", "Cur_capes"},
      {"E-mail: ", "Cur_email"}, {"Fone: ", "Cur_fone"},      {"ConCapes: ", "Cur_pago"},
      {"Ramal: ", "Cur_ramal"},  {"End: ", "Cur_end"},        {"Site: ", "Cur_site"}};
  ChangeSet c;
  for (const auto& [label, column] : kColumns) {
    // Records are read by the upper-case column name, while the mixed-case name from the table
    // goes into the change set.
    const QString col = QString(column).toUpper();
    c.add(label, column, before.value(col).trimmed(), after.value(col).trimmed());
  }
  return c;
}

bool isReplicated(const QString& centre) {
  // The comparison is textual: "54" and "60" count, "53" does not, and an empty centre never
  // counts.
  return !centre.trimmed().isEmpty() && centre.trimmed().compare(QStringLiteral("54")) >= 0;
}

std::vector<std::pair<QString, QString>> missingCourseFields(const Record& course) {
  static const std::pair<const char*, const char*> kRequired[] = {
      {"CUR_CENT", "Centro do Curso deve ser preenchido!"},
      {"CUR_NOME", "Nome do Curso deve ser preenchido!"},
      {"CUR_AREA", "Area do Curso deve ser informada!"},
      {"CUR_NIVEL", "Nivel do  Curso deve ser preenchido!"},
      {"CUR_DEPTO", "Depto do Curso deve ser preenchido!"}};
  std::vector<std::pair<QString, QString>> missing;
  // The messages come out in the order of kRequired, which is the order the save reports them.
  for (const auto& [column, message] : kRequired)
    if (course.value(column).trimmed().isEmpty()) missing.emplace_back(column, message);
  return missing;
}

std::optional<QString> insertRefusal(int userLevel, bool centralDatabase) {
  // Levels above 2 are refused outright. Level 2 may add only on the central database, and lower
  // levels may add anywhere.
  if (userLevel > 2) return QStringLiteral("Somente a DAVEN pode incluir um novo curso!");
  if (userLevel == 2 && !centralDatabase)
    return QStringLiteral("Somente no banco de dados de Ruvena é aceito a inclusão de novos cursos!");
  return std::nullopt;
}

std::optional<QString> removeRefusal(int userLevel, bool centralDatabase) {
  if (userLevel > 2) return QStringLiteral("Somente a DAVEN pode excluir um curso!");
  // Levels 1 and 2 may remove only on the central database. Only level 0 or below may remove
  // elsewhere.
  if (userLevel >= 1 && !centralDatabase)
    return QStringLiteral("Somente no banco de dados de Ruvena é aceito a exclusão de cursos!");
  return std::nullopt;
}

bool isCentralDatabase(const QString& sessionServer, const QString& centralServer) {
  // Both names are trimmed and compared ignoring case, so " SRV " matches "srv".
  return !centralServer.trimmed().isEmpty() &&
         sessionServer.trimmed().compare(centralServer.trimmed(), Qt::CaseInsensitive) == 0;
}

QString configuredCentralServer(const QString& configFile) {
  // With no configuration file the central server is empty, which makes isCentralDatabase false.
  if (configFile.isEmpty()) return {};
  return QSettings(configFile, QSettings::IniFormat).value("Conexao/ServidorCentral").toString();
}

std::optional<QString> areaEditRefusal(const QString& areac, int areaCount) {
  // An empty code means no row is selected, which is refused the same way as an empty list.
  if (areaCount == 0 || areac.isEmpty()) return QStringLiteral("Não há área de concentração!");
  if (areac == kBasicArea)
    return QStringLiteral("Essa Área é Padrão para todos os cursos, não pode ser alterada!\nCadastre outra!");
  return std::nullopt;
}

std::optional<QString> areaRemoveRefusal(const QString& areac, int areaCount) {
  if (areaCount == 0 || areac.isEmpty()) return QStringLiteral("Não há área de concentração!");
  if (areac == kBasicArea)
    return QStringLiteral("Essa área de concentração é padrão para todos os cursos!\nNão pode ser removida!");
  return std::nullopt;
}

std::optional<QString> areaLastRefusal(int areaCount, bool courseInserting) {
  // While the course is still being inserted its last area may go, since nothing has been saved
  // yet.
  if (!courseInserting && areaCount <= 1) return QStringLiteral("Curso deve ter pelo menos uma área de concentração");
  return std::nullopt;
}

}  // namespace academic::courses
