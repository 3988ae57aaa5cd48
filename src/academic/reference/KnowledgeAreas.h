#pragma once
// The four-level knowledge-area tree (great area, area, area of concentration, research line):
// code generation with the check digit and the removal guard, headless.
//
// A code is GG AA SS LL + check digit; the level of a row follows from which parts are "00".
#include <QStringList>
#include <optional>

namespace db {
class Database;
}

namespace academic {

enum class AreaLevel { Great = 0, Area = 1, Sub = 2, Line = 3 };

// The SQL condition (starting with " and ") that picks the rows of one level.
QString areaLevelCondition(AreaLevel level);

// The parent parts a new code is generated under (two digits each; unused ones empty).
struct AreaParents {
  QString garea, area, sarea;
};

// The next free code of the level under the parents, check digit included: the highest code
// of that level plus one in the level's two digits, "01" for the first one.
// Throws std::invalid_argument when a parent part the level needs is empty, std::range_error
// when the level has no free number left (99 used), db::Error on a database failure.
QString nextAreaCode(db::Database& db, AreaLevel level, const AreaParents& parents);

// The parent drop-down at `depth` (0 great area, 1 area, 2 area of concentration): the rows of
// that level under the parents chosen above it (`parents`, one per level above), each as
// "code - description" by code after an empty choice; only the empty choice while a parent
// above is not chosen.
QStringList parentItems(db::Database& db, int depth, const QStringList& parents);

// The message refusing the removal of the row with this code while the level below it has
// rows, or nothing when it may go. The rows below are looked for under this very row (its
// great area, area and area of concentration), not under any row sharing one part with it.
std::optional<QString> areaRemovalRefusal(db::Database& db, AreaLevel level, const QString& code);

}  // namespace academic
