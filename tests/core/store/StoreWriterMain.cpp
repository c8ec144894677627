// Keeps a download list changing in the store given on its command line,
// round after round, until it is killed: rows are added, fetched, renamed,
// finished into the archive, removed, and every few rounds the list is
// cleared; every fourth round begins with a burst of 1,000 rows added one
// after another, as a long playlist is. It prints "burst N" before a burst
// and "round N" after each round.

#include "StoreRows.h"
#include "store/DownloadKeeper.h"
#include "store/DownloadStore.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: wavecrate_store_writer STORE\n");
        return 2;
    }
    DownloadStore store(QString::fromLocal8Bit(argv[1]));
    if (store.open() != DownloadStore::Outcome::Opened) {
        std::fprintf(stderr, "%s\n", qPrintable(store.problem()));
        return 1;
    }
    DownloadListModel downloads;
    DownloadKeeper keeper(downloads, store);
    keeper.restore();
    while (keeper.isRestoring())
        QCoreApplication::processEvents();
    int serial = 0;
    for (int i = 0; i < downloads.rowCount(); ++i)
        serial = std::max(serial, downloads.row(i).trackId.mid(1).toInt());

    for (int round = 1;; ++round) {
        if (round % 7 == 0)
            downloads.clear();
        if (round % 4 == 0) {
            std::printf("burst %d\n", round);
            std::fflush(stdout);
            for (int i = 0; i < 1000; ++i)
                downloads.append(WriterRow(++serial));
        }
        for (int i = 0; i < 20; ++i)
            downloads.append(WriterRow(++serial));
        int fetched = 0;
        for (int i = 0; i < downloads.rowCount() && fetched < 10; ++i) {
            if (downloads.state(i) != DownloadState::Waiting)
                continue;
            ++fetched;
            const int n = downloads.row(i).trackId.mid(1).toInt();
            downloads.setState(i, DownloadState::Downloading);
            downloads.setWorkFile(i, u"/music/Track "_s + QString::number(n) + u".mp3.part"_s);
            downloads.setSize(i, 1000 + n);
            for (int percent = 10; percent <= 100; percent += 30)
                downloads.setProgress(i, percent);
            keeper.writeProgress();
            if (n % 3 == 0) {
                downloads.setFailure(i, {});
                downloads.setState(i, DownloadState::Paused);
                continue;
            }
            downloads.setWorkFile(i, {});
            downloads.setFileName(i, WriterRenamed(n));
            downloads.setFinishedFile(i, u"/music/"_s + WriterRenamed(n));
            downloads.setState(i, DownloadState::Finished);
        }
        for (int i = 0; i < 5 && downloads.rowCount() > 40; ++i)
            downloads.remove(0);
        std::printf("round %d\n", round);
        std::fflush(stdout);
    }
}
