#include "mail/MimeMessage.h"

#include <QRegularExpression>
#include <QUuid>

namespace mail {

namespace {

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

vmime::text utf8Text(const QString& s) { return vmime::text(vmime::word(utf8(s), vmime::charsets::UTF_8)); }

// The body as one text whose lines end in CRLF, whatever line ends the lines themselves held
// (a message typed on the screen may bring LF or CR inside a line).
std::string bodyText(const QStringList& lines)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return utf8(lines.join(QStringLiteral("\r\n")).split(lineEnd).join(QStringLiteral("\r\n")));
}

// A Message-ID unique to this message, on the sender's domain: <uuid@domain>.
vmime::messageId newMessageId(const QString& fromAddress)
{
    QString domain = fromAddress.trimmed().section(QLatin1Char('@'), -1).toLower();
    static const QRegularExpression plainDomain(QStringLiteral("^[a-z0-9.-]+$"));
    if (!fromAddress.contains(QLatin1Char('@')) || !plainDomain.match(domain).hasMatch()) domain = QStringLiteral("zepo.invalid");
    return vmime::messageId(utf8(QUuid::createUuid().toString(QUuid::WithoutBraces)), utf8(domain));
}

} // namespace

vmime::shared_ptr<vmime::message> mimeMessage(const Message& m)
{
    if (m.fromAddress.trimmed().isEmpty()) throw Error(QStringLiteral("Informe o endereço do remetente."));
    if (m.to.trimmed().isEmpty()) throw Error(QStringLiteral("Informe o endereço do destinatário."));

    vmime::messageBuilder mb;
    mb.setExpeditor(vmime::mailbox(utf8Text(m.fromName), vmime::emailAddress(utf8(m.fromAddress.trimmed()))));
    mb.getRecipients().appendAddress(vmime::make_shared<vmime::mailbox>(vmime::emailAddress(utf8(m.to.trimmed()))));
    mb.setSubject(utf8Text(m.subject));

    vmime::shared_ptr<vmime::message> msg = mb.construct();
    // Always quoted-printable in text mode: 7-bit on the wire, lines at most 76 characters, each
    // line end a CRLF, accents readable by any mail reader.
    msg->getBody()->setContents(vmime::make_shared<vmime::stringContentHandler>(bodyText(m.body)),
                                vmime::mediaType(vmime::mediaTypes::TEXT, vmime::mediaTypes::TEXT_PLAIN),
                                vmime::charset(vmime::charsets::UTF_8),
                                vmime::encoding(vmime::encodingTypes::QUOTED_PRINTABLE, vmime::encoding::USAGE_TEXT));
    msg->getHeader()->MessageId()->setValue(newMessageId(m.fromAddress));
    msg->getHeader()->appendField(vmime::headerFieldFactory::getInstance()->create("X-Priority", "1"));
    return msg;
}

} // namespace mail
