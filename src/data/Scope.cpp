/*
 * Turns the session's course list or level fields into SQL conditions once, in the constructor,
 * and binds their values on request. values and lists read the session again at bind time, and the
 * session is held by reference, so it must outlive the Scope.
 */
#include "data/Scope.h"

#include "db/Query.h"

namespace data {

Scope::Scope(const Session& s, ScopeColumns c) : s_(s) {
  // A course list overrides everything else: no level, centre or department part is added.
  if (!s.cursosUsuario.isEmpty()) {
    list_ = true;
    sql_ = QStringLiteral(" and %1 in (:scope_cursos)").arg(c.course);
    return;
  }
  // With nivelUsuario 3 and nivCursoUsuario "2": " and cur_nivel = :scope_nivel and cur_cent =
  // :scope_centro".
  if (!c.level.isEmpty() && !s.nivCursoUsuario.isEmpty() && s.nivCursoUsuario != "0") {
    level_ = true;
    sql_ += QStringLiteral(" and %1 = :scope_nivel").arg(c.level);
  }
  if (s.nivelUsuario == 3) {
    centre_ = true;
    sql_ += QStringLiteral(" and %1 = :scope_centro").arg(c.centre);
  }
  if (s.nivelUsuario == 4) {
    dept_ = true;
    sql_ += QStringLiteral(" and %1 = :scope_depto").arg(c.department);
  }
}

void Scope::bindTo(db::Query& q) const {
  for (const auto& [name, list] : lists()) q.bindList(name, list);
  for (const auto& [name, value] : values()) q.bind(name, value);
}

std::vector<std::pair<QString, QString>> Scope::values() const {
  std::vector<std::pair<QString, QString>> v;
  if (level_) v.emplace_back(QStringLiteral("scope_nivel"), s_.nivCursoUsuario);
  if (centre_) v.emplace_back(QStringLiteral("scope_centro"), s_.centroUsuario);
  if (dept_) v.emplace_back(QStringLiteral("scope_depto"), s_.deptoUsuario);
  return v;
}

std::vector<std::pair<QString, QStringList>> Scope::lists() const {
  if (!list_) return {};
  return {{QStringLiteral("scope_cursos"), s_.cursosUsuario}};
}

}  // namespace data
