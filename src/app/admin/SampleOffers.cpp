#include "app/admin/SampleParts.h"

namespace admin::sample {

QString writeOfferExtras(db::Database&) { return {}; }

}  // namespace admin::sample
