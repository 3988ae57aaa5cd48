#include "app/admin/Sample.h"

#include <stdexcept>

namespace admin {

QString buildSample(db::Database&, double, const std::function<void(const QString&)>&) {
  throw std::runtime_error("A instituição de exemplo ainda não está disponível.");
}

}  // namespace admin
