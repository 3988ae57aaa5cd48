#pragma once
// The course register's rules, free of widgets: which levels each screen mode covers, how a new
// course code and a new area or line number are formed, what a change writes to the change log
// and the campus queue, and who may add or remove a course.
#include "ui/MaintenanceScreen.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace academic::courses {

using ui::Record;

// The level condition of a mode ("E": specialisation family, "M": every level but "1"), on
// `column`; empty for any other mode. The texts are constants, never values typed by a user.
QString modeCondition(const QString& mode, const QString& column = "cur_nivel");
// The levels offered while editing in a mode (a condition on NIVEL_CURSO).
QString editableLevelsCondition(const QString& mode);

// The next course code of a centre and level, given the highest code there (empty when none):
// centre + level + "00001" for the first, then the successor of the highest. A letter level keeps
// centre and letter and counts on in the five-digit sequence. Throws std::runtime_error when the
// sequence of that centre and level is exhausted.
QString nextCourseCode(const QString& highest, const QString& centre, const QString& level);
// The next two-digit number after `last` ("01" when there is none); throws past "99".
QString nextTwoDigitCode(const QString& last);

// What a change writes: the log text and the queue's column, type and value lists.
struct ChangeSet {
  QString text;
  QStringList columns;
  QString types;
  QStringList values;
  bool empty() const { return columns.isEmpty(); }
  // Appends one changed column (nothing when old and new are equal).
  void add(const QString& label, const QString& column, const QString& oldValue, const QString& newValue,
           QChar type = 'S');
};
ChangeSet courseChanges(const Record& before, const Record& after);

// Courses of centres "54" and above are sent to the campus installations.
bool isReplicated(const QString& centre);

// The required-field messages of a course that fail, in the order the save checks them.
std::vector<std::pair<QString, QString>> missingCourseFields(const Record& course);

// Why a user may not add (or remove) a course; nothing when allowed.
std::optional<QString> insertRefusal(int userLevel, bool centralDatabase);
std::optional<QString> removeRefusal(int userLevel, bool centralDatabase);

// Whether the session works on the central database: its server name equals the configured one
// (setting "Conexao/ServidorCentral" of the site configuration file). Never when not configured.
bool isCentralDatabase(const QString& sessionServer, const QString& centralServer);
QString configuredCentralServer(const QString& configFile);

// Refusals of the area of concentration page.
std::optional<QString> areaEditRefusal(const QString& areac, int areaCount);
std::optional<QString> areaRemoveRefusal(const QString& areac, int areaCount);
// After the question: a saved course keeps at least one area.
std::optional<QString> areaLastRefusal(int areaCount, bool courseInserting);

inline const QString kBasicArea = QStringLiteral("00");
inline const QString kBasicAreaName = QStringLiteral("Área Básica");

}  // namespace academic::courses
