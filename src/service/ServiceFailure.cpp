#include "service/ServiceFailure.h"

#include "service/HttpError.h"

using namespace Qt::StringLiterals;

bool IsClientIdRefused(const HttpError &error)
{
    return error.kind() == HttpError::Kind::Status && (error.status() == 401 || error.status() == 403);
}

QString ServiceFailureText(const HttpError &error)
{
    QString reason = QString::fromUtf8(error.what());
    if (IsClientIdRefused(error)) {
        return u"%1 The service refused the client ID: set a valid one under Settings → Settings."_s.arg(reason);
    }
    if (error.kind() == HttpError::Kind::Status && error.status() == 429)
        return u"%1 The service asks for fewer requests: try again in a minute."_s.arg(reason);
    return reason;
}
