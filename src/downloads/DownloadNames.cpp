#include "downloads/DownloadNames.h"

#include "catalogue/TrackTags.h"
#include "downloads/DownloadFiles.h"
#include "downloads/DownloadListModel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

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

// The text without the reordering controls and with the characters that no
// file system takes made spaces. An unpaired surrogate counts as such a
// character: it has no UTF-8 form, so Linux would store a replacement
// character instead and the name would not match the list.
QString withoutForbidden(const QString &text)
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
    return name;
}

// The text made fit for a file name's base, without the file's suffix, not
// yet cut to length.
QString cleanedBase(const QString &text, AudioFileFormat format)
{
    const QString name = withoutForbidden(text);
    return withoutLeadingDotsAndSpaces(
        withoutTrailingDotsAndSpaces(trimControlAndSpace(RemoveFileSuffix(trimControlAndSpace(name), format))));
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

// The base with the number after it (none for 0) and the file's suffix: the
// number takes its room from the base so that the whole stays within the
// limit.
QString numberedFileName(const QString &base, const QString &fallback, int number, AudioFileFormat format)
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
    return name + FileSuffix(format);
}

QString trackFallback(const QString &trackId, AudioFileFormat format)
{
    return cleanedBase(u"Track "_s + trackId, format);
}

// The download folder, and each sub-folder that a name asks about, is
// listed once per question, not once per candidate; the list's names are
// asked of its index. Names are relative to the download folder.
class TakenNames final
{
public:
    TakenNames(const DownloadListModel &downloads, const QString &folder, int ignoredRow)
        : m_downloads(downloads)
        , m_folder(folder)
    {
        listFolder({});
        if (ignoredRow >= 0 && ignoredRow < downloads.rowCount()) {
            m_ignoredName = m_locale.toLower(downloads.fileName(ignoredRow));
            const QString own = downloads.fileName(ignoredRow) + u".part"_s;
            listFolder(SubFolderOf(own));
            m_onDisk.remove(diskKey(own));
        }
    }

    bool contains(const QString &fileName) const
    {
        listFolder(SubFolderOf(fileName));
        return isListed(fileName) || m_onDisk.contains(diskKey(fileName))
            || m_onDisk.contains(diskKey(fileName + u".part"_s));
    }

    // A name given to a row that is not in the list yet.
    void add(const QString &fileName) { m_added.insert(m_locale.toLower(fileName)); }

private:
    // A row other than the ignored one has the name, or a row to come.
    bool isListed(const QString &fileName) const
    {
        const int rows = m_downloads.countFileName(fileName);
        if (rows == 0)
            return !m_added.isEmpty() && m_added.contains(m_locale.toLower(fileName));
        if (rows > 1 || !m_ignoredName)
            return true;
        const QString lowered = m_locale.toLower(fileName);
        return lowered != *m_ignoredName || m_added.contains(lowered);
    }

    // File systems that ignore case fold it by a fixed table, not by the
    // user's language (a Turkish locale lowers "I" to a dotless "ı").
    static QString diskKey(const QString &name) { return name.toLower(); }

    // A sub-folder that does not exist yet lists as empty.
    void listFolder(const QString &subFolder) const
    {
        // QDir of an empty path is the working folder, which is not ours.
        // By its exact name: on a file system that tells case apart, "a/"
        // is another folder than "A/".
        if (m_folder.isEmpty() || m_listedFolders.contains(subFolder))
            return;
        m_listedFolders.insert(subFolder);
        const QStringList entries =
            QDir(WithTrailingDelimiter(m_folder) + subFolder)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries)
            m_onDisk.insert(diskKey(subFolder + entry));
    }

    const DownloadListModel &m_downloads;
    const QLocale m_locale;
    const QString m_folder;
    // The ignored row's name, lower-cased.
    std::optional<QString> m_ignoredName;
    QSet<QString> m_added;
    mutable QSet<QString> m_onDisk;
    mutable QSet<QString> m_listedFolders;
};

QString firstFreeFileName(const TakenNames &taken, const QString &subFolder, const QString &base,
                          const QString &fallback, int firstNumber, AudioFileFormat format)
{
    for (int number = firstNumber;; ++number) {
        QString candidate = subFolder + numberedFileName(base, fallback, number, format);
        if (!taken.contains(candidate))
            return candidate;
    }
}

// The field's value as it goes into a name: no character of it can make a
// folder or a name that the file system refuses.
QString fieldText(const QString &value)
{
    return withoutForbidden(value);
}

} // namespace

bool IsTrackQueued(const DownloadListModel &downloads, const QString &trackId)
{
    return downloads.hasTrackId(trackId);
}

bool IsFileNameUsed(const DownloadListModel &downloads, const QString &fileName)
{
    return downloads.countFileName(fileName) > 0;
}

QString RemoveFileSuffix(const QString &text, AudioFileFormat format)
{
    QString result = text;
    return result.remove(FileSuffix(format), Qt::CaseInsensitive);
}

bool IsFileNameTaken(const DownloadListModel &downloads, const QString &fileName, const QString &folder, int ignoredRow)
{
    return TakenNames(downloads, folder, ignoredRow).contains(fileName);
}

QString NextFreeFileName(const DownloadListModel &downloads, const QString &fileName, const QString &folder,
                         int ignoredRow, AudioFileFormat format)
{
    const TakenNames taken(downloads, folder, ignoredRow);
    if (!taken.contains(fileName))
        return fileName;
    const QString leaf = LeafNameOf(fileName);
    const QString suffix = FileSuffix(format);
    const QString base = leaf.endsWith(suffix, Qt::CaseInsensitive) ? leaf.chopped(suffix.size()) : leaf;
    return firstFreeFileName(taken, SubFolderOf(fileName), base, {}, 1, format);
}

struct FileNamePicker::Private
{
    Private(const DownloadListModel &downloads, const QString &folder)
        : downloads(downloads)
        , taken(downloads, folder, -1)
    {
    }

    const DownloadListModel &downloads;
    TakenNames taken;
    // The tracks of the rows picked for, which are not in the list yet.
    QSet<QString> queued;
};

FileNamePicker::FileNamePicker(const DownloadListModel &downloads, const QString &folder)
    : d(std::make_unique<Private>(downloads, folder))
{
}

FileNamePicker::~FileNamePicker() = default;

bool FileNamePicker::isQueued(const QString &trackId) const
{
    return d->downloads.hasTrackId(trackId) || d->queued.contains(trackId);
}

QString FileNamePicker::pick(const QString &title, const QString &trackId, AudioFileFormat format)
{
    QString name =
        firstFreeFileName(d->taken, {}, cleanedBase(title, format), trackFallback(trackId, format), 0, format);
    d->taken.add(name);
    d->queued.insert(trackId);
    return name;
}

QString FileNamePicker::pick(const QString &fileNameTemplate, const FileNameFields &fields, AudioFileFormat format)
{
    const QString used =
        IsFileNameTemplateValid(fileNameTemplate) ? fileNameTemplate : DefaultFileNameTemplate.toString();
    QStringList parts = ExpandFileNameTemplate(used, fields).split(u'/');
    const QString leaf = parts.takeLast();
    QString subFolder;
    for (const QString &part : std::as_const(parts)) {
        // A folder named after a field that is empty for this track leaves
        // no level rather than a folder without a name.
        if (const QString folder = fittedBase(cleanedBase(part, format), MaxBaseBytes); !folder.isEmpty())
            subFolder += folder + u'/';
    }
    QString name =
        firstFreeFileName(d->taken, subFolder, cleanedBase(leaf, format), trackFallback(fields.id, format), 0, format);
    d->taken.add(name);
    d->queued.insert(fields.id);
    return name;
}

FileNameFields FileNameFieldsOf(const TrackTags &tags, const QString &trackId)
{
    return {.title = tags.title,
            .artist = tags.artist,
            .album = tags.album,
            .id = trackId,
            .date = tags.date,
            .position = tags.trackNumber,
            .count = tags.trackCount};
}

bool IsFileNameTemplateValid(const QString &fileNameTemplate)
{
    if (fileNameTemplate.trimmed().isEmpty())
        return false;
    if (fileNameTemplate.size() >= 2 && fileNameTemplate.at(0).isLetter() && fileNameTemplate.at(1) == u':')
        return false;
    const QStringList parts = fileNameTemplate.split(u'/');
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString &part) {
        const QString trimmed = part.trimmed();
        return trimmed.isEmpty() || trimmed == u"."_s || trimmed == u".."_s;
    });
}

QString ExpandFileNameTemplate(const QString &fileNameTemplate, const FileNameFields &fields)
{
    const QString width = QString::number(std::max(fields.count, fields.position));
    const QString position =
        fields.position > 0 ? QString::number(fields.position).rightJustified(width.size(), u'0') : QString();
    const std::pair<QStringView, QString> values[] = {
        {u"%title%", fields.title}, {u"%artist%", fields.artist}, {u"%album%", fields.album},
        {u"%id%", fields.id},       {u"%date%", fields.date},     {u"%n%", position},
    };
    QString expanded;
    for (qsizetype i = 0; i < fileNameTemplate.size();) {
        const QStringView rest = QStringView(fileNameTemplate).mid(i);
        const auto field = std::find_if(std::begin(values), std::end(values), [&](const auto &value) {
            return rest.startsWith(value.first, Qt::CaseInsensitive);
        });
        if (field == std::end(values)) {
            expanded += fileNameTemplate.at(i++);
            continue;
        }
        expanded += fieldText(field->second);
        i += field->first.size();
    }
    return expanded;
}

QString MakeFileName(const DownloadListModel &downloads, const QString &title, const QString &trackId,
                     const QString &folder, AudioFileFormat format)
{
    return FileNamePicker(downloads, folder).pick(title, trackId, format);
}

QString FileNameFromAnswer(const QString &answer, const QString &trackId, AudioFileFormat format)
{
    return numberedFileName(cleanedBase(RemoveFileSuffix(answer, format), format), trackFallback(trackId, format), 0,
                            format);
}

QString SubFolderOf(const QString &fileName)
{
    return fileName.left(fileName.lastIndexOf(u'/') + 1);
}

QString LeafNameOf(const QString &fileName)
{
    return fileName.mid(fileName.lastIndexOf(u'/') + 1);
}

QString DownloadFolderOf(const QString &filePath, const QString &fileName)
{
    const QString folder = WithTrailingDelimiter(QFileInfo(filePath).absolutePath());
    const QString subFolder = SubFolderOf(fileName);
    return !subFolder.isEmpty() && folder.endsWith(subFolder) ? folder.chopped(subFolder.size()) : folder;
}
