#pragma once
// Reading and writing a course with its areas of concentration and research lines. Every write
// is one write bracket with its change-log rows and, for centres that campus installations
// receive, its queue rows. Database refusals come out as db::Error; rule refusals as
// std::runtime_error with the text the user sees.
#include "academic/courses/CourseRules.h"
#include "data/Session.h"
#include "data/WriteBracket.h"
#include "db/Database.h"

#include <QDate>
#include <optional>
#include <vector>

namespace academic::courses {

struct AreaRow {
  QString areac, nome, sit;
  QDate data;
};
struct LineRow {
  QString areac, pesquisa, nome;
};

// The course of that code within the mode and the session's scope.
std::optional<Record> loadCourse(db::Database& db, const data::Session& s, const QString& mode, const QString& code);
std::vector<AreaRow> loadAreas(db::Database& db, const QString& curso);
std::vector<LineRow> loadLines(db::Database& db, const QString& curso, const QString& areac);
// The course screen's drop-downs, as (code, name) pairs by code: the levels the mode edits, the
// great areas, the course situations; the centres holding a great area (above level 2 only the
// user's own); the departments a course may be given: a centre secretariat's (level 3) of its
// centre, a department secretariat's (level 4) its own, everyone else's of the chosen centre.
using CodeNames = std::vector<std::pair<QString, QString>>;
CodeNames editableLevels(db::Database& db, const QString& mode);
CodeNames greatAreas(db::Database& db);
CodeNames courseSituations(db::Database& db);
CodeNames centresOfGreatArea(db::Database& db, const data::Session& s, const QString& greatArea);
CodeNames courseDepartments(db::Database& db, const data::Session& s, const QString& centre);
// The knowledge areas of a great area by description, with the row of an area not informed.
QStringList areaNamesOf(db::Database& db, const QString& greatArea);
// A knowledge area's description by code, and the code of a description (empty when none).
QString areaDescription(db::Database& db, const QString& code);
QString areaCodeOf(db::Database& db, const QString& description);
// The codes of the courses of this mode the session may see, by code (the navigator's walk).
std::vector<QStringList> courseKeys(db::Database& db, const data::Session& s, const QString& mode);

// The code a new course of that centre and level gets now.
QString generateCourseCode(db::Database& db, const QString& centre, const QString& level);
// The default area every new course gets, dated with the session date.
AreaRow basicArea(const data::Session& s);

// Inserts the course (its code generated now), the basic area and the pending areas and lines
// in one transaction. Returns the code. Refuses a name already used on the same level.
QString insertCourse(db::Database& db, const data::Session& s, Record course, std::vector<AreaRow> areas,
                     const std::vector<LineRow>& lines);
void updateCourse(db::Database& db, const data::Session& s, const Record& before, const Record& after);
// Removes the course, its areas and the given research lines (those of the loaded area).
void removeCourse(db::Database& db, const data::Session& s, const Record& course, const std::vector<AreaRow>& areas,
                  const std::vector<LineRow>& lines);

// The pieces of a course's own save and removal, for a write bracket opened by the screen.
// Refuses (std::runtime_error) a name already used by another course on the same level.
void checkCourseName(db::Database& db, const Record& course);
// The campus-queue row of a course write; none for centres the campuses do not receive.
std::optional<data::QueueEntry> courseQueueEntry(const QString& centre, const QString& tipo, const QString& code,
                                                 const ChangeSet& change = {});
// A new course's areas (the basic area first when missing) and lines, with their queue rows.
void writeNewCourseRows(data::WriteBracket& w, const data::Session& s, const QString& code, const QString& centre,
                        std::vector<AreaRow> areas, const std::vector<LineRow>& lines);
// Before a course row is removed: queue rows for the course, its areas and the given lines,
// then every line and area of the course removed.
void removeCourseRows(data::WriteBracket& w, const QString& code, const QString& centre,
                      const std::vector<AreaRow>& areas, const std::vector<LineRow>& lines);

// Areas and lines of a saved course (`centre` decides the queue).
void insertArea(db::Database& db, const data::Session& s, const QString& curso, const QString& centre, const AreaRow& a);
void updateArea(db::Database& db, const data::Session& s, const QString& curso, const QString& centre,
                const AreaRow& before, const AreaRow& after);
void removeArea(db::Database& db, const data::Session& s, const QString& curso, const QString& centre, const AreaRow& a);
void insertLine(db::Database& db, const data::Session& s, const QString& curso, const QString& centre, const LineRow& l);
void updateLine(db::Database& db, const data::Session& s, const QString& curso, const QString& centre,
                const LineRow& before, const LineRow& after);
void removeLine(db::Database& db, const data::Session& s, const QString& curso, const QString& centre, const LineRow& l);

}  // namespace academic::courses
