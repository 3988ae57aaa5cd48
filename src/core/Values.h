#pragma once
// The one record type of screens and rules: upper-case column -> value.
#include "db/Value.h"

#include <QMap>
#include <QString>

namespace core {

using Values = QMap<QString, db::Value>;

}  // namespace core
