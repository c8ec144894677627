#include "service/HttpError.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

HttpError::HttpError(Kind kind, const QString &message, int status)
    : std::runtime_error(ScrubClientId(message).toStdString())
    , m_kind(kind)
    , m_status(status)
{
}

QString ScrubClientId(const QString &text)
{
    if (!text.contains(u"client_id"_s, Qt::CaseInsensitive))
        return text;
    // Up to the next separator of a query or the end of the address; a
    // sentence's closing punctuation after it stays.
    static const QRegularExpression value(u"(client_id(=|%3D))[^&#\\s\"'<>]*?(?=[.,;:)]*(?:[&#\\s\"'<>]|%26|$))"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    QString scrubbed = text;
    scrubbed.replace(value, u"\\1…"_s);
    return scrubbed;
}
