#pragma once
// Internal: the Firebird master interface, status handling and text conversion.
// Only files of db/ include this.
#include "db/Error.h"

#include <firebird/Interface.h>

namespace db::engine {

Firebird::IMaster* master();
Firebird::IUtil* util();

// A status wrapper that throws Firebird::FbException; run() converts it to db::Error.
using Status = Firebird::ThrowStatusWrapper;

// Turns the engine's status vector into a db::Error with the system's words where known.
Error toError(const Firebird::IStatus* status, const QString& sql = {});

// Runs f(status); an engine failure becomes db::Error.
template <class F>
auto run(F&& f, const QString& sql = {}) {
  struct Owned {
    Firebird::IStatus* s = master()->getStatus();
    ~Owned() { s->dispose(); }
  } owned;
  Status status(owned.s);
  try {
    return f(status);
  } catch (const Firebird::FbException& e) {
    throw toError(e.getStatus(), sql);
  }
}

// ISO 8859-1 bytes of a text; throws db::Error (Charset) when a character does not fit.
QByteArray toLatin1(const QString& s);

}  // namespace db::engine
