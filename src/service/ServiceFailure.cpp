/*
 * Turns a failed request into the text shown to the user: the error's own words, with advice added
 * for a refused client ID (401 or 403) and for too many requests (429).
 */
#include "service/ServiceFailure.h"

#include "service/HttpError.h"
#include <QCoreApplication>

using namespace Qt::StringLiterals;

bool IsClientIdRefused(const HttpError &error)
{
    return error.kind() == HttpError::Kind::Status && (error.status() == 401 || error.status() == 403);
}

QString ServiceFailureText(const HttpError &error)
{
    QString reason = QString::fromUtf8(error.what());
    if (IsClientIdRefused(error)) {
        return QCoreApplication::translate(
                   "ServiceFailure", "%1 The service refused the client ID: set a valid one under Settings → Settings.")
            .arg(reason);
    }
    if (error.kind() == HttpError::Kind::Status && error.status() == 429)
        return QCoreApplication::translate("ServiceFailure",
                                           "%1 The service asks for fewer requests: try again in a minute.")
            .arg(reason);
    // Any other failure, such as a status of 500, keeps the error's own words.
    return reason;
}
