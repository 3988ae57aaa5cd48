#include "app/admin/SampleParts.h"

namespace admin::sample {

QString writeFinanceExtras(db::Database&) { return {}; }

}  // namespace admin::sample
