#include "downloads/DownloadNames.h"

#include "downloads/DownloadListModel.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

bool isForbiddenInFileName(QChar c)
{
    const char16_t code = c.unicode();
    if (code < 0x20)
        return true;
    switch (code) {
    case u'"': case u'*': case u'/': case u':': case u'<':
    case u'>': case u'?': case u'\\': case u'|':
        return true;
    default:
        return false;
    }
}

QString trimControlAndSpace(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

} // namespace

bool IsTrackQueued(const DownloadListModel &downloads, const QString &trackId)
{
    for (int i = 0; i < downloads.rowCount(); ++i) {
        if (downloads.row(i).trackId == trackId)
            return true;
    }
    return false;
}

bool IsFileNameUsed(const DownloadListModel &downloads, const QString &fileName)
{
    const QLocale locale;
    const QString wanted = locale.toLower(fileName);
    for (int i = 0; i < downloads.rowCount(); ++i) {
        if (locale.toLower(downloads.row(i).fileName) == wanted)
            return true;
    }
    return false;
}

QString RemoveMp3Extension(const QString &text)
{
    QString result = text;
    return result.remove(u".mp3"_s, Qt::CaseInsensitive);
}

QString MakeFileName(const DownloadListModel &downloads, const QString &title)
{
    QString name = title;
    for (QChar &c : name) {
        if (isForbiddenInFileName(c))
            c = u' ';
    }
    const QString base = RemoveMp3Extension(trimControlAndSpace(name));
    QString candidate = base;
    for (int number = 1; IsFileNameUsed(downloads, candidate + u".mp3"_s); ++number)
        candidate = base + QString::number(number);
    return candidate + u".mp3"_s;
}
