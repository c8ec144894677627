#include "downloads/DownloadListModel.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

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
    std::array<int, 6> counts{};
    qint64 left = 0;
    for (int i = 0; i < downloads.rowCount(); ++i) {
        const DownloadState state = downloads.state(i);
        ++counts[static_cast<std::size_t>(state)];
        const bool queued =
            state == DownloadState::Waiting || state == DownloadState::Paused || state == DownloadState::Downloading;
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
    for (const auto &[step, change] : steps) {
        change();
        expectFiguresOf(downloads, step);
    }
}

} // namespace
