#pragma once
// Removal of a student's term-enrolment occurrence.
#include "data/Session.h"
#include "db/Database.h"

namespace data::ops {

// Removes the student's occurrence "CRD" of type "MAT" for the term (year, semester), with a
// change-log row (operation "E", table "Ocorrenc", "MAT - CRD", key "<rga> - <seq>"); for a
// replicated course (centre "54" and above) the removal is also queued for its campus. Runs inside the
// caller's transaction when one is open, else in its own. Returns how many occurrences it removed
// (0 when there is none). Throws db::Error, or the queue's error, and then removes nothing.
int RemoveOcorrenciaMatricula(db::Database& db, const Session& session, const QString& curso, const QString& rga,
                              int sem, int ano);

}  // namespace data::ops
