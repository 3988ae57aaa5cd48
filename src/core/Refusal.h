#pragma once
// A refusal of a rule: the message the clerk reads and the field (its column, upper case) that
// gets the cursor. Every rule and screen refuses with this one type, so a screen shows a rule's
// refusal as its own. A refusal with no message stops the step silently (the clerk already
// answered "Não" to a question).
#include <QString>
#include <stdexcept>
#include <utility>

namespace core {

struct Refusal : std::runtime_error {
  Refusal(const QString& message, QString column = {})
      : std::runtime_error(message.toStdString()), text(message), column(std::move(column)) {}
  QString text;
  QString column;
};

}  // namespace core
