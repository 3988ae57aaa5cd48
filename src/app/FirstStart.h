#pragma once
// On the embedded database of a workstation with no account yet, the person starting the client
// sets the administrator's password (there is never a built-in one). A server database without
// accounts is the operator's to prepare: the client says to create one with zepo-admin.
#include "db/Database.h"

class QWidget;

namespace app {
// True when there is an account (now or after the person set one); false when they cancelled,
// or on a server database that has none (after saying what to do).
bool ensureAdministrator(db::Database& db, bool embedded, QWidget* parent);
}
