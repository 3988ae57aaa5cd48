/*
 * Writes no rows and returns an empty summary.
 */
#include "app/admin/SampleParts.h"

namespace admin::sample {

QString writeStudentExtras(db::Database&) { return {}; }

}  // namespace admin::sample
