/*
 * Turns the QString into UTF-8 for std::runtime_error and keeps kind and status beside it.
 */
#include "service/HttpError.h"

HttpError::HttpError(Kind kind, const QString &message, int status)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_status(status)
{
}
