#pragma once
// The rules of a curriculum version (EST_CURSO), without widgets: what a new version starts
// with, what a save requires, how an insert is stored, the change text, the log and queue keys,
// who may edit, and version ordering.
#include "core/Refusal.h"
#include "academic/structure/StoreHelpers.h"
#include "data/Session.h"
#include "data/WriteBracket.h"

#include <optional>
#include <vector>

namespace academic::structure {

// A refusal: the message and the column whose field gets the cursor.
using core::Refusal;

// Hidden and preset columns of a new version; a department user's department is preset.
Values newVersionDefaults(const data::Session& session);
// The save checks, in order; the first failure or nothing.
std::optional<Refusal> checkVersion(const Values& v);
// An insert is stored with start semester 1 and end = start (year, semester 1).
void normaliseNewVersion(Values& v);
// "AnoFim: 2019 para 2020. " ... for each changed column, in the fixed order.
QString versionChangeText(const Values& before, const Values& after);
// Columns a change writes (the editable and remembered ones; the key and ECR_PINGIFES stay).
QStringList editableColumns();
// Change-log key: course " - " year " - " semester.
QString versionLogKey(const Values& v);
// Queue entry of type "1", "2" or "3" for the version, or nothing when its centre is below "54".
std::optional<data::QueueEntry> versionQueueEntry(const QString& tipo, const Values& v);

// Editing a version whose students already got a diploma: refused for levels above 1.
inline const QString kEditFrozen =
    QStringLiteral("Não é possível alterar, pois já foi gerado diploma/certificado para alunos com essa estrutura!");
inline const QString kRemoveWithStudents =
    QStringLiteral("Não é possível remover, pois existem alunos nessa estrutura!");
// The refusal text, or empty when the user may edit.
QString editRefusal(int nivelUsuario, bool diplomaGenerated);
// Whether RUVA hours and the course situation are read-only while editing.
inline bool frozenFieldsReadOnly(bool diplomaGenerated) { return diplomaGenerated; }

// Version order: by start year, then start semester. Negative, zero, positive.
int compareVersions(int anoA, int semA, int anoB, int semB);
// The latest of the (year, semester) pairs; nothing when the list is empty.
std::optional<std::pair<int, int>> latestVersion(const std::vector<std::pair<int, int>>& versions);

}  // namespace academic::structure
