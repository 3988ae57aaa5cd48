#include "shell/HistoryRepair.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace shell {

// Rows are found and changed by their primary key inside one transaction: all of them are
// repaired, or (on any failure) none.
int repairHistoryAreas(db::Database& db) {
  db::Transaction tx(db);
  db::Query rows(db,
                 "select hst_rga, hst_disc, hst_ano, hst_sem, hst_curso, hst_areac, est_areac "
                 "from hist, est_disc where hst_curso = est_curso and hst_disc = est_disc "
                 "and hst_areac <> est_areac");
  std::vector<db::Row> found;
  for (const db::Row& r : rows) found.push_back(r);
  db::Query match(db,
                  "select count(*) from est_disc where est_disc = :disc and est_curso = :curso "
                  "and est_areac = :area");
  // The old area in the condition: a row already repaired through another structure row is left.
  db::Query fix(db,
                "update hist set hst_areac = :area where hst_rga = :rga and hst_disc = :disc "
                "and hst_ano = :ano and hst_sem = :sem and hst_areac = :antiga");
  int changed = 0;
  for (const db::Row& r : found) {
    match.bind("disc", r["HST_DISC"]).bind("curso", r["HST_CURSO"]).bind("area", r["HST_AREAC"]);
    if (match.scalar().toInt() > 0) continue;
    fix.bind("area", r["EST_AREAC"])
        .bind("rga", r["HST_RGA"])
        .bind("disc", r["HST_DISC"])
        .bind("ano", r["HST_ANO"])
        .bind("sem", r["HST_SEM"])
        .bind("antiga", r["HST_AREAC"]);
    changed += fix.exec();
  }
  tx.commit();
  return changed;
}

}  // namespace shell
