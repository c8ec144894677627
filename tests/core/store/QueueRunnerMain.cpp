// Starts as the program does over a kept list, without a window: the store
// given on the command line is opened, its list restored, and the queue
// fetches every waiting row into the folder, writing each change into the
// store, its service the local catalogue at the host and CA given. Once no
// row waits it prints "done" and exits. The crash tests kill
// it in the middle of its work and start it again over the same store.

#include "downloads/DownloadQueue.h"
#include "service/ServiceAddresses.h"
#include "session/Session.h"
#include "settings/Preferences.h"
#include "store/DownloadStore.h"

#include <QCoreApplication>
#include <QObject>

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
    session.armQueue();
    DownloadQueue &queue = session.queue();
    QObject::connect(&queue, &DownloadQueue::finishedCountChanged, &application, [&] {
        if (queue.passRunning() || !queue.NoDownloadWaiting())
            return;
        session.shutDown();
        std::printf("done\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
