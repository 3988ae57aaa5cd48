#pragma once
// Internal: the MIME form of a message.

#include "mail/SmtpClient.h"

#include <vmime/vmime.hpp>

namespace mail {

// Builds the MIME message: text/plain in UTF-8 (quoted-printable when needed), subject and sender
// name as encoded words, "X-Priority: 1". Throws Error when sender or recipient is missing.
vmime::shared_ptr<vmime::message> mimeMessage(const Message& message);

} // namespace mail
