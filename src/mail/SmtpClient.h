#pragma once
// SMTP transport: one connection, one message per send, one recipient per message.
//
//   mail::SmtpClient smtp({.host = "smtp.example.org", .port = 25, .user = "secretaria"});
//   smtp.connect(password);                 // the password is used for the login, then forgotten
//   for (address : list)
//       try { smtp.send({.fromName = ..., .fromAddress = ..., .subject = ..., .body = ..., .to = address}); }
//       catch (const mail::Error& e) { failed << address; }
//   smtp.disconnect();

#include "mail/Errors.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace mail {

struct Settings {
    QString host;
    int port = 25;   // 465 with Tls::Implicit
    QString user;    // empty: the server is used without AUTH
    // How the connection is secured. A login (a user is set) always needs TLS: with WhenOffered it
    // becomes Required, and with Never it is refused; the password never travels in the clear.
    enum class Tls {
        WhenOffered, // STARTTLS when the server offers it (required when logging in)
        Required,    // STARTTLS, or no connection
        Implicit,    // TLS from the first byte ("SMTPS", usually port 465)
        Never,       // plain connection: only for a server used without a login
    } tls = Tls::WhenOffered;
    QString trustedCertificates; // PEM file; empty: the system's certificate authorities
    int timeoutSeconds = 30;
};

struct Message {
    QString fromName;
    QString fromAddress;
    QString subject;
    QStringList body; // plain text lines
    QString to;
};

class SmtpClient {
public:
    explicit SmtpClient(Settings settings);
    ~SmtpClient(); // disconnects
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    // Connects, secures the connection (STARTTLS or implicit TLS, by the settings) and logs in with
    // the settings' user and this password. The password is not kept, and it is sent only over
    // TLS: when TLS cannot be had it throws TlsUnavailable before anything is sent.
    // Throws ConnectionError (TlsUnavailable among them), AuthenticationError.
    void connect(const QString& password);

    bool isConnected() const;

    // Closes the connection; never throws.
    void disconnect() noexcept;

    // Sends one message (UTF-8 text in quoted-printable, lines ending in CRLF, subject and names as
    // encoded words, a Message-ID of its own, high priority).
    // Throws RecipientRefused, MessageRefused, ConnectionLost, or Error when not connected or the
    // message lacks sender or recipient.
    void send(const Message& message);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace mail
