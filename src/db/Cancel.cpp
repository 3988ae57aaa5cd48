/*
 * Asks the engine to raise a cancel on one attachment's running statement, and recognises the
 * error that cancel produces.
 */
#include "db/Cancel.h"

#include "db/Database.h"
#include "db/Engine.h"

#include <algorithm>
#include <iberror.h>

namespace db {

void cancelStatement(Database& db) noexcept {
  Firebird::IAttachment* att = db.handle();
  if (!att) return;
  try {
    engine::run([&](engine::Status& st) {
      att->cancelOperation(&st, fb_cancel_raise);
      return 0;
    });
  } catch (...) {
    // nothing was running on the attachment
  }
}

bool isCancelled(const Error& e) {
  const auto& codes = e.engineCodes();
  // Searches every engine code of the error, not only the first.
  return std::find(codes.begin(), codes.end(), long(isc_cancelled)) != codes.end();
}

}  // namespace db
