#pragma once

#include <QString>

#include <stdexcept>

// The one failure of a channel request. what() is the UTF-8 text shown to the
// user; kind() and status() let callers and tests tell the failures apart.
// The text never carries a client ID: every client_id= value in it is
// replaced by an ellipsis (ScrubClientId), as the text may be kept and shown.
class HttpError final : public std::runtime_error
{
public:
    enum class Kind {
        Address, // the address cannot be requested at all, or may not be
        Connection, // no connection could be made (directly or through the proxy)
        Tls, // handshake or certificate verification failed
        Status, // the server answered outside 2xx (redirects included)
        Transfer, // the reply broke off before it was complete
        // No connection in time, or a transfer that stalled: fewer bytes
        // than the channel's least rate over its stall window (silence
        // included). status() of the reply tells whether an answer had begun.
        Timeout,
        Destination, // the received bytes could not be written
        TooLarge, // the body passed what the request may keep in memory, or
                  // decoded to far more than it sent
        Encoding, // the body came in a content encoding that was not asked for
    };

    HttpError(Kind kind, const QString &message, int status = 0);

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }

private:
    Kind m_kind;
    int m_status;
};

// The text with the value of every client_id parameter replaced by "…", so
// that an address in a failure text can be shown and kept.
QString ScrubClientId(const QString &text);
