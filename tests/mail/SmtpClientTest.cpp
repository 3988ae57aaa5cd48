// The SMTP transport against a real SMTP server on 127.0.0.1.

#include "SmtpServer.h"
#include "mail/SmtpClient.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

class SmtpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (server.port() == 0) GTEST_SKIP() << server.error().toStdString();
    }
    mail::Settings settings() const
    {
        return {.host = QStringLiteral("127.0.0.1"), .port = server.port(), .user = QString::fromUtf8(SmtpServer::kUser), .trustedCertificates = {}};
    }
    static mail::Message message(const QString& to)
    {
        return {.fromName = QStringLiteral("Secretaria de Pós-Graduação"),
                .fromAddress = QStringLiteral("secretaria@posgrad.example.org"),
                .subject = QStringLiteral("Confirmação de matrícula!!!"),
                .body = {QStringLiteral("Olá João Conceição, sua MATRÍCULA  FOI ACEITA COM SUCESSO."),
                         QStringLiteral("Seu RGA é: 2019.1.06200001.001"), QStringLiteral("Atenção: ação única — ç ã õ é")},
                .to = to};
    }
    SmtpServer server;
};

// The send loop of the office: three addresses, the second refused; the caller catches the refusal
// and goes on; the other two arrive with accents intact in subject, sender name and body.
TEST_F(SmtpClientTest, RefusedRecipientDoesNotStopTheOthers)
{
    mail::SmtpClient smtp(settings());
    ASSERT_FALSE(smtp.isConnected());
    smtp.connect(QString::fromUtf8(SmtpServer::kPassword));
    ASSERT_TRUE(smtp.isConnected());

    const QStringList to{QStringLiteral("ana@alunos.example.org"), QStringLiteral("recusado@alunos.example.org"),
                         QStringLiteral("jose@alunos.example.org")};
    QStringList failed;
    for (const QString& address : to) {
        try {
            smtp.send(message(address));
        } catch (const mail::RecipientRefused& e) {
            failed << e.address();
            EXPECT_TRUE(e.text().contains(QStringLiteral("recusou o destinatário"))) << e.what();
        }
    }
    EXPECT_EQ(failed, QStringList{to[1]});
    EXPECT_TRUE(smtp.isConnected());
    smtp.disconnect();
    EXPECT_FALSE(smtp.isConnected());

    const QList<QJsonObject> got = server.messages();
    ASSERT_EQ(got.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject m = got[i];
        const mail::Message sent = message(i == 0 ? to[0] : to[2]);
        EXPECT_EQ(m["rcpt_tos"].toArray().size(), 1);
        EXPECT_EQ(m["rcpt_tos"][0].toString(), sent.to);
        EXPECT_EQ(m["login"].toString(), QString::fromUtf8(SmtpServer::kUser));
        EXPECT_EQ(m["mail_from"].toString(), sent.fromAddress);
        EXPECT_EQ(m["subject"].toString(), sent.subject);
        EXPECT_TRUE(m["raw_subject"].toString().contains(QStringLiteral("=?"))) << "subject not an encoded word: " << m["raw"].toString().toStdString();
        EXPECT_EQ(m["from"].toString(), QStringLiteral("Secretaria de Pós-Graduação <secretaria@posgrad.example.org>"));
        EXPECT_EQ(m["content_type"].toString(), QStringLiteral("text/plain"));
        EXPECT_EQ(m["charset"].toString().toLower(), QStringLiteral("utf-8"));
        EXPECT_EQ(m["x_priority"].toString(), QStringLiteral("1"));
        const QStringList lines = m["body"].toString().split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 3) << m["body"].toString().toStdString();
        for (int l = 0; l < 3; ++l) EXPECT_EQ(lines[l].trimmed(), sent.body[l].trimmed());
        // Nothing but 7-bit ASCII on the wire: accents travel encoded.
        for (QChar c : m["raw"].toString()) ASSERT_LT(c.unicode(), 128);
    }
}

TEST_F(SmtpClientTest, WrongPasswordIsAnAuthenticationError)
{
    mail::SmtpClient smtp(settings());
    EXPECT_THROW(smtp.connect(QStringLiteral("errada")), mail::AuthenticationError);
    EXPECT_FALSE(smtp.isConnected());
    EXPECT_THROW(smtp.send(message(QStringLiteral("ana@alunos.example.org"))), mail::Error);
}

TEST_F(SmtpClientTest, DroppedConnectionIsAnErrorAndLeavesTheClientDisconnected)
{
    mail::SmtpClient smtp(settings());
    smtp.connect(QString::fromUtf8(SmtpServer::kPassword));
    server.kill();
    EXPECT_THROW(smtp.send(message(QStringLiteral("ana@alunos.example.org"))), mail::ConnectionLost);
    EXPECT_FALSE(smtp.isConnected());
    // Reconnecting to a server that is gone is a connection error, not a crash or a hang.
    EXPECT_THROW(smtp.connect(QString::fromUtf8(SmtpServer::kPassword)), mail::ConnectionError);
}

TEST_F(SmtpClientTest, MessageWithoutRecipientIsRefusedBeforeSending)
{
    mail::SmtpClient smtp(settings());
    smtp.connect(QString::fromUtf8(SmtpServer::kPassword));
    EXPECT_THROW(smtp.send(message(QString())), mail::Error);
    EXPECT_TRUE(smtp.isConnected());
    EXPECT_TRUE(server.messages().isEmpty());
}

} // namespace
