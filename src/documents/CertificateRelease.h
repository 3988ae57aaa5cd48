#pragma once
// The finance release of certificates: an intake class's certificates print only while finance has
// released them (TUR_BLOQUEIO "N"); a new class starts blocked. Headless; refusals are ui::Refusal.
#include "data/Session.h"
#include "db/Database.h"

#include <QString>

namespace documents {

// Blocks ("S") or releases ("N") the class's certificates, with the change log; refused with
// "Certificado já está Bloqueado!" / "Certificado já está DesBloqueado!" when it already is.
void setCertificatesBlocked(db::Database& db, const data::Session& session, const QString& course, int year,
                            int semester, bool blocked);
// Whether the class's certificates may print (released by finance).
bool certificatesReleased(db::Database& db, const QString& course, int year, int semester);

void registerReleaseScreen();
// The small screen on which an administrator (level 0 or 1) cancels an issued code with a reason.
void registerCancelScreen();

}  // namespace documents
