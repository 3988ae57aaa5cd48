#pragma once
// What the user is told when the database refuses a save or a removal, per data set: one
// declarative table, looked up by data set, event and the engine's condition.
#include "db/Error.h"

#include <QString>
#include <optional>

namespace data {

// CachedChanges marks texts that apply to saves and removals alike.
enum class DataEvent { Save, Remove, CachedChanges };

struct ErrorReaction {
  enum class Kind { Show, Raise } kind;  // Show: message, then stop; Raise: error with the text
  QString message;
};

inline const QString kNoPermission = QStringLiteral("Usuário não possui Permissão para efetuar esta Operação !");

// The reactions, in order, for an engine error on the data set (the table name, e.g. "DOCENTE").
// Empty when the error has no text of its own there: the operation then stops silently.
// A permission failure adds its notice first; the code rule still follows it.
std::vector<ErrorReaction> reactionsFor(const QString& dataSet, DataEvent event, const db::Error& e);

// For a data set without a text of its own for the condition: a plain statement of what
// happened, so that a failed save or removal is never silent.
QString genericErrorText(DataEvent event, const db::Error& e);

// What the engine's refusal means, in Portuguese, for an error that no data set names; the
// engine's own (English) message is never shown. E.g. "o valor informado é maior do que o campo
// comporta". The Charset and Usage conditions keep their message (it is already the system's).
QString engineConditionText(const db::Error& e);
// "Erro no Banco de Dados: " followed by engineConditionText.
QString unnamedEngineErrorText(const db::Error& e);

// Text for an error that does not come from the engine.
QString nonEngineErrorText(const QString& detail);

}  // namespace data
