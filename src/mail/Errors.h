#pragma once
// Errors of the mail transport. Every one is a mail::Error, so a send loop can catch that, note the
// address and go on with the next one. Texts are shown to the user as they are.

#include <QString>
#include <stdexcept>

namespace mail {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

// The server could not be reached, or the secure channel could not be set up.
class ConnectionError : public Error {
    using Error::Error;
};

// The password would have had to travel without TLS (the server offers no STARTTLS, or the settings
// turn TLS off): nothing was sent, the password least of all.
class TlsUnavailable : public ConnectionError {
    using ConnectionError::ConnectionError;
};

// The server refused the account's user name or password.
class AuthenticationError : public Error {
    using Error::Error;
};

// The connection broke or timed out during a send; the client is disconnected afterwards.
class ConnectionLost : public Error {
    using Error::Error;
};

// The server refused the recipient; the connection stays usable for the next address.
class RecipientRefused : public Error {
public:
    RecipientRefused(const QString& address, const QString& message) : Error(message), address_(address) {}
    QString address() const { return address_; }

private:
    QString address_;
};

// The server refused the sender or the message itself; the connection stays usable.
class MessageRefused : public Error {
    using Error::Error;
};

} // namespace mail
