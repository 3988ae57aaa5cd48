#include "app/admin/SampleParts.h"

#include "db/Query.h"

namespace admin::sample {

// Each of the first three courses gets one extinct discipline that no structure holds, so the
// discipline browse shows an inactive row and the transfer screen can be seen leaving it out.
QString writeDisciplineExtras(db::Database& db) {
  db::Query courses(db, "select first 3 cur_cod, cur_depto from curso order by cur_cod");
  std::vector<std::pair<QString, QString>> list;
  for (const db::Row& r : courses) list.emplace_back(r[0].trimmed(), r[1].trimmed());
  db::Query top(db, "select max(disc_cod) from disciplina where disc_curso = :c");
  db::Query add(db,
                "insert into disciplina (disc_cod, disc_ativo, disc_centro, disc_depto, disc_ch, disc_curso, "
                "disc_nome, disc_internet, disc_chteorica, disc_chpratica) "
                "values (:cod, 'I', :cent, :dep, 30, :c, :nome, 'N', 30, 0)");
  int added = 0;
  for (const auto& [curso, depto] : list) {
    top.bind("c", curso);
    const int seq = top.scalar().trimmed().mid(8, 3).toInt() + 1;
    if (seq > 999) continue;
    add.bind("cod", curso + QString::number(seq).rightJustified(3, '0'))
        .bind("cent", depto.isEmpty() ? db::Value() : db::Value(depto.left(2)))
        .bind("dep", depto.isEmpty() ? db::Value() : db::Value(depto))
        .bind("c", curso)
        .bind("nome", QStringLiteral("TÓPICOS ESPECIAIS DO CURRÍCULO ANTERIOR"))
        .exec();
    ++added;
  }
  return QStringLiteral("Disciplinas extintas: %1").arg(added);
}

}  // namespace admin::sample
