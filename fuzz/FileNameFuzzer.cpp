#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QString>

#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"

// Whatever a title or a rename answer holds, the name must be one file
// directly in the download folder that every system can create. The first
// byte chooses how the rest is read: as UTF-8, or as raw UTF-16 units (lone
// surrogates and all). The text is also the track id, so that the fallback
// name sees odd ids too.
namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Checked here in a way of its own rather than with the library's rule, so
// that one mistake is not made twice.
bool isDeviceName(QStringView base)
{
    const qsizetype dot = base.indexOf(u'.');
    QStringView stem = dot < 0 ? base : base.first(dot);
    while (stem.endsWith(u' '))
        stem.chop(1);
    const QString upper = stem.toString().toUpper();
    if (upper == u"CON" || upper == u"PRN" || upper == u"AUX" || upper == u"NUL")
        return true;
    return upper.size() == 4 && (upper.startsWith(u"COM") || upper.startsWith(u"LPT")) && upper.at(3) >= u'1'
        && upper.at(3) <= u'9';
}

void checkFileName(const QString &name)
{
    check(name.endsWith(u".mp3"));
    const QStringView base = QStringView(name).chopped(4);
    check(!base.isEmpty());
    check(base.toUtf8().size() <= 200);
    check(!base.endsWith(u'.') && !base.endsWith(u' '));
    // No hidden file, and nothing that shows the name in another order.
    check(!base.startsWith(u'.') && !base.startsWith(u' '));
    check(!isDeviceName(base));
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        check(c.unicode() >= 0x20 && !QStringView(u"\"*/:<>?\\|").contains(c));
        const char16_t code = c.unicode();
        check(code != 0x200E && code != 0x200F && (code < 0x202A || code > 0x202E) && (code < 0x2066 || code > 0x2069));
        if (c.isHighSurrogate()) {
            check(i + 1 < name.size() && name.at(i + 1).isLowSurrogate());
            ++i;
        } else {
            check(!c.isLowSurrogate());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool utf16 = data[0] & 1;
    ++data;
    --size;
    QString text;
    if (utf16) {
        // Copied, because the fuzzer's bytes need not be aligned for 16-bit
        // units.
        text.resize(qsizetype(size / 2));
        std::memcpy(text.data(), data, size_t(text.size()) * sizeof(char16_t));
    } else {
        text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    }

    DownloadListModel downloads;
    const QString first = MakeFileName(downloads, text, text, {});
    checkFileName(first);
    // The numbered name takes its digits' room from the base.
    DownloadRow row;
    row.fileName = first;
    row.trackId = text;
    downloads.append(row);
    const QString second = MakeFileName(downloads, text, text, {});
    checkFileName(second);
    check(second.compare(first, Qt::CaseInsensitive) != 0);

    checkFileName(FileNameFromAnswer(text, text));
    return 0;
}
