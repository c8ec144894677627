#include "app/Commands.h"
#include "app/ListenController.h"
#include "app/TfrmMain.h"
#include "downloads/DownloadListModel.h"
#include "playback/TrackPlayer.h"
#include "service/ServiceAddresses.h"
#include "service/ServiceContext.h"
#include "session/Session.h"

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "GuiTestSupport.h"
#include "SoundServer.h"
#ifdef WAVECRATE_TEST_BUS
#include "SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#endif

#include <QAction>
#include <QApplication>
#include <QAudio>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

SoundServer *TestSoundServer = nullptr;
// The session bus the windows' players answer on, when the tests have one.
bool TestBusRuns = false;

// Far beyond any healthy request to the local server or start of a sound
// pipeline: a safety net, not a measure.
constexpr int Deadline = 20000;
constexpr double Low = 660;
constexpr double High = 990;

enum TrackId : qint64 { LowProgressive = 1, HighHls = 2, TwoTones = 3, Removed = 4, Refused = 5 };

// The local catalogue with the window's service context aimed at it, a
// store and a download folder of the test's own.
class WindowFixture
{
public:
    WindowFixture()
        : m_server(CatalogueServer::Transport::Tls)
    {
        m_store.set({{u"Volume"_s, 100}});
    }

    CatalogueServer &server() { return m_server; }
    TfrmMain &window() { return *m_window; }
    QTemporaryDir &folder() { return m_folder; }
    ThrowawayStore &store() { return m_store; }

    void makeWindow()
    {
        m_window.reset();
        m_session = std::make_unique<Session>(ServiceAddresses::singleHost(m_server.hostAndPort(), m_server.caFile()));
        m_window = std::make_unique<TfrmMain>(*m_session, m_prompts);
        m_window->SetDownloadFolder(m_folder.path() + u'/');
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void closeWindow()
    {
        m_window->close();
        m_window.reset();
        m_session.reset();
    }

    template<typename T>
    T *find(const QString &name) const
    {
        T *found = m_window->findChild<T *>(name);
        if (!found)
            qFatal("no %s", qPrintable(name));
        return found;
    }
    QTreeView *results() const { return find<QTreeView>(u"lvSearchResults"_s); }
    QTreeView *downloads() const { return find<QTreeView>(u"lvDownloads"_s); }
    QToolButton *button() const { return find<QToolButton>(u"btnListen"_s); }
    QSlider *position() const { return find<QSlider>(u"tbListenPosition"_s); }
    QSlider *volume() const { return find<QSlider>(u"tbListenVolume"_s); }
    QString label(const QString &name) const { return find<QLabel>(name)->text(); }
    QString statusWord() const { return label(u"statusPanel3"_s); }
    ListenController &listening() const { return m_window->listening(); }
    QAction *popupEntry(const QString &caption) const
    {
        for (QAction *action : find<QMenu>(u"PopupSearch"_s)->actions()) {
            if (withoutMnemonic(action->text()) == caption)
                return action;
        }
        return nullptr;
    }

    // Lists every track of the catalogue through the Search command.
    void search(const QString &text, int rows)
    {
        find<QComboBox>(u"cbSearchTrack"_s)->setEditText(text);
        m_window->commands().Search->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->commands().Search->isEnabled() && results()->model()->rowCount() == rows,
                                 Deadline);
    }

    // The result of that title, selected and under the cursor, and the list
    // holding the keyboard focus.
    void selectResult(const QString &title)
    {
        QAbstractItemModel *model = results()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                if (model->index(row, column).data().toString() == title) {
                    results()->setFocus();
                    results()->selectionModel()->setCurrentIndex(
                        model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    return;
                }
            }
        }
        qFatal("no result %s", qPrintable(title));
    }

    QStringList filesInFolder() const { return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden); }

private:
    ThrowawayStore m_store;
    AnsweringPrompts m_prompts;
    QTemporaryDir m_folder;
    CatalogueServer m_server;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<TfrmMain> m_window;
};

// Waits until the tone sounds clearly above the other and gives its
// strength over the last stretch of the recording, in which it did or, past
// the deadline, did not.
double hear(double tone, double other)
{
    constexpr qsizetype Stretch = SoundServer::Rate * 3 / 10;
    double heard = 0;
    WaitUntil(
        [&] {
            const qsizetype now = TestSoundServer->mark();
            if (now < Stretch)
                return false;
            const QList<qint16> stretch = TestSoundServer->samplesSince(now - Stretch);
            heard = ToneAmplitude(stretch, tone);
            return heard > 4000 && ToneAmplitude(stretch, other) < heard / 10;
        },
        std::chrono::milliseconds(Deadline));
    return heard;
}

// How loud the next while is.
double loudnessOver(std::chrono::milliseconds duration)
{
    const qsizetype from = TestSoundServer->mark();
    runEventLoop(duration);
    return Loudness(TestSoundServer->samplesSince(from));
}

// Silence once the sound already on its way has drained.
double loudnessAfterStop()
{
    runEventLoop(300ms);
    return loudnessOver(600ms);
}

} // namespace

class ListenTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> f;
    QByteArray m_low;
    QByteArray m_high;
    QByteArray m_twoTones;

    void addTrack(qint64 id, const QString &title, const QByteArray &audio, bool progressive, qint64 durationMs)
    {
        CatalogueTrack track;
        track.id = id;
        track.title = title;
        track.durationMs = durationMs;
        track.audio = audio;
        track.progressive = progressive;
        track.hls = !progressive;
        track.hlsSegments = 6;
        f->server().addTrack(track);
    }

    void pressSpace(QWidget *list) { QTest::keyClick(list, Qt::Key_Space); }

    // Space on that result, and its sound has begun: what the recording
    // holds from then on is this track's, not what an earlier one left.
    void spaceOn(const QString &title)
    {
        f->selectResult(title);
        QSignalSpy started(&f->listening(), &ListenController::started);
        pressSpace(f->results());
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, Deadline);
        QCOMPARE(f->listening().title(), title);
    }

private slots:
    void initTestCase()
    {
        QString problem;
        m_low = MakeToneMp3({{Low, 6}}, &problem);
        QVERIFY2(!m_low.isEmpty(), qPrintable(problem));
        m_high = MakeToneMp3({{High, 6}}, &problem);
        QVERIFY2(!m_high.isEmpty(), qPrintable(problem));
        // Long enough that the second tone could not come in time by itself.
        m_twoTones = MakeToneMp3({{Low, 30}, {High, 6}}, &problem);
        QVERIFY2(!m_twoTones.isEmpty(), qPrintable(problem));
    }

    void init()
    {
        f = std::make_unique<WindowFixture>();
        addTrack(LowProgressive, u"Tone low"_s, m_low, true, 6000);
        addTrack(HighHls, u"Tone high"_s, m_high, false, 6000);
        addTrack(TwoTones, u"Tone two"_s, m_twoTones, true, 36000);
        addTrack(Removed, u"Tone removed"_s, m_low, true, 6000);
        addTrack(Refused, u"Tone refused"_s, m_low, false, 6000);
        f->makeWindow();
        f->search(u"tone"_s, 5);
        f->server().clearRequests();
    }

    void cleanup() { f.reset(); }

#ifdef WAVECRATE_TEST_BUS
    // The desktop's sound menu: its Play starts the selected result, as
    // Space does, and asking for the window brings it back from the tray.
    void theSoundMenuPlaysTheSelectedResultAndRaisesTheWindow()
    {
        if (!TestBusRuns)
            QSKIP("No session bus of the tests' own");
        QDBusConnection menu = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"sound-menu"_s);
        const auto cleanup = qScopeGuard([] { QDBusConnection::disconnectFromBus(u"sound-menu"_s); });
        QVERIFY(menu.isConnected());
        const auto call = [&](const QString &service, const QString &path, const QString &interface,
                              const QString &method, const QVariantList &arguments = {}) {
            QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
            message.setArguments(arguments);
            const QDBusPendingCallWatcher watcher(menu.asyncCall(message));
            WaitUntil([&] { return watcher.isFinished(); }, 10s);
            return watcher.reply();
        };
        const QString player = u"org.mpris.MediaPlayer2.wavecrate"_s;
        const QString path = u"/org/mpris/MediaPlayer2"_s;
        QTRY_VERIFY_WITH_TIMEOUT(call(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus"_s,
                                      u"NameHasOwner"_s, {player})
                                     .arguments()
                                     .value(0)
                                     .toBool(),
                                 Deadline);

        f->selectResult(u"Tone low"_s);
        QSignalSpy started(&f->listening(), &ListenController::started);
        QCOMPARE(call(player, path, u"org.mpris.MediaPlayer2.Player"_s, u"PlayPause"_s).type(),
                 QDBusMessage::ReplyMessage);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, Deadline);
        QCOMPARE(f->listening().title(), u"Tone low"_s);
        QVERIFY(hear(Low, High) > 4000);

        f->window().hide();
        QCOMPARE(call(player, path, u"org.mpris.MediaPlayer2"_s, u"Raise"_s).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY(f->window().isVisible());
    }
#endif

    void spacePlaysAResultAndSpaceAgainPausesIt_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("tone");
        QTest::addColumn<double>("other");
        QTest::addColumn<QString>("audioPath");
        QTest::newRow("progressive") << u"Tone low"_s << Low << High << u"/audio/1.mp3"_s;
        QTest::newRow("HLS only") << u"Tone high"_s << High << Low << CatalogueServer::hlsSegmentPath(HighHls, 0);
    }

    void spacePlaysAResultAndSpaceAgainPausesIt()
    {
        QFETCH(QString, title);
        QFETCH(double, tone);
        QFETCH(double, other);
        QFETCH(QString, audioPath);
        QVERIFY(f->button()->isEnabled());
        QCOMPARE(f->button()->accessibleName(), u"Listen"_s);

        spaceOn(title);
        QVERIFY(hear(tone, other) > 4000);
        QCOMPARE(f->label(u"lblListenTitle"_s), title);
        QCOMPARE(f->label(u"lblListenTotal"_s), u"00:00:06"_s);
        QTRY_VERIFY(f->label(u"lblListenElapsed"_s) >= u"00:00:01"_s);
        QCOMPARE(f->button()->accessibleName(), u"Pause"_s);
        QCOMPARE(f->window().commands().Listen->text(), u"&Pause Listening"_s);
        QVERIFY(!f->server().requestsTo(audioPath).isEmpty());

        // Space again pauses, and the button and the command say what they
        // would do now; a third Space goes on from where it stood.
        pressSpace(f->results());
        QVERIFY(f->listening().isPaused());
        QVERIFY(loudnessAfterStop() < 50);
        const qint64 pausedAt = f->listening().player().position();
        QCOMPARE(f->label(u"lblListenTitle"_s), title);
        QCOMPARE(f->button()->accessibleName(), u"Go on listening"_s);
        QCOMPARE(f->window().commands().Listen->text(), u"Go &On Listening"_s);
        pressSpace(f->results());
        QVERIFY(!f->listening().isPaused());
        QVERIFY(hear(tone, other) > 4000);
        QVERIFY(f->listening().player().position() >= pausedAt);
        QCOMPARE(f->button()->accessibleName(), u"Pause"_s);

        f->listening().stop();
        QVERIFY(!f->listening().isPlaying());
        QCOMPARE(f->label(u"lblListenTitle"_s), QString());
        QCOMPARE(f->label(u"lblListenElapsed"_s), QString());
        QCOMPARE(f->button()->accessibleName(), u"Listen"_s);
        QCOMPARE(f->window().commands().Listen->text(), u"&Listen"_s);

        // Listening is no download: no row, no file, no work file.
        QCOMPARE(f->downloads()->model()->rowCount(), 0);
        QCOMPARE(f->filesInFolder(), QStringList());
        QCOMPARE(f->statusWord(), QString());
    }

    // Space on another result switches to it; the pop-up's Listen plays the
    // selected one, and the button pauses whatever plays and goes on.
    void anotherResultTakesOverAndTheButtonPauses()
    {
        spaceOn(u"Tone low"_s);
        QVERIFY(hear(Low, High) > 4000);

        spaceOn(u"Tone high"_s);
        QVERIFY(hear(High, Low) > 4000);
        QCOMPARE(f->listening().playingKey(), QString::number(HighHls));
        QCOMPARE(f->label(u"lblListenTitle"_s), u"Tone high"_s);

        f->selectResult(u"Tone low"_s);
        QAction *listen = f->popupEntry(u"Listen"_s);
        QVERIFY(listen && listen->isEnabled());
        listen->trigger();
        QVERIFY(hear(Low, High) > 4000);
        // On the result that plays, the command pauses it.
        QVERIFY(f->popupEntry(u"Pause Listening"_s));

        // With another result selected, the button pauses what plays rather
        // than switching, and goes on with it.
        f->selectResult(u"Tone two"_s);
        QTest::mouseClick(f->button(), Qt::LeftButton);
        QVERIFY(f->listening().isPaused());
        QVERIFY(loudnessAfterStop() < 50);
        QTest::mouseClick(f->button(), Qt::LeftButton);
        QVERIFY(hear(Low, High) > 4000);
        QCOMPARE(f->listening().playingKey(), QString::number(LowProgressive));
    }

    void thePositionSliderSeeks()
    {
        spaceOn(u"Tone two"_s);
        QVERIFY(hear(Low, High) > 4000);
        QSlider *slider = f->position();
        QVERIFY(slider->isEnabled());
        QCOMPARE(slider->maximum(), 36000);

        // A drag into the second tone seeks where it is let go.
        slider->setSliderDown(true);
        slider->setSliderPosition(31000);
        QVERIFY(f->listening().player().position() < 30000);
        slider->setSliderDown(false);
        QVERIFY(f->listening().player().position() >= 31000);
        QVERIFY(hear(High, Low) > 4000);
        QTRY_VERIFY(slider->value() >= 31000);
        QVERIFY(f->label(u"lblListenElapsed"_s) >= u"00:00:31"_s);

        // A click on the groove goes to the place clicked, not a page
        // towards it: a quarter of the way is the first tone again.
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() / 4, slider->height() / 2));
        QVERIFY(f->listening().player().position() > 4000);
        QVERIFY(f->listening().player().position() < 14000);
        QVERIFY(hear(Low, High) > 4000);
    }

    // Each step of the slider is heard; the value outlives the window.
    void theVolumeIsHeardAndKept()
    {
        QCOMPARE(f->volume()->value(), 100);
        spaceOn(u"Tone low"_s);
        QVERIFY(hear(Low, High) > 4000);
        const auto toneOver = [](std::chrono::milliseconds duration) {
            const qsizetype from = TestSoundServer->mark();
            runEventLoop(duration);
            return ToneAmplitude(TestSoundServer->samplesSince(from), Low);
        };
        const double full = toneOver(600ms);

        f->volume()->setValue(40);
        QCOMPARE(f->window().preferences().volume(), 40);
        runEventLoop(300ms);
        const double quieter = toneOver(600ms);
        // 40 on the slider is a ninth of the full amplitude.
        QVERIFY2(quieter > full / 20 && quieter < full / 5, qPrintable(u"%1 against %2"_s.arg(quieter).arg(full)));

        // A volume set on the player from elsewhere (the desktop's sound
        // menu) moves the slider, and is what is kept.
        f->listening().player().setVolume(
            static_cast<float>(QAudio::convertVolume(0.4, QAudio::LogarithmicVolumeScale, QAudio::LinearVolumeScale)));
        QCOMPARE(f->volume()->value(), 40);
        f->listening().player().setVolume(
            static_cast<float>(QAudio::convertVolume(0.55, QAudio::LogarithmicVolumeScale, QAudio::LinearVolumeScale)));
        QCOMPARE(f->volume()->value(), 55);
        f->volume()->setValue(40);

        f->closeWindow();
        QCOMPARE(f->store().value(u"Volume"_s).toInt(), 40);
        f->makeWindow();
        QCOMPARE(f->volume()->value(), 40);
        QCOMPARE(
            f->listening().player().volume(),
            static_cast<float>(QAudio::convertVolume(0.4, QAudio::LogarithmicVolumeScale, QAudio::LinearVolumeScale)));
    }

    void aFailingStreamSaysWhy_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("word");
        QTest::newRow("no stream address") << u"Tone removed"_s << u"protected or removed"_s;
        QTest::newRow("segment refused, renewed and refused again") << u"Tone refused"_s << u"403"_s;
    }

    void aFailingStreamSaysWhy()
    {
        QFETCH(QString, title);
        QFETCH(QString, word);
        f->server().setStatus(u"/media/%1/stream/progressive"_s.arg(Removed), 404);
        f->server().setStatus(CatalogueServer::hlsSegmentPath(Refused, 0), 403);
        f->selectResult(title);
        pressSpace(f->results());
        QTRY_VERIFY_WITH_TIMEOUT(f->statusWord().contains(word), Deadline);
        QVERIFY(!f->listening().isPlaying());
        QCOMPARE(f->label(u"lblListenTitle"_s), QString());
        QVERIFY(loudnessOver(500ms) < 50);

        // The word goes when a track sounds.
        spaceOn(u"Tone low"_s);
        QVERIFY(hear(Low, High) > 4000);
        QTRY_COMPARE(f->statusWord(), QString());
    }

    // Space on a finished download plays its file; on any other row the
    // list keeps Space for itself.
    void spaceOnAFinishedDownloadPlaysItsFile()
    {
        f->selectResult(u"Tone high"_s);
        f->window().commands().Download->trigger();
        QAbstractItemModel *rows = f->downloads()->model();
        QCOMPARE(rows->rowCount(), 1);
        const auto finished = [&] {
            return static_cast<DownloadListModel *>(rows)->row(0).state == DownloadState::Finished;
        };
        QTRY_VERIFY_WITH_TIMEOUT(finished(), Deadline);
        const QString file = static_cast<DownloadListModel *>(rows)->row(0).finishedFile;

        f->downloads()->setFocus();
        f->downloads()->selectionModel()->setCurrentIndex(
            rows->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        pressSpace(f->downloads());
        QVERIFY(hear(High, Low) > 4000);
        QCOMPARE(f->listening().playingKey(), file);
        pressSpace(f->downloads());
        QVERIFY(f->listening().isPaused());
        QCOMPARE(f->filesInFolder(), QStringList{QFileInfo(file).fileName()});
        f->listening().stop();

        // A file that has gone since is told, as Open File tells it.
        QVERIFY(QFile::remove(file));
        pressSpace(f->downloads());
        QVERIFY(!f->listening().isPlaying());
        QCOMPARE(f->statusWord(), u"File not found!"_s);
    }
};

// Without any sound server, listening is off with its word, and the rest of
// the window goes on.
class NoSoundListenTest : public QObject
{
    Q_OBJECT

private slots:
    void listeningIsOffWithItsWord()
    {
        WindowFixture f;
        CatalogueTrack track;
        track.id = 1;
        track.title = u"Tone"_s;
        f.server().addTrack(track);
        f.makeWindow();
        QVERIFY(!f.listening().player().hasSoundOutput());
        QVERIFY(!f.button()->isEnabled());
        QVERIFY(f.button()->toolTip().contains(u"No sound output"_s));
        QVERIFY(!f.window().commands().Listen->isEnabled());

        f.search(u"tone"_s, 1);
        f.selectResult(u"Tone"_s);
        f.server().clearRequests();
        QCOMPARE(f.statusWord(), QString());
        // Space, the one way in that is not disabled, says why nothing plays.
        QTest::keyClick(f.results(), Qt::Key_Space);
        QVERIFY(f.statusWord().contains(u"No sound output"_s));
        runEventLoop(200ms);
        QVERIFY(!f.listening().isPlaying());
        QVERIFY(f.server().requestsTo(u"/media/1/stream/progressive"_s).isEmpty());
        // Downloads are unaffected.
        f.window().commands().Download->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(static_cast<DownloadListModel *>(f.downloads()->model())->row(0).state
                                     == DownloadState::Finished,
                                 Deadline);
    }
};

// The sound server comes before the application, so that Qt Multimedia
// finds it the first time it looks; with --no-sound-server, an address where
// none listens, and no fallback to one that a desktop session might start.
int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--no-sound-server") == 0) {
        const QTemporaryDir runtime;
        qputenv("PULSE_SERVER", (u"unix:"_s + runtime.filePath(u"nothing-here"_s)).toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        qputenv("PULSE_CLIENTCONFIG", "/dev/null");
        argv[1] = argv[0];
        int count = argc - 1;
        QApplication application(count, argv + 1);
        NoSoundListenTest test;
        return QTest::qExec(&test, count, argv + 1);
    }
    SoundServer server;
    if (!server.problem().isEmpty()) {
        qWarning("No sound server for the listening tests: %s", qPrintable(server.problem()));
        return 1;
    }
    qputenv("PULSE_SERVER", server.address().toUtf8());
    TestSoundServer = &server;
#ifdef WAVECRATE_TEST_BUS
    // Before the application, so that the windows' players find it: never
    // the desktop's own bus, where a real sound menu would see them.
    SessionBus bus;
    TestBusRuns = bus.problem().isEmpty();
    if (TestBusRuns)
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
#endif
    QApplication application(argc, argv);
    ListenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ListenTest.moc"
