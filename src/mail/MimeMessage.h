#pragma once
// Internal: the MIME form of a message.

#include "mail/SmtpClient.h"

#include <vmime/vmime.hpp>

namespace mail {

// Builds the MIME message: text/plain in UTF-8, always quoted-printable, lines ending in CRLF;
// subject and sender name as encoded words; a Message-ID <uuid@sender's domain>; "X-Priority: 1".
// Throws Error when sender or recipient is missing.
vmime::shared_ptr<vmime::message> mimeMessage(const Message& message);

} // namespace mail
