#pragma once
// Small pieces the reference screens share.
#include "academic/reference/ReferenceRules.h"
#include "data/WriteBracket.h"
#include "ui/MaintenanceScreen.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace academic {

// Stops a save or removal with the message (shown by the screen), when there is one.
inline void refuseIf(const std::optional<QString>& message) {
  if (message) throw ui::Refusal(*message);
}

// Stops a save with the refusal's message; the screen shows it and puts the cursor in the field
// it is about.
inline void refuseAt(const std::optional<Refusal>& refusal) {
  if (refusal) throw *refusal;
}
inline void refuseAt(const ui::MaintenanceScreen&, const std::optional<Refusal>& refusal) { refuseAt(refusal); }

// A reference row's campus-queue entry: every installation receives it, with no centre.
inline data::QueueEntry everyCampusEntry(const QString& tipo, const QString& table, const QString& keyColumn,
                                         const QString& keyValue) {
  return {tipo, 1, QString(""), table, {keyColumn}, "S", {keyValue}, {}, {}, {}};
}

}  // namespace academic
