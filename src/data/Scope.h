#pragma once
// The session's scope as SQL: the course list, else the course level and the user's centre
// (level 3) or department (level 4). Values are always bound, never pasted. Browses, batch grids
// and report screens compose their queries with it; a report's rows are the courses' scope
// (cur_cod / cur_nivel / cur_cent / cur_depto) unless it names columns of its own.
//
//   db::Query q(db, "select * from curso where 1 = 1" + scope.sql());
//   scope.bindTo(q);
#include "data/Session.h"

#include <QString>
#include <utility>
#include <vector>

namespace db {
class Query;
}

namespace data {

struct ScopeColumns {
  QString course = "cur_cod";
  QString level = "cur_nivel";   // empty: no course-level part (student lookups)
  QString centre = "cur_cent";
  QString department = "cur_depto";
};

class Scope {
public:
  Scope(const Session& session, ScopeColumns columns = {});
  // Courses: cur_cod / cur_nivel / cur_cent / cur_depto.
  static Scope courses(const Session& s) { return Scope(s); }
  // Students: the course list on acd_curso, else the student's own centre and department.
  static Scope students(const Session& s) { return Scope(s, {"acd_curso", "", "acd_cent", "acd_depto"}); }

  // The conditions to append (each starts with " and "); empty when the session sees everything.
  QString sql() const { return sql_; }
  void bindTo(db::Query& q) const;
  // The values bindTo binds, by parameter name: one text each, and the course list (one name,
  // "scope_cursos", bound as a list) for statements run elsewhere or shown to a test.
  std::vector<std::pair<QString, QString>> values() const;
  std::vector<std::pair<QString, QStringList>> lists() const;

private:
  const Session& s_;
  QString sql_;
  bool list_ = false, level_ = false, centre_ = false, dept_ = false;
};

}  // namespace data
