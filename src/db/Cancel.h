#pragma once
// Stopping a statement while it runs: the engine's cancel on one attachment, asked from another
// thread (the screen's "&Cancelar" while a worker's statement runs). The statement fails with the
// engine's "operation cancelled" and the transaction it ran in rolls back as its caller unwinds.
namespace db {

class Database;
class Error;

// Stops the statement running now on this attachment; nothing happens when none runs or the
// attachment is closed. Safe from any thread while the attachment stays open. Never throws.
void cancelStatement(Database& db) noexcept;

// True when the error is the engine's answer to a cancel.
bool isCancelled(const Error& e);

}  // namespace db
