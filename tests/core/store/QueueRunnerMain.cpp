// Starts as the program does over a kept list, without a window: the store
// given on the command line is opened, its list restored, and the queue
// fetches every waiting row into the folder, writing each change into the
// store. Once no row waits and the store has every change it prints "done"
// and exits, and waits for the store until then. It prints "store failing"
// and "store works" when the store's writes begin to fail and work again. The crash tests kill it in the middle of its
// work and start it again over the same store.

#include "downloads/DownloadListModel.h"
#include "downloads/DownloadQueue.h"
#include "service/HttpChannel.h"
#include "store/DownloadKeeper.h"
#include "store/DownloadStore.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: wavecrate_queue_runner STORE FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    DownloadStore store(QString::fromLocal8Bit(argv[1]));
    if (store.open() != DownloadStore::Outcome::Opened) {
        std::fprintf(stderr, "%s\n", qPrintable(store.problem()));
        return 1;
    }
    DownloadListModel downloads;
    DownloadKeeper keeper(downloads, store);
    HttpChannel httpSearch(u"application/json"_s);
    HttpChannel httpDownload(u"*/*"_s);
    HttpChannel artwork(u"image/*"_s);
    DownloadQueue::Host host;
    host.downloadFolder = [&folder] { return QString(folder); };
    host.clientId = [] { return u"runner"_s; };
    host.writeTags = [] { return true; };
    host.artwork = &artwork;
    DownloadQueue queue(downloads, httpSearch, httpDownload, std::move(host));

    const auto say = [](const char *line) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    };
    QObject::connect(&store, &DownloadStore::writesFailing, &application, [&] { say("store failing"); });
    QObject::connect(&store, &DownloadStore::writesWorkAgain, &application, [&] { say("store works"); });
    const auto finishWhenAllIsKept = [&] {
        if (queue.passRunning() || !queue.NoDownloadWaiting())
            return;
        keeper.flush();
        if (keeper.isBehind())
            return;
        say("done");
        QCoreApplication::quit();
    };
    QObject::connect(&queue, &DownloadQueue::finishedCountChanged, &application, finishWhenAllIsKept);
    QObject::connect(&store, &DownloadStore::writesWorkAgain, &application, finishWhenAllIsKept);
    keeper.restore();
    queue.DownloadTimer().start();
    // A list with nothing left to fetch is done at once.
    QTimer::singleShot(0, &application, finishWhenAllIsKept);
    return QCoreApplication::exec();
}
