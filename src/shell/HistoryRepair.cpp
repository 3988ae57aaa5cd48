#include "shell/HistoryRepair.h"

#include "db/Query.h"

namespace shell {

int repairHistoryAreas(db::Database& db) {
  db::Query rows(db,
                 "select hist.rdb$db_key as chave, hst_curso, hst_disc, hst_areac, est_areac "
                 "from hist, est_disc where hst_curso = est_curso and hst_disc = est_disc "
                 "and hst_areac <> est_areac");
  std::vector<db::Row> found;
  for (const db::Row& r : rows) found.push_back(r);
  db::Query match(db,
                  "select count(*) from est_disc where est_disc = :disc and est_curso = :curso "
                  "and est_areac = :area");
  db::Query fix(db, "update hist set hst_areac = :area where rdb$db_key = :chave");
  int changed = 0;
  for (const db::Row& r : found) {
    match.bind("disc", r["HST_DISC"]).bind("curso", r["HST_CURSO"]).bind("area", r["HST_AREAC"]);
    if (match.scalar().toInt() > 0) continue;
    fix.bind("area", r["EST_AREAC"]).bind("chave", r["CHAVE"]);
    changed += fix.exec();
  }
  return changed;
}

}  // namespace shell
