#pragma once
// Applications registered by the office in the web database's CANDIDATO table: numbering, the
// values of a new application, the document codes and the checks before saving. Headless.
#include "core/Refusal.h"
#include "core/Values.h"
#include "db/Database.h"
#include "db/Value.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <optional>

namespace students::applications {

using core::Refusal;
using core::Values;

struct IntakeClass {
  QString curso;
  int ano = 0;
  int semestre = 0;
};

// The next application number of the intake class: the highest one's first 13 characters and
// its last 3 digits + 1, zero-filled; year + semester + course + "001" for the first.
QString nextApplicationNumber(db::Database& web, const IntakeClass& t);
// The application numbers of the intake class, in order (the navigator's).
QStringList applicationNumbers(db::Database& web, const IntakeClass& t);
// The states ("UF") and the countries ("code - name") as the drop-downs offer them: nothing
// chosen, then by code.
QStringList stateOptions(db::Database& main);
QStringList countryOptions(db::Database& main);
// The number that follows a given highest one (empty: the first of the class).
QString numberAfter(const QString& highest, const IntakeClass& t);

// The values of a new application of the class registered on the session's date (the number is
// taken when it is saved).
Values newApplication(const IntakeClass& t, const QDate& sessionDate);

// An application made on the web site: it can be read here but neither changed nor removed.
bool madeOnWeb(const Values& v);
inline const QString kEditWebRefused =
    QStringLiteral("Não é possível alterar esse candidato, pois a inscrição foi feita via web!");
inline const QString kRemoveWebRefused =
    QStringLiteral("Não é possível remover esse candidato, pois a inscrição foi feita via web!");

// The checks of a save in their order: name and CPF always, the rest only for a new application.
std::optional<Refusal> checkApplication(const Values& v, bool inserting);

// A document field left by the clerk: the organ ("0000" = none) or the species ("000" = none).
enum class DocumentKind { Organ, Species };
struct DocumentCode {
  QString code;
  QString name;  // empty when none
};
// Empty or unknown codes become the "none" code with no name; a known one keeps its name.
DocumentCode documentCode(db::Database& main, DocumentKind kind, const QString& typed);

// The log line could not be written after the application was saved in the web database.
inline const QString kSavedWithoutLog = QStringLiteral(
    "A inscrição foi gravada, mas o registro da operação (log) não pôde ser gravado no banco de dados "
    "principal.");
inline const QString kRemovedWithoutLog = QStringLiteral(
    "A inscrição foi excluída, mas o registro da operação (log) não pôde ser gravado no banco de dados "
    "principal.");

}  // namespace students::applications
