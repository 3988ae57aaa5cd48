// The SMTP transport against a real SMTP server on 127.0.0.1 (STARTTLS with a certificate made at
// start, unless a test says otherwise); what arrived is read by Python's own mail parser.

#include "SmtpServer.h"
#include "mail/SmtpClient.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Fixture for the client tests: each test gets a fresh server with the default STARTTLS mode.
// SetUp skips rather than fails when that server could not start.
class SmtpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A port of 0 is how SmtpServer reports a failed start, and error() holds the reason.
        // GTEST_SKIP in SetUp keeps the test body from running.
        if (server.port() == 0) GTEST_SKIP() << server.error().toStdString();
    }
    mail::Settings settings() const
    {
        return settingsFor(server);
    }
    // Points the client at server s on loopback. trustedCertificates is the path of the PEM the
    // server made at start, so the client can verify a certificate no public authority signed; tls
    // defaults to WhenOffered.
    static mail::Settings settingsFor(const SmtpServer& s, mail::Settings::Tls tls = mail::Settings::Tls::WhenOffered)
    {
        return {.host = QStringLiteral("127.0.0.1"), .port = s.port(), .user = QString::fromUtf8(SmtpServer::kUser),
                .tls = tls, .trustedCertificates = s.certificate()};
    }
    // One builder for every send, with only the recipient varying. It has an accented sender name
    // and subject, a body line that carries LF, CRLF and a lone CR inside it, and kLongLine, which
    // has to be wrapped on the wire.
    static mail::Message message(const QString& to)
    {
        return {.fromName = QStringLiteral("Secretaria de Pós-Graduação"),
                .fromAddress = QStringLiteral("secretaria@posgrad.example.org"),
                .subject = QStringLiteral("Confirmação de matrícula!!!"),
                .body = {QStringLiteral("Olá João Conceição, sua MATRÍCULA  FOI ACEITA COM SUCESSO."),
                         QStringLiteral("Seu RGA é: 2019.1.06200001.001"), QStringLiteral("Atenção: ação única — ç ã õ é"),
                         // typed on the screen: line ends of its own inside one line
                         QStringLiteral("Mensagem digitada\nem duas linhas\r\ne uma terceira\rsem LF"),
                         kLongLine},
                .to = to};
    }
    // Built before each test and destroyed after it; the destructor kills the Python process.
    SmtpServer server;
    // An ASCII prefix holding =, ? and _, which quoted-printable and encoded words treat
    // specially, then 120 copies of ç. Each ç takes several encoded bytes, so the line cannot fit
    // in one 78-column wire line unless the client wraps it.
    static inline const QString kLongLine =
        QStringLiteral("Uma linha longa, acentuada e com sinais = ? _ que passa de setenta e seis caracteres: ") +
        QString(120, QChar(0x00E7));
};

// The body as the message's lines, with line ends as a mail reader gives them.
QString expectedBody(const mail::Message& m)
{
    QString b = m.body.join(QLatin1Char('\n'));
    // CRLF is folded before lone CR: folding CR first would turn each CRLF into two line ends. For
    // example, "a\r\nb\rc" becomes "a\nb\nc".
    b.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return b;
}

// The send loop of the office: three addresses, the second refused; the caller catches the refusal
// and goes on; the other two arrive with accents intact in subject, sender name and body.
TEST_F(SmtpClientTest, RefusedRecipientDoesNotStopTheOthers)
{
    // A new client stays disconnected until connect() logs in.
    mail::SmtpClient smtp(settings());
    ASSERT_FALSE(smtp.isConnected());
    smtp.connect(QString::fromUtf8(SmtpServer::kPassword));
    ASSERT_TRUE(smtp.isConnected());

    // The server was started with kRefusedWord as its refuse argument, and only to[1] contains
    // that word.
    const QStringList to{QStringLiteral("ana@alunos.example.org"), QStringLiteral("recusado@alunos.example.org"),
                         QStringLiteral("jose@alunos.example.org")};
    QStringList failed;
    // A RecipientRefused is caught per address, so the loop goes on to the next one with the same
    // connection.
    for (const QString& address : to) {
        try {
            smtp.send(message(address));
        } catch (const mail::RecipientRefused& e) {
            failed << e.address();
            // The Portuguese text is checked through text(); what() only feeds the failure output.
            EXPECT_TRUE(e.text().contains(QStringLiteral("recusou o destinatário"))) << e.what();
        }
    }
    // Only to[1] may fail. If the refusal broke the session, to[2] would fail as well.
    EXPECT_EQ(failed, QStringList{to[1]});
    // Three sends, one login: the client keeps one authenticated session. Each log line ends with
    // the TLS state at login time, so " tls=True" means the password went only after STARTTLS.
    ASSERT_EQ(server.loginAttempts().size(), 1);
    EXPECT_TRUE(server.loginAttempts()[0].endsWith(QStringLiteral(" tls=True"))) << server.loginAttempts()[0].toStdString();
    // A refused recipient leaves the session usable.
    EXPECT_TRUE(smtp.isConnected());
    smtp.disconnect();
    EXPECT_FALSE(smtp.isConnected());

    // Files come back in name order, so got[0] should be ana's message and got[1] jose's.
    const QList<QJsonObject> got = server.messages();
    ASSERT_EQ(got.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject m = got[i];
        // i == 1 maps to to[2] because the refused to[1] left no message.
        const mail::Message sent = message(i == 0 ? to[0] : to[2]);
        if (i == 1) {
            // Each sent message must get its own Message-ID.
            EXPECT_NE(m["message_id"].toString(), got[0]["message_id"].toString());
        }
        EXPECT_EQ(m["rcpt_tos"].toArray().size(), 1);
        EXPECT_EQ(m["rcpt_tos"][0].toString(), sent.to);
        EXPECT_EQ(m["login"].toString(), QString::fromUtf8(SmtpServer::kUser));
        EXPECT_EQ(m["mail_from"].toString(), sent.fromAddress);
        EXPECT_EQ(m["subject"].toString(), sent.subject);
        // raw_subject is the header as it went over the wire; "=?" opens an encoded word. The
        // decoded form was compared just above.
        EXPECT_TRUE(m["raw_subject"].toString().contains(QStringLiteral("=?"))) << "subject not an encoded word: " << m["raw"].toString().toStdString();
        EXPECT_EQ(m["from"].toString(), QStringLiteral("Secretaria de Pós-Graduação <secretaria@posgrad.example.org>"));
        EXPECT_EQ(m["content_type"].toString(), QStringLiteral("text/plain"));
        EXPECT_EQ(m["charset"].toString().toLower(), QStringLiteral("utf-8"));
        EXPECT_EQ(m["x_priority"].toString(), QStringLiteral("1"));
        QString body = m["body"].toString();
        // The parsed body may use CRLF and end with line breaks, neither of which is part of the
        // message, so both are normalised before comparing.
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        while (body.endsWith(QLatin1Char('\n'))) body.chop(1);
        EXPECT_EQ(body.toStdString(), expectedBody(sent).toStdString());
        EXPECT_EQ(m["transfer_encoding"].toString(), QStringLiteral("quoted-printable"));
        // bare_lf is set when the raw message holds an LF without a CR before it.
        EXPECT_FALSE(m["bare_lf"].toBool()) << m["raw"].toString().toStdString();
        EXPECT_TRUE(m["tls"].toBool());
        // Static, so it is compiled once for both loop passes. The id must be <something@domain>,
        // where the domain is the sender's own.
        static const QRegularExpression messageId(QStringLiteral(R"(^<[^@\s<>]+@posgrad\.example\.org>$)"));
        EXPECT_TRUE(messageId.match(m["message_id"].toString()).hasMatch()) << m["message_id"].toString().toStdString();
        EXPECT_FALSE(m["date"].toString().isEmpty());
        // Nothing but 7-bit ASCII on the wire, in lines a mail server takes: accents travel encoded.
        for (QChar c : m["raw"].toString()) ASSERT_LT(c.unicode(), 128);
        // 78 columns is the limit a mail server accepts; kLongLine checks that wrapping happened.
        for (const QString& line : m["raw"].toString().split(QStringLiteral("\r\n"))) EXPECT_LE(line.size(), 78);
    }
}

// The password leaves only over TLS. Each case: how the server and the client secure the
// connection, and the refusal expected; in every one the server sees no login attempt at all.
TEST(SmtpTls, PasswordIsNeverSentWithoutTls)
{
    using Tls = mail::Settings::Tls;
    // One scenario: the server's TLS mode, the client's TLS setting, whether the client is given
    // the server certificate, which exception is expected, and a fragment its text must contain.
    struct Case {
        const char* name;
        SmtpServer::Tls server;
        Tls client;
        bool trustServer;
        bool tlsUnavailable; // TlsUnavailable, else another ConnectionError
        const char* says;
    } cases[] = {
        {"server without STARTTLS", SmtpServer::Tls::None, Tls::WhenOffered, true, true, "não oferece conexão segura"},
        {"STARTTLS required, server without it", SmtpServer::Tls::None, Tls::Required, true, true, "não oferece conexão segura"},
        {"client set without TLS", SmtpServer::Tls::None, Tls::Never, true, true, "só é enviada por conexão segura"},
        {"server certificate not trusted", SmtpServer::Tls::StartTls, Tls::WhenOffered, false, false, "a senha não foi enviada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpServer server(c.server);
        // A skip here ends the whole test, not just this case.
        if (server.port() == 0) GTEST_SKIP() << server.error().toStdString();
        // When trustServer is false, trustedCertificates is empty, so the client cannot verify the
        // certificate and the handshake fails before any AUTH.
        mail::Settings s{.host = QStringLiteral("127.0.0.1"), .port = server.port(), .user = QString::fromUtf8(SmtpServer::kUser),
                         .tls = c.client, .trustedCertificates = c.trustServer ? server.certificate() : QString()};
        mail::SmtpClient smtp(s);
        try {
            // Every case must throw. The TlsUnavailable handler comes first so that a case
            // expecting it can be told apart from other connection errors.
            smtp.connect(QString::fromUtf8(SmtpServer::kPassword));
            ADD_FAILURE() << "connected";
        } catch (const mail::TlsUnavailable& e) {
            EXPECT_TRUE(c.tlsUnavailable) << e.what();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.says))) << e.what();
        } catch (const mail::ConnectionError& e) {
            EXPECT_FALSE(c.tlsUnavailable) << e.what();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.says))) << e.what();
        }
        EXPECT_FALSE(smtp.isConnected());
        // The core check: the auth log is empty even with a server that would take logins in the
        // clear.
        EXPECT_EQ(server.loginAttempts(), QStringList{});
        EXPECT_TRUE(server.messages().isEmpty());
    }
}

// TLS from the first byte, with no STARTTLS step; the server must be started in Implicit mode to
// match.
TEST(SmtpTls, ImplicitTlsLogsInAndSends)
{
    SmtpServer server(SmtpServer::Tls::Implicit);
    if (server.port() == 0) GTEST_SKIP() << server.error().toStdString();
    mail::SmtpClient smtp({.host = QStringLiteral("127.0.0.1"), .port = server.port(), .user = QString::fromUtf8(SmtpServer::kUser),
                           .tls = mail::Settings::Tls::Implicit, .trustedCertificates = server.certificate()});
    smtp.connect(QString::fromUtf8(SmtpServer::kPassword));
    smtp.send({.fromName = QStringLiteral("Secretaria"), .fromAddress = QStringLiteral("secretaria@posgrad.example.org"),
               .subject = QStringLiteral("Envio de senha!!!"), .body = {QStringLiteral("Sua senha é: abc")},
               .to = QStringLiteral("ana@alunos.example.org")});
    const QList<QJsonObject> got = server.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0]["tls"].toBool());
    EXPECT_EQ(got[0]["login"].toString(), QString::fromUtf8(SmtpServer::kUser));
    EXPECT_EQ(server.loginAttempts().size(), 1);
}

// After a refused login the client stays disconnected, and send() throws a mail::Error instead of
// delivering.
TEST_F(SmtpClientTest, WrongPasswordIsAnAuthenticationError)
{
    mail::SmtpClient smtp(settings());
    EXPECT_THROW(smtp.connect(QStringLiteral("errada")), mail::AuthenticationError);
    EXPECT_FALSE(smtp.isConnected());
    EXPECT_THROW(smtp.send(message(QStringLiteral("ana@alunos.example.org"))), mail::Error);
}

// kill() drops the open session the way a crash would. The next send() must notice, throw
// ConnectionLost and mark the client disconnected.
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

// An empty recipient is refused by the client itself. The session stays open and the server stores
// nothing.
TEST_F(SmtpClientTest, MessageWithoutRecipientIsRefusedBeforeSending)
{
    mail::SmtpClient smtp(settings());
    smtp.connect(QString::fromUtf8(SmtpServer::kPassword));
    EXPECT_THROW(smtp.send(message(QString())), mail::Error);
    EXPECT_TRUE(smtp.isConnected());
    EXPECT_TRUE(server.messages().isEmpty());
}

} // namespace
