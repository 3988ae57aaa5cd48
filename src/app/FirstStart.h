#pragma once
// On a database with no account yet, the person starting the client sets the administrator's
// password (there is never a built-in one).
#include "db/Database.h"

class QWidget;

namespace app {
// True when there is an account (now or after the person set one); false when they cancelled.
bool ensureAdministrator(db::Database& db, QWidget* parent);
}
