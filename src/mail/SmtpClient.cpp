/*
 * Drives an SMTP session through vmime: the constructor stores the settings and installs the
 * platform handler once, connect() builds a fresh session and transport from those settings, and
 * send() turns a Message into MIME text and hands it to that transport. Impl holds the settings
 * and the live transport. The transport is stored only after connect() succeeds, and drop() clears
 * it whenever a failure leaves the session unusable. Library exceptions become the mail error
 * types with Portuguese messages, and the password lives only in a Login object that is wiped on
 * every way out of connect().
 */
#include "mail/SmtpClient.h"

#include "mail/MimeMessage.h"
#include "mail/Trust.h"

#include <vmime/platforms/posix/posixHandler.hpp>

#include <chrono>

namespace mail {

namespace {

// Conversions between QString and vmime's std::string, always as UTF-8; qs also trims surrounding
// whitespace from server replies and exception texts before they go into messages.
std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }
QString qs(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())).trimmed(); }

// Gives the login its user name and password; the password is wiped once the login is over.
class Login : public vmime::security::sasl::defaultSASLAuthenticator {
public:
    std::string user;
    std::string password;
    const vmime::string getUsername() const override { return user; }
    const vmime::string getPassword() const override { return password; }
    // Overwrites the characters before clearing, so the password bytes do not linger in the
    // string's buffer after clear() has only set its length to zero.
    void forget()
    {
        std::fill(password.begin(), password.end(), '\0');
        password.clear();
    }
};

// Aborts a network wait after the configured number of seconds.
class Timeout : public vmime::net::timeoutHandler {
public:
    // The clock starts at construction; isTimeOut compares the time since the last resetTimeOut
    // with the limit.
    explicit Timeout(int seconds) : limit_(seconds) { resetTimeOut(); }
    bool isTimeOut() override { return std::chrono::steady_clock::now() - start_ > limit_; }
    void resetTimeOut() override { start_ = std::chrono::steady_clock::now(); }
    // Returning false tells vmime to cancel the operation instead of waiting another period.
    bool handleTimeOut() override { return false; }

private:
    std::chrono::seconds limit_;
    std::chrono::steady_clock::time_point start_;
};

class TimeoutFactory : public vmime::net::timeoutHandlerFactory {
public:
    explicit TimeoutFactory(int seconds) : seconds_(seconds) {}
    vmime::shared_ptr<vmime::net::timeoutHandler> create() override { return vmime::make_shared<Timeout>(seconds_); }

private:
    int seconds_;
};

void initPlatform()
{
    // A function-local static is initialised exactly once, even with concurrent callers, so the
    // handler is installed only when the first SmtpClient is constructed.
    static const bool done = [] {
        vmime::platform::setHandler<vmime::platforms::posix::posixHandler>();
        return true;
    }();
    (void)done;
}

} // namespace

struct SmtpClient::Impl {
    Settings settings;
    vmime::shared_ptr<vmime::net::session> session;
    vmime::shared_ptr<vmime::net::transport> transport;

    QString server() const { return QStringLiteral("%1:%2").arg(settings.host).arg(settings.port); }

    // After a broken connection nothing of the old transport is reused.
    void drop() noexcept
    {
        // disconnect() can itself throw on a broken socket; the exception is swallowed so drop()
        // keeps its noexcept promise and always ends with no transport.
        if (transport) {
            try {
                if (transport->isConnected()) transport->disconnect();
            } catch (...) {
            }
        }
        transport.reset();
    }
};

SmtpClient::SmtpClient(Settings settings) : d(std::make_unique<Impl>())
{
    initPlatform();
    d->settings = std::move(settings);
}

SmtpClient::~SmtpClient() { disconnect(); }

bool SmtpClient::isConnected() const
{
    // The transport's own check may throw on a dead connection; that is reported as not connected.
    try {
        return d->transport && d->transport->isConnected();
    } catch (...) {
        return false;
    }
}

void SmtpClient::disconnect() noexcept { d->drop(); }

void SmtpClient::connect(const QString& password)
{
    // Any earlier transport is closed first, so a failed connect() leaves the client disconnected
    // rather than on the old connection.
    disconnect();
    const Settings& s = d->settings;
    if (s.host.trimmed().isEmpty()) throw ConnectionError(QStringLiteral("O servidor de e-mail não foi configurado."));
    const bool login = !s.user.isEmpty();
    // Refused before any network I/O: with a user set and TLS turned off, the password would
    // otherwise travel unencrypted.
    if (login && s.tls == Settings::Tls::Never)
        throw TlsUnavailable(QStringLiteral("A senha do e-mail só é enviada por conexão segura (TLS), e a conexão "
                                            "com o servidor %1 está configurada sem TLS; nada foi enviado.")
                                 .arg(d->server()));
    const bool implicitTls = s.tls == Settings::Tls::Implicit;
    const bool startTls = s.tls == Settings::Tls::WhenOffered || s.tls == Settings::Tls::Required;
    // Worked cases: WhenOffered with a user gives startTls true and required true; WhenOffered
    // without a user gives true and false, so a server without STARTTLS is used in plain text;
    // Implicit gives false and false because the smtps scheme encrypts from the first byte.
    const bool startTlsRequired = s.tls == Settings::Tls::Required || (login && startTls);

    auto account = vmime::make_shared<Login>();
    account->user = utf8(s.user);
    account->password = utf8(password);
    d->session = vmime::net::session::create();
    auto t = d->session->getTransport(
        vmime::utility::url(implicitTls ? "smtps" : "smtp", utf8(s.host.trimmed()), s.port), account);
    t->setProperty("connection.tls", startTls);
    t->setProperty("connection.tls.required", startTlsRequired);
    // Without a user vmime is told not to authenticate, so no AUTH command is sent.
    t->setProperty("options.need-authentication", login);
    // A zero or negative setting is raised to one second.
    t->setTimeoutHandlerFactory(vmime::make_shared<TimeoutFactory>(std::max(1, s.timeoutSeconds)));
    t->setCertificateVerifier(certificateVerifier(s.trustedCertificates));
    try {
        t->connect();
        // connect() performs the TLS negotiation and the login; the password is wiped right after,
        // here and in every handler below.
        account->forget();
    } catch (const vmime::exceptions::command_error& e) {
        account->forget();
        // The failed command names the step: a STARTTLS failure means TLS could not be had, an
        // AUTH failure means the credentials were refused, and anything else is a connection
        // error.
        if (qs(e.command()).toUpper().startsWith(QLatin1String("STARTTLS")))
            throw TlsUnavailable(QStringLiteral("O servidor de e-mail %1 não oferece conexão segura (STARTTLS); a senha "
                                                "não foi enviada. Configure o servidor com STARTTLS ou use TLS direto "
                                                "(porta 465).")
                                     .arg(d->server()));
        if (qs(e.command()).toUpper().startsWith(QLatin1String("AUTH")))
            throw AuthenticationError(QStringLiteral("O servidor de e-mail recusou o usuário ou a senha (%1).").arg(qs(e.response())));
        throw ConnectionError(QStringLiteral("Não foi possível conectar ao servidor de e-mail %1: %2").arg(d->server(), qs(e.what())));
    } catch (const vmime::security::cert::certificateException& e) {
        account->forget();
        throw ConnectionError(QStringLiteral("O certificado do servidor de e-mail %1 não é confiável (%2); a senha não "
                                             "foi enviada.")
                                  .arg(d->server(), qs(e.what())));
    } catch (const vmime::exceptions::authentication_error& e) {
        account->forget();
        throw AuthenticationError(QStringLiteral("O servidor de e-mail recusou o usuário ou a senha (%1).").arg(qs(e.response())));
    } catch (const vmime::exception& e) {
        account->forget();
        const std::string name = e.name();
        // Other vmime exceptions are sorted by their name() text; a name containing "auth" or
        // "sasl" counts as a refused login.
        if (name.find("auth") != std::string::npos || name.find("sasl") != std::string::npos)
            throw AuthenticationError(QStringLiteral("O servidor de e-mail recusou o usuário ou a senha."));
        throw ConnectionError(QStringLiteral("Não foi possível conectar ao servidor de e-mail %1: %2").arg(d->server(), qs(e.what())));
    } catch (const std::exception& e) {
        account->forget();
        throw ConnectionError(QStringLiteral("Não foi possível conectar ao servidor de e-mail %1: %2").arg(d->server(), qs(e.what())));
    }
    // Stored only here, so isConnected() stays false after any failure above.
    d->transport = t;
}

void SmtpClient::send(const Message& message)
{
    if (!isConnected()) throw ConnectionLost(QStringLiteral("Não há conexão com o servidor de e-mail."));
    auto msg = mimeMessage(message);
    // Generated here, not by the transport: a server offering SMTPUTF8 would otherwise receive raw
    // UTF-8 headers, which older mail readers show garbled. Encoded words work everywhere.
    vmime::generationContext ctx(vmime::generationContext::getDefaultContext());
    ctx.setInternationalizedEmailSupport(false);
    // The whole message is rendered into memory first, so its exact length can be passed to the
    // transport.
    vmime::string data;
    vmime::utility::outputStreamStringAdapter out(data);
    msg->generate(ctx, out);
    out.flush();
    vmime::utility::inputStreamStringAdapter in(data);
    vmime::mailboxList recipients;
    // Exactly one recipient, the message's to address, with surrounding whitespace trimmed like
    // the sender's.
    recipients.appendMailbox(vmime::make_shared<vmime::mailbox>(vmime::emailAddress(utf8(message.to.trimmed()))));
    const vmime::mailbox expeditor(vmime::emailAddress(utf8(message.fromAddress.trimmed())));
    try {
        d->transport->send(expeditor, recipients, in, data.length());
    } catch (const vmime::exceptions::command_error& e) {
        const QString reply = qs(e.response());
        const QString command = qs(e.command()).toUpper();
        // A refused RCPT concerns only this address; the connection is kept so the caller can go
        // on with the next one.
        if (command.startsWith(QLatin1String("RCPT")))
            throw RecipientRefused(message.to, QStringLiteral("O servidor recusou o destinatário %1: %2").arg(message.to, reply));
        // A command error with no reply text is taken as the server having gone away, so the
        // transport is dropped; a reply with text means only this message was refused and the
        // session stays usable.
        if (reply.isEmpty()) {
            d->drop();
            throw ConnectionLost(QStringLiteral("A conexão com o servidor de e-mail foi interrompida."));
        }
        throw MessageRefused(QStringLiteral("O servidor recusou a mensagem para %1: %2").arg(message.to, reply));
    } catch (const vmime::exception& e) {
        // Any other failure leaves the session in an unknown state; after the drop, every send()
        // throws ConnectionLost until connect() is called again.
        d->drop();
        throw ConnectionLost(QStringLiteral("A conexão com o servidor de e-mail foi interrompida (%1).").arg(qs(e.what())));
    } catch (const std::exception& e) {
        d->drop();
        throw ConnectionLost(QStringLiteral("A conexão com o servidor de e-mail foi interrompida (%1).").arg(qs(e.what())));
    }
}

} // namespace mail
