// Starts as the program does over a kept list, without a window: the store
// given on the command line is opened, its list restored, and the queue
// fetches every waiting row into the folder, writing each change into the
// store, its service the local catalogue at the host and CA given. Once no
// row waits and the store has every change it prints "done" and exits, and
// waits for the store until then. It prints "store failing" and "store
// works" when the store's writes begin to fail and work again. The crash
// tests kill it in the middle of its work and start it again over the same
// store.

#include "downloads/DownloadQueue.h"
#include "service/ServiceAddresses.h"
#include "session/Session.h"
#include "settings/Preferences.h"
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
    if (argc != 5) {
        std::fprintf(stderr, "usage: wavecrate_queue_runner STORE FOLDER SERVICE_HOST CA_FILE\n");
        return 2;
    }
    Session session(ServiceAddresses::singleHost(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])));
    session.preferences().setDownloadFolder(QString::fromLocal8Bit(argv[2]));
    session.preferences().setClientId(u"runner"_s);
    session.preferences().setWriteTags(true);
    if (session.keepDownloads(QString::fromLocal8Bit(argv[1])) != DownloadStore::Outcome::Opened) {
        std::fprintf(stderr, "%s\n", qPrintable(session.store()->problem()));
        return 1;
    }
    DownloadQueue &queue = session.queue();
    DownloadStore &store = *session.store();
    const auto say = [](const char *line) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    };
    QObject::connect(&store, &DownloadStore::writesFailing, &application, [&] { say("store failing"); });
    QObject::connect(&store, &DownloadStore::writesWorkAgain, &application, [&] { say("store works"); });
    const auto finishWhenAllIsKept = [&] {
        if (queue.passRunning() || !queue.NoDownloadWaiting())
            return;
        session.keeper()->flush();
        if (session.keeper()->isBehind())
            return;
        session.shutDown();
        say("done");
        QCoreApplication::quit();
    };
    QObject::connect(&queue, &DownloadQueue::passEnded, &application, finishWhenAllIsKept);
    QObject::connect(&store, &DownloadStore::writesWorkAgain, &application, finishWhenAllIsKept);
    session.armQueue();
    // A list with nothing left to fetch is done at once.
    QTimer::singleShot(0, &application, finishWhenAllIsKept);
    return QCoreApplication::exec();
}
