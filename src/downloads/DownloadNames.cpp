#include "downloads/DownloadNames.h"

#include "downloads/DownloadListModel.h"

#include <QDir>
#include <QLocale>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Linux and macOS allow 255 bytes per name and NTFS 255 UTF-16 units; 200
// bytes leave room for ".mp3" and the work file's ".part" everywhere.
constexpr qsizetype MaxBaseBytes = 200;

bool isForbiddenInFileName(QChar c)
{
    const char16_t code = c.unicode();
    if (code < 0x20)
        return true;
    switch (code) {
    case u'"':
    case u'*':
    case u'/':
    case u':':
    case u'<':
    case u'>':
    case u'?':
    case u'\\':
    case u'|': return true;
    default: return false;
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

// Windows drops them when it opens the file, so the name on disk would not
// be the one in the list.
QString withoutTrailingDotsAndSpaces(QString text)
{
    while (text.endsWith(u'.') || text.endsWith(u' '))
        text.chop(1);
    return text;
}

// A leading dot hides the file from file managers, and ".." with a cleaned
// slash would be a hidden name too; a leading space is easy to miss.
QString withoutLeadingDotsAndSpaces(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && (text.at(first) == u'.' || text.at(first) == u' '))
        ++first;
    return text.mid(first);
}

// The controls that make a name display in another order than it is stored:
// with them "3pm.exe" can be shown as "exe.mp3".
bool isBidiControl(QChar c)
{
    const char16_t code = c.unicode();
    return code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// The text with the characters that no file system takes made spaces and
// without ".mp3", not yet cut to length. An unpaired surrogate counts as
// such a character: it has no UTF-8 form, so Linux would store a
// replacement character instead and the name would not match the list.
QString cleanedBase(const QString &text)
{
    QString name = text;
    name.removeIf(isBidiControl);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (isForbiddenInFileName(c) || c.isSurrogate())
            name[i] = u' ';
    }
    return withoutLeadingDotsAndSpaces(
        withoutTrailingDotsAndSpaces(trimControlAndSpace(RemoveMp3Extension(trimControlAndSpace(name)))));
}

// The longest start of the text that takes at most maxBytes in UTF-8; it
// never ends inside a surrogate pair.
QString cutToUtf8Bytes(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const QChar c = text.at(end);
        qsizetype units = 1;
        qsizetype size = c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
        if (c.isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()) {
            units = 2;
            size = 4;
        }
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += units;
    }
    return text.left(end);
}

// Windows opens a device instead of a file for these names, whatever follows
// the first dot and however many spaces precede it. Besides the usual list
// it reserves the superscript-numbered ports and the console's own names.
// Returns where the reserved word ends, or -1.
qsizetype reservedStemEnd(const QString &name)
{
    const qsizetype dot = name.indexOf(u'.');
    QStringView stem = dot < 0 ? QStringView(name) : QStringView(name).first(dot);
    while (stem.endsWith(u' '))
        stem.chop(1);
    for (const QStringView reserved : {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"}) {
        if (stem.compare(reserved, Qt::CaseInsensitive) == 0)
            return stem.size();
    }
    if (stem.size() == 4
        && (stem.startsWith(u"COM", Qt::CaseInsensitive) || stem.startsWith(u"LPT", Qt::CaseInsensitive))) {
        const char16_t port = stem.at(3).unicode();
        if ((port >= u'1' && port <= u'9') || port == u'¹' || port == u'²' || port == u'³')
            return stem.size();
    }
    return -1;
}

QString fittedBase(const QString &base, qsizetype maxBytes)
{
    QString fitted = withoutTrailingDotsAndSpaces(cutToUtf8Bytes(base, maxBytes));
    if (const qsizetype end = reservedStemEnd(fitted); end >= 0) {
        fitted.insert(end, u'_');
        // The underscore sits within the first eight characters, far from
        // where a cut of the end can reach.
        fitted = withoutTrailingDotsAndSpaces(cutToUtf8Bytes(fitted, maxBytes));
    }
    return fitted;
}

// The base with the number after it (none for 0) and ".mp3": the number
// takes its room from the base so that the whole stays within the limit.
QString numberedFileName(const QString &base, const QString &fallback, int number)
{
    const QString digits = number > 0 ? QString::number(number) : QString();
    const qsizetype room = MaxBaseBytes - digits.size();
    QString fitted = fittedBase(base, room);
    // A cut can leave only dots and spaces, which the trim then removes.
    if (fitted.isEmpty())
        fitted = fittedBase(fallback, room);
    QString name = fitted + digits;
    // "COM" or "LPT" numbered 1 to 9 is a device name again.
    if (const qsizetype end = reservedStemEnd(name); end >= 0)
        name.insert(end, u'_');
    return name + u".mp3"_s;
}

QString trackFallback(const QString &trackId)
{
    return cleanedBase(u"Track "_s + trackId);
}

// The download folder is listed once per question, not once per candidate.
class TakenNames final
{
public:
    TakenNames(const DownloadListModel &downloads, const QString &folder, int ignoredRow)
    {
        // QDir of an empty path is the working folder, which is not ours.
        if (!folder.isEmpty()) {
            const QStringList entries =
                QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &entry : entries)
                m_onDisk.insert(diskKey(entry));
        }
        if (ignoredRow >= 0 && ignoredRow < downloads.rowCount())
            m_onDisk.remove(diskKey(downloads.row(ignoredRow).fileName + u".part"_s));
        for (int i = 0; i < downloads.rowCount(); ++i) {
            if (i != ignoredRow)
                m_listed.insert(m_locale.toLower(downloads.row(i).fileName));
        }
    }

    bool contains(const QString &fileName) const
    {
        return m_listed.contains(m_locale.toLower(fileName)) || m_onDisk.contains(diskKey(fileName))
            || m_onDisk.contains(diskKey(fileName + u".part"_s));
    }

    // A name given to a row that is not in the list yet.
    void add(const QString &fileName) { m_listed.insert(m_locale.toLower(fileName)); }

private:
    // File systems that ignore case fold it by a fixed table, not by the
    // user's language (a Turkish locale lowers "I" to a dotless "ı").
    static QString diskKey(const QString &name) { return name.toLower(); }

    const QLocale m_locale;
    QSet<QString> m_listed;
    QSet<QString> m_onDisk;
};

QString firstFreeFileName(const TakenNames &taken, const QString &base, const QString &fallback, int firstNumber)
{
    for (int number = firstNumber;; ++number) {
        QString candidate = numberedFileName(base, fallback, number);
        if (!taken.contains(candidate))
            return candidate;
    }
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

bool IsFileNameTaken(const DownloadListModel &downloads, const QString &fileName, const QString &folder, int ignoredRow)
{
    return TakenNames(downloads, folder, ignoredRow).contains(fileName);
}

QString NextFreeFileName(const DownloadListModel &downloads, const QString &fileName, const QString &folder,
                         int ignoredRow)
{
    const TakenNames taken(downloads, folder, ignoredRow);
    if (!taken.contains(fileName))
        return fileName;
    const QString base = fileName.endsWith(u".mp3"_s, Qt::CaseInsensitive) ? fileName.chopped(4) : fileName;
    return firstFreeFileName(taken, base, {}, 1);
}

struct FileNamePicker::Private
{
    Private(const DownloadListModel &downloads, const QString &folder)
        : taken(downloads, folder, -1)
    {
        for (int i = 0; i < downloads.rowCount(); ++i)
            queued.insert(downloads.row(i).trackId);
    }

    TakenNames taken;
    QSet<QString> queued;
};

FileNamePicker::FileNamePicker(const DownloadListModel &downloads, const QString &folder)
    : d(std::make_unique<Private>(downloads, folder))
{
}

FileNamePicker::~FileNamePicker() = default;

bool FileNamePicker::isQueued(const QString &trackId) const
{
    return d->queued.contains(trackId);
}

QString FileNamePicker::pick(const QString &title, const QString &trackId)
{
    QString name = firstFreeFileName(d->taken, cleanedBase(title), trackFallback(trackId), 0);
    d->taken.add(name);
    d->queued.insert(trackId);
    return name;
}

QString MakeFileName(const DownloadListModel &downloads, const QString &title, const QString &trackId,
                     const QString &folder)
{
    return FileNamePicker(downloads, folder).pick(title, trackId);
}

QString FileNameFromAnswer(const QString &answer, const QString &trackId)
{
    return numberedFileName(cleanedBase(RemoveMp3Extension(answer)), trackFallback(trackId), 0);
}
