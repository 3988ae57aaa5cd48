/*
 * Separates the four levels of the knowledge-area table, generates the next code of a level under
 * its parents, decides whether a row may be removed and fills the parent drop-downs. Each query
 * starts from the "area" table, narrows it with areaLevelCondition and adds one equality per
 * parent part, bound as a parameter. Codes are read and built as two-digit parts in the order
 * great area, area, area of concentration, line.
 */
#include "academic/reference/KnowledgeAreas.h"

#include "data/ops/Texts.h"
#include "db/Query.h"

#include <stdexcept>

namespace academic {

// The levels are mutually exclusive because each tests the same parts for "00" or not; a line is
// picked by its own part alone, since the parts above it are never "00".
QString areaLevelCondition(AreaLevel level) {
  switch (level) {
    case AreaLevel::Great: return QStringLiteral(" and area_area = '00' and area_sarea = '00'");
    case AreaLevel::Area: return QStringLiteral(" and area_area <> '00' and area_sarea = '00'");
    case AreaLevel::Sub: return QStringLiteral(" and area_area <> '00' and area_sarea <> '00' and area_lpesq = '00'");
    case AreaLevel::Line: return QStringLiteral(" and area_lpesq <> '00'");
  }
  return {};
}

// The level's enum value is both the number of parent parts it needs and the index of its own two
// digits in the code.
QString nextAreaCode(db::Database& db, AreaLevel level, const AreaParents& p) {
  const int depth = int(level);
  const QString parts[] = {p.garea, p.area, p.sarea};
  for (int i = 0; i < depth; ++i)
    if (parts[i].trimmed().isEmpty()) throw std::invalid_argument("knowledge-area parent part missing");

  QString sql = "select max(area_cod) from area where 1 = 1" + areaLevelCondition(level);
  const char* const names[] = {"area_garea", "area_area", "area_sarea"};
  for (int i = 0; i < depth; ++i) sql += QStringLiteral(" and %1 = :p%2").arg(names[i]).arg(i);
  db::Query q(db, sql);
  for (int i = 0; i < depth; ++i) q.bind(QStringLiteral("p%1").arg(i), parts[i].trimmed());
  const db::Value max = q.scalar();

  int next = 1;
  if (!max.isNull() && !max.trimmed().isEmpty())
    next = data::ops::CompletaZeros(9, max.trimmed()).mid(depth * 2, 2).toInt() + 1;
  if (next > 99) throw std::range_error("no free knowledge-area number left");

  // Example: a Sub under "01" and "03" with next 5 builds "010305", pads it on the right to
  // "01030500", and DigitoArea adds the check digit.
  QString code;
  for (int i = 0; i < depth; ++i) code += parts[i].trimmed();
  code += QStringLiteral("%1").arg(next, 2, 10, QChar('0'));
  code = code.leftJustified(8, '0');
  return data::ops::DigitoArea(code);
}

// Only the first six characters of the code are split into the great-area, area and sub
// parameters; a line has no level below it, so it is never refused.
std::optional<QString> areaRemovalRefusal(db::Database& db, AreaLevel level, const QString& code) {
  const QString c = code.trimmed();
  QString below, message;
  switch (level) {
    case AreaLevel::Great:
      below = " and area_area <> '00' and area_garea = :g";
      message = QStringLiteral("Não é possível remover essa Grande Área, pois há Áreas cadastradas!");
      break;
    case AreaLevel::Area:
      below = " and area_sarea <> '00' and area_garea = :g and area_area = :a";
      message = QStringLiteral("Não é possível remover essa Área, pois há Área de Concentração cadastrada!");
      break;
    case AreaLevel::Sub:
      below = " and area_lpesq <> '00' and area_garea = :g and area_area = :a and area_sarea = :s";
      message = QStringLiteral("Não é possível remover essa Área de Concentração, pois há Linha de Pesquisa cadastrada!");
      break;
    case AreaLevel::Line: return std::nullopt;
  }
  db::Query q(db, "select count(*) from area where area_cod <> ''" + below);
  q.bind("g", c.mid(0, 2));
  if (level != AreaLevel::Great) q.bind("a", c.mid(2, 2));
  if (level == AreaLevel::Sub) q.bind("s", c.mid(4, 2));
  if (q.scalar().toInt() > 0) return message;
  return std::nullopt;
}

// The leading empty item lets no parent be chosen. AreaLevel(depth) selects the rows of the
// drop-down's own level, and the column test drops the "00" placeholder.
QStringList parentItems(db::Database& db, int depth, const QStringList& parents) {
  static const char* const columns[] = {"area_garea", "area_area", "area_sarea"};
  QStringList items{QString()};
  for (int d = 0; d < depth; ++d)
    if (parents.value(d).isEmpty()) return items;
  QString sql = QStringLiteral("select %1, area_desc from area where %1 <> '00'").arg(columns[depth]) +
                areaLevelCondition(AreaLevel(depth));
  for (int d = 0; d < depth; ++d) sql += QStringLiteral(" and %1 = :p%2").arg(columns[d]).arg(d);
  db::Query q(db, sql + " order by area_cod");
  for (int d = 0; d < depth; ++d) q.bind(QStringLiteral("p%1").arg(d), parents.value(d));
  for (const db::Row& r : q) items << r[0].trimmed() + " - " + r[1].trimmed();
  return items;
}

}  // namespace academic
