#pragma once
// The daily refresh of professors, posts and bonds from the institution's HR database.
#include "data/Session.h"
#include "db/Database.h"

namespace data::ops {

// Once per session date (CONTROLE.CNT_DTDOCENTE differs from the session's date): copies the HR
// professors in situation "01" or "03" into DOCENTE (new CPFs are added with DOC_IES "RUVA";
// known ones get their SIAPE number, posts, department and bond refreshed), then refreshes
// LOTACAO and VINCULO, each of the three in a transaction of its own, and finally records the
// session date. Returns false when today's import had already run.
// Throws db::Error: the step that failed is rolled back, the steps before it stay, and the date
// is not recorded, so the next call runs again.
bool ImportaDocentesRH(db::Database& main, db::Database& hr, const Session& session);

}  // namespace data::ops
