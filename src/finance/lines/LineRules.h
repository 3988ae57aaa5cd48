#pragma once
// Rules of the finance lines of an intake class: forecasts (DESPPREV), actual revenues and
// expenses (REC_DES), professor fees (PROLABORE) and budget elements (ELEMDESP). Lines are
// numbered per intake class; their date decides whether the closing guard lets them change.
#include "core/Refusal.h"
#include "core/Values.h"
#include "data/WriteBracket.h"
#include "db/Database.h"
#include "finance/Money.h"

#include <QMap>

namespace finance {

using core::Values;

// The highest number of the class in that table + 1 (1 for the first line).
int nextLineSeq(db::Database& db, const QString& table, const QString& seqColumn, const QStringList& classColumns,
                const ClassKey& k);

// The first refusal of a forecast line's fields ("A Especificação deve ser Informada.", ...).
QString forecastRefusal(const Values& v);
// An actual line needs every field of the screen: the first empty one is named after
// "Todos os campos devem ser preenchidos!" and is where the cursor goes.
std::optional<Refusal> actualRefusal(const Values& v);
// The first refusal of a professor fee's fields ("Informe o CPF do professor!", ...).
QString feeRefusal(const Values& v);

// A fee's professor (PROL_CPF) and discipline (PROL_DISC) must exist: the first that does not,
// "Docente não cadastrado!" or "Disciplina não cadastrada!" with its column.
std::optional<Refusal> feeReferenceRefusal(db::Database& db, const Values& v);

// A forecast line's change: the log text ("Data de " old " para " new ". " per changed value)
// and the queued columns with their types and new values.
struct LineChange {
  QString text;
  QStringList columns;
  QString types;
  QStringList values;
};
LineChange forecastChange(const Values& before, const Values& after);
// A professor fee's change text: "Alterações de:" and " Disciplina de " old " para " new ";"...
QString feeChange(const Values& before, const Values& after);
// A budget element's change text: "Descrição: " old " para: " new ";" and "Tipo: " ...
QString elementChange(const Values& before, const Values& after);

// The campus-queue entry of a forecast line ("1" new, "2" change with its columns, "3" removal),
// or none when the course's centre (first two characters) is below "54". A ";" inside a queued
// value is sent as ",".
std::optional<data::QueueEntry> forecastQueue(QChar op, const Values& row, const LineChange& change);

// The log key of a forecast or actual line: course ";" intake year ";" intake semester ";" seq.
QString lineLogKey(const QString& curso, int ano, int sem, int seq);
// The log key of a professor fee: course " - " year " - " semester " - " seq.
QString feeLogKey(const QString& curso, int ano, int sem, int seq);

// An element code as typed: trimmed and left-padded with "0" to 6 characters.
QString elementCode(const QString& typed);

}  // namespace finance
