/*
 * Maps engine status codes to the conditions the screens handle and gives each condition its
 * historic number. Also builds the errors for rows another user changed or removed, which carry a
 * condition but no engine code.
 */
#include "db/Error.h"

#include <ibase.h>
#include <iberror.h>

namespace db {

// Conditions without a historic number, among them Connection, Charset, Usage and Other, fall
// through to 0.
int legacyCode(Condition c) {
  switch (c) {
    case Condition::DuplicateKey: return 9729;
    case Condition::RequiredColumn: return 9732;
    case Condition::ForeignKey: return 9733;
    case Condition::Locked: return 10255;
    case Condition::Changed: return 10259;
    case Condition::Removed: return 10260;
    case Condition::NoRights: return 10504;
    case Condition::MissingReference: return 13059;
    default: return 0;
  }
}

// The message also goes to std::runtime_error, so what() returns it as the UTF-8 bytes from
// QString::toStdString.
Error::Error(Condition condition, const QString& message, std::vector<long> engineCodes, QString sql)
    : std::runtime_error(message.toStdString()),
      condition_(condition),
      message_(message),
      codes_(std::move(engineCodes)),
      sql_(std::move(sql)) {}

bool Error::mentions(const QString& text) const {
  return message_.contains(text, Qt::CaseInsensitive);
}

Error rowRemovedByAnother() {
  return Error(Condition::Removed, QStringLiteral("O registro foi excluído por outro usuário."));
}

Error rowChangedByAnother() {
  return Error(Condition::Changed, QStringLiteral("O registro foi alterado por outro usuário."));
}

bool changedOrRemovedByAnother(const Error& e) {
  return e.condition() == Condition::Changed || e.condition() == Condition::Removed;
}

// Rethrows in order to inspect the stored exception; anything that is not a db::Error counts as
// false.
bool changedOrRemovedByAnother(const std::exception_ptr& ep) {
  try {
    std::rethrow_exception(ep);
  } catch (const Error& e) {
    return changedOrRemovedByAnother(e);
  } catch (...) {
  }
  return false;
}

Condition conditionForCodes(const std::vector<long>& codes) {
  // The secondary codes of a foreign-key violation tell which side failed, so look at all of them.
  bool fk = false;
  // The foreign-key codes are checked over the whole list first, so a specific side wins over a
  // plain isc_foreign_key wherever it sits: [isc_foreign_key, isc_foreign_key_target_doesnt_exist]
  // gives MissingReference.
  for (long c : codes) {
    switch (c) {
      case isc_foreign_key_target_doesnt_exist: return Condition::MissingReference;
      case isc_foreign_key_references_present: return Condition::ForeignKey;
      case isc_foreign_key: fk = true; break;
      default: break;
    }
  }
  if (fk) return Condition::ForeignKey;
  // Otherwise the first code, outermost first, that maps to a condition decides; a list with none
  // of these codes gives Other.
  for (long c : codes) {
    switch (c) {
      case isc_unique_key_violation:
      case isc_no_dup: return Condition::DuplicateKey;
      case isc_not_valid: return Condition::RequiredColumn;
      case isc_update_conflict: return Condition::Changed;
      case isc_deadlock:
      case isc_lock_conflict:
      case isc_concurrent_transaction: return Condition::Locked;
      case isc_no_priv: return Condition::NoRights;
      case isc_network_error:
      case isc_io_error:
      case isc_net_connect_err:
      case isc_login:
      case isc_bad_db_format:
      case isc_unavailable: return Condition::Connection;
      default: break;
    }
  }
  return Condition::Other;
}

}  // namespace db
