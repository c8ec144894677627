#pragma once

#include <QString>

#include <stdexcept>

// The one failure of a channel request. what() is the UTF-8 text shown to the
// user; kind() and status() let callers and tests tell the failures apart.
class HttpError final : public std::runtime_error
{
public:
    enum class Kind {
        Address, // the address cannot be requested at all
        Connection, // no connection could be made
        Tls, // handshake or certificate verification failed
        Status, // the server answered outside 2xx (redirects included)
        Transfer, // the reply broke off before it was complete
        Timeout, // no connection in time, or nothing received for too long
        Destination, // the received bytes could not be written
        TooLarge, // the body passed what the request may keep in memory
    };

    HttpError(Kind kind, const QString &message, int status = 0);

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }

private:
    Kind m_kind;
    int m_status;
};
