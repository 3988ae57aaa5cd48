#include "mail/MimeMessage.h"

namespace mail {

namespace {

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

vmime::text utf8Text(const QString& s) { return vmime::text(vmime::word(utf8(s), vmime::charsets::UTF_8)); }

} // namespace

vmime::shared_ptr<vmime::message> mimeMessage(const Message& m)
{
    if (m.fromAddress.trimmed().isEmpty()) throw Error(QStringLiteral("Informe o endereço do remetente."));
    if (m.to.trimmed().isEmpty()) throw Error(QStringLiteral("Informe o endereço do destinatário."));

    vmime::messageBuilder mb;
    mb.setExpeditor(vmime::mailbox(utf8Text(m.fromName), vmime::emailAddress(utf8(m.fromAddress.trimmed()))));
    mb.getRecipients().appendAddress(vmime::make_shared<vmime::mailbox>(vmime::emailAddress(utf8(m.to.trimmed()))));
    mb.setSubject(utf8Text(m.subject));
    mb.getTextPart()->setCharset(vmime::charsets::UTF_8);
    mb.getTextPart()->setText(vmime::make_shared<vmime::stringContentHandler>(utf8(m.body.join(QStringLiteral("\r\n")))));

    vmime::shared_ptr<vmime::message> msg = mb.construct();
    msg->getHeader()->appendField(vmime::headerFieldFactory::getInstance()->create("X-Priority", "1"));
    return msg;
}

} // namespace mail
