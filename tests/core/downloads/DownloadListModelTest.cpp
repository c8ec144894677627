/*
 * Puts a DownloadListModel through a chain of changes and after each one compares its running
 * answers with a plain scan over its rows. One test covers the count of each state, the bytes left
 * and the position of each row id, the other the lookups by file name and track id. Both also
 * insert kept rows, which a row loader can later supply whole with other contents than the list
 * shows, and reading such a row must not upset the answers.
 */
#include "downloads/DownloadListModel.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Progress is in percent, and a size of -1 stands for one not known. The number is also the track
// id, so a test can tell which row it got back.
DownloadRow rowOf(int n, DownloadState state, qint64 size, int progress)
{
    DownloadRow row;
    row.fileName = u"Track %1.mp3"_s.arg(n);
    row.trackId = QString::number(n);
    row.state = state;
    row.size = size;
    row.progress = progress;
    return row;
}

// The figures as a scan over the list makes them.
void expectFiguresOf(const DownloadListModel &downloads, const char *step)
{
    // Indexed by the numeric value of the state. A state added to the enum needs a larger array
    // here and a higher bound in the loop below.
    std::array<int, 6> counts{};
    qint64 left = 0;
    for (int i = 0; i < downloads.rowCount(); ++i) {
        const DownloadState state = downloads.state(i);
        ++counts[static_cast<std::size_t>(state)];
        const bool queued =
            state == DownloadState::Waiting || state == DownloadState::Paused || state == DownloadState::Downloading;
        // A row of unknown size adds nothing. The division comes last and in whole numbers: 4000
        // bytes at 25 percent leave 4000 - 1000 = 3000.
        if (queued && downloads.size(i) > 0)
            left += downloads.size(i) - downloads.size(i) * downloads.progress(i) / 100;
        EXPECT_EQ(downloads.positionOf(downloads.rowId(i)), i) << step;
    }
    for (int state = 0; state < 6; ++state)
        EXPECT_EQ(downloads.count(static_cast<DownloadState>(state)), counts[static_cast<std::size_t>(state)])
            << step << ", state " << state;
    EXPECT_EQ(downloads.bytesLeft(), left) << step;
}

TEST(DownloadListModelTest, FiguresOverTheListFollowEveryChange)
{
    DownloadListModel downloads;
    // Gives one row for each key, in the order of the keys. Key 11 comes back as paused with 1000
    // bytes, while the list was given it as canceled with 700, so reading it whole puts the
    // figures to the test.
    downloads.setRowLoader([](const std::vector<qint64> &keys) {
        std::vector<std::optional<DownloadRow>> rows;
        rows.reserve(keys.size());
        for (const qint64 key : keys)
            rows.emplace_back(rowOf(static_cast<int>(key), DownloadState::Paused, 1000, 50));
        return rows;
    });
    const std::vector<std::pair<const char *, std::function<void()>>> steps{
        {"append", [&] { downloads.append(rowOf(1, DownloadState::Waiting, 1000, 10)); }},
        {"append all",
         [&] {
             // Brings the bytes left from 900 to 3900: the downloading row adds 3000, the finished
             // and failed ones are not queued, and the paused one has no known size.
             downloads.appendAll({rowOf(2, DownloadState::Downloading, 4000, 25),
                                  rowOf(3, DownloadState::Finished, 9, 100), rowOf(4, DownloadState::Error, 500, 50),
                                  rowOf(5, DownloadState::Paused, -1, 0)});
         }},
        {"insert kept rows ahead of the rest",
         [&] {
             downloads.expectRows(3);
             std::vector<DownloadListModel::KeptRow> kept;
             kept.push_back({rowOf(10, DownloadState::Paused, 1000, 50), 10});
             kept.push_back({rowOf(11, DownloadState::Canceled, 700, 70), 11});
             kept.push_back({rowOf(12, DownloadState::Waiting, 300, 0), 0});
             // The kept rows take places 0 to 2, which moves track 1 to 3, track 2 to 4 and track
             // 5 to 7. The later steps count on these places: progress set at 4 takes track 2 from
             // 3000 bytes left to 400.
             downloads.insertKept(0, std::move(kept));
         }},
        {"append after them", [&] { downloads.append(rowOf(6, DownloadState::Waiting, 100, 0)); }},
        {"progress", [&] { downloads.setProgress(4, 90); }},
        {"size", [&] { downloads.setSize(7, 5000); }},
        {"state of a row held by its summary", [&] { downloads.setState(0, DownloadState::Finished); }},
        {"state", [&] { downloads.setState(3, DownloadState::Canceled); }},
        {"a row read back whole", [&] { EXPECT_EQ(downloads.row(1).trackId, u"11"_s); }},
        {"remove", [&] { downloads.remove(2); }},
        {"remove the first", [&] { downloads.remove(0); }},
        {"clear", [&] { downloads.clear(); }},
        {"append to the cleared list", [&] { downloads.append(rowOf(7, DownloadState::Waiting, 800, 50)); }},
    };
    // The steps work on one list and use row numbers that earlier steps produced, so their order
    // matters.
    for (const auto &[step, change] : steps) {
        change();
        expectFiguresOf(downloads, step);
    }
}

// The index's answers against a scan of the list, for every name and track
// id the test has used, in the letter cases asked.
void expectIndexOf(const DownloadListModel &downloads, const QStringList &names, const QStringList &trackIds,
                   const char *step)
{
    // Made anew at each call to take the default locale of that moment, which one of the steps
    // changes.
    const QLocale locale;
    for (const QString &name : names) {
        int rows = 0;
        for (int i = 0; i < downloads.rowCount(); ++i)
            rows += locale.toLower(downloads.fileName(i)) == locale.toLower(name) ? 1 : 0;
        EXPECT_EQ(downloads.countFileName(name), rows) << step << ", name " << name.toStdString();
    }
    for (const QString &id : trackIds) {
        bool listed = false;
        // Track ids compare exactly: "012" is not "12", and "abc" is not "ABC".
        for (int i = 0; i < downloads.rowCount(); ++i)
            listed = listed || downloads.trackId(i) == id;
        EXPECT_EQ(downloads.hasTrackId(id), listed) << step << ", track " << id.toStdString();
    }
}

DownloadRow namedRow(const QString &fileName, const QString &trackId)
{
    DownloadRow row;
    row.fileName = fileName;
    row.trackId = trackId;
    return row;
}

// The names compare without letter case, by the user's locale: "IŞIK" and
// "ışık" are one name in Turkish and two in English.
TEST(DownloadListModelTest, NameAndTrackIndexFollowsEveryChange)
{
    // The default locale belongs to the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    DownloadListModel downloads;
    // Answers with a name and a track id that no row was added with. Reading row 0 whole must
    // still give track id "7", not "stale".
    downloads.setRowLoader([](const std::vector<qint64> &keys) {
        std::vector<std::optional<DownloadRow>> rows;
        for (const qint64 key : keys)
            rows.emplace_back(namedRow(u"stale %1.mp3"_s.arg(key), u"stale"_s));
        return rows;
    });
    const QStringList names{u"Song.mp3"_s, u"SONG.MP3"_s,    u"song.mp3"_s,  u"Other.mp3"_s, u"Kept.mp3"_s,
                            u"kept.MP3"_s, u"Renamed.mp3"_s, u"IŞIK.mp3"_s,  u"ışık.mp3"_s,  u"işik.mp3"_s,
                            u"Song"_s,     u"stale 7.mp3"_s, u"Fresh.mp3"_s, QString()};
    const QStringList trackIds{u"1"_s,   u"2"_s,  u"3"_s,   u"7"_s, u"8"_s,     u"9"_s,   u"ABC"_s,
                               u"abc"_s, u"12"_s, u"012"_s, u"0"_s, u"stale"_s, QString()};
    const std::vector<std::pair<const char *, std::function<void()>>> steps{
        {"append", [&] { downloads.append(namedRow(u"Song.mp3"_s, u"1"_s)); }},
        {"append the same name in other letters and the same track",
         [&] {
             downloads.appendAll({namedRow(u"SONG.MP3"_s, u"1"_s), namedRow(u"Other.mp3"_s, u"abc"_s),
                                  namedRow(u"IŞIK.mp3"_s, u"2"_s)});
         }},
        {"insert rows held by their summary",
         [&] {
             downloads.expectRows(2);
             std::vector<DownloadListModel::KeptRow> kept;
             kept.push_back({namedRow(u"Kept.mp3"_s, u"7"_s), 7});
             // In English this name differs from "IŞIK.mp3", which becomes "işik.mp3" in small
             // letters. Once the locale is Turkish both rows answer to "ışık.mp3", so its count
             // goes from one to two although no row has changed.
             kept.push_back({namedRow(u"ışık.mp3"_s, u"8"_s), 8});
             downloads.insertKept(0, std::move(kept));
         }},
        {"append a track id that is a number only as text",
         [&] { downloads.append(namedRow(u"Zero.mp3"_s, u"012"_s)); }},
        {"rename a row held by its summary", [&] { downloads.setFileName(0, u"kept.MP3"_s); }},
        {"a row read back whole keeps what the list shows", [&] { EXPECT_EQ(downloads.row(0).trackId, u"7"_s); }},
        {"rename a whole row to another row's name", [&] { downloads.setFileName(0, u"song.mp3"_s); }},
        {"rename to a new name", [&] { downloads.setFileName(3, u"Renamed.mp3"_s); }},
        {"rename to the name it has", [&] { downloads.setFileName(3, u"Renamed.mp3"_s); }},
        {"rename a row out of a pair", [&] { downloads.setFileName(2, u"Fresh.mp3"_s); }},
        {"the user's locale changes", [] { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }},
        {"append under it", [&] { downloads.append(namedRow(u"işik.mp3"_s, u"9"_s)); }},
        {"remove the first", [&] { downloads.remove(0); }},
        {"remove one of a pair of tracks", [&] { downloads.remove(0); }},
        {"remove the last", [&] { downloads.remove(downloads.rowCount() - 1); }},
        {"clear", [&] { downloads.clear(); }},
        {"append to the cleared list", [&] { downloads.append(namedRow(u"Song.mp3"_s, u"3"_s)); }},
    };
    for (const auto &[step, change] : steps) {
        change();
        expectIndexOf(downloads, names, trackIds, step);
    }
    QLocale::setDefault(before);
}

} // namespace
