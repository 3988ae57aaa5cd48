#include "app/admin/SampleParts.h"

namespace admin::sample {

QString writeDisciplineExtras(db::Database&) { return {}; }

}  // namespace admin::sample
