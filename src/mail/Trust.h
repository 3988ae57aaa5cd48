#pragma once
// Internal: which server certificates the client trusts when the connection switches to TLS.

#include <QString>
#include <vmime/vmime.hpp>

namespace mail {

// A verifier trusting the certificate authorities of a PEM file (empty: the system's bundle).
// Reading the file happens once per file.
vmime::shared_ptr<vmime::security::cert::certificateVerifier> certificateVerifier(const QString& pemFile);

} // namespace mail
