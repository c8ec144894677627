#include "app/Commands.h"
#include "app/TfrmMain.h"
#include "session/Session.h"

#include "GuiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <csignal>
#include <memory>
#include <utility>

#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {

// A virtual X screen of 1600 x 1000 with a window manager that draws
// frames (openbox), for this process alone. Started before the
// application, which then shows its windows there; without Xvfb or openbox
// the test is skipped, and the application runs offscreen.
class FramedDesktop final
{
public:
    FramedDesktop()
    {
        const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
        const QString openbox = QStandardPaths::findExecutable(u"openbox"_s);
        if (xvfb.isEmpty() || openbox.isEmpty() || QStandardPaths::findExecutable(u"xdpyinfo"_s).isEmpty()) {
            m_problem = u"Xvfb, xdpyinfo and openbox are not installed (scripts/install-deps.sh --test)"_s;
            return;
        }
        // A display number no other server holds.
        int display = 90;
        while (display < 200
               && (QFileInfo::exists(u"/tmp/.X%1-lock"_s.arg(display))
                   || QFileInfo::exists(u"/tmp/.X11-unix/X%1"_s.arg(display))))
            ++display;
        const QString name = u":%1"_s.arg(display);
        if (!QProcess::startDetached(xvfb, {name, u"-screen"_s, u"0"_s, u"1600x1000x24"_s, u"-nolisten"_s, u"tcp"_s},
                                     {}, &m_xvfb)) {
            m_problem = u"Xvfb did not start"_s;
            return;
        }
        // The server is ready when a client's request is answered on its
        // display, which may take seconds on a busy machine.
        const QDeadlineTimer deadline(std::chrono::minutes(2));
        while (!displayAnswers(name)) {
            if (deadline.hasExpired()) {
                m_problem = u"Xvfb did not answer on its display"_s;
                return;
            }
            QThread::msleep(50);
        }
        qputenv("DISPLAY", name.toLatin1());
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
        // openbox runs its start-up command once it manages the screen; a
        // window mapped before that may never be exposed.
        const QString ready = m_home.filePath(u"ready"_s);
        if (!QProcess::startDetached(openbox, {u"--sm-disable"_s, u"--startup"_s, u"touch "_s + ready}, {},
                                     &m_windowManager)) {
            m_problem = u"openbox did not start"_s;
            return;
        }
        while (!QFileInfo::exists(ready) && !deadline.hasExpired())
            QThread::msleep(50);
        if (!QFileInfo::exists(ready)) {
            m_problem = u"openbox did not take the screen"_s;
            return;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
    }

    ~FramedDesktop()
    {
        for (const qint64 process : {m_windowManager, m_xvfb}) {
            if (process > 0)
                ::kill(static_cast<pid_t>(process), SIGTERM);
        }
    }

    FramedDesktop(const FramedDesktop &) = delete;
    FramedDesktop &operator=(const FramedDesktop &) = delete;

    // Why there is no framed desktop; empty when there is one.
    QString problem() const { return m_problem; }

private:
    static bool displayAnswers(const QString &display)
    {
        if (!QFileInfo::exists(u"/tmp/.X11-unix/X"_s + display.mid(1)))
            return false;
        QProcess info;
        info.setStandardOutputFile(QProcess::nullDevice());
        info.setStandardErrorFile(QProcess::nullDevice());
        info.start(u"xdpyinfo"_s, {u"-display"_s, display});
        return info.waitForFinished(30000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
    }

    QTemporaryDir m_home;
    qint64 m_xvfb = 0;
    qint64 m_windowManager = 0;
    QString m_problem;
};

bool framed(const QWidget &window)
{
    return window.frameGeometry() != window.geometry();
}

} // namespace

class WindowManagerTest : public QObject
{
    Q_OBJECT

public:
    explicit WindowManagerTest(QString problem)
        : m_problem(std::move(problem))
    {
    }

private:
    QRect storedPlace() const
    {
        return {m_store->value(u"PosLeft"_s).toInt(), m_store->value(u"PosTop"_s).toInt(),
                m_store->value(u"Width"_s).toInt(), m_store->value(u"Height"_s).toInt()};
    }

    QString m_problem;
    std::unique_ptr<ThrowawayStore> m_store;
    AnsweringPrompts m_prompts;

private slots:
    void initTestCase()
    {
        if (!m_problem.isEmpty())
            QSKIP(qPrintable(m_problem));
        QApplication::setApplicationName(u"Tessaly Wavecrate"_s);
        m_store = std::make_unique<ThrowawayStore>();
    }

    // With frames drawn around it, a window remembered on a larger screen
    // (or one unplugged since) comes back whole: its frame, title bar and
    // status bar included, on the one screen there is. The place it saves
    // is its frame's, which the next start gives back as it was.
    void aPlaceFromALargerScreenComesBackWholeInItsFrame()
    {
        m_store->set({{u"RememberWindowPos"_s, 1},
                      {u"PosLeft"_s, 5000},
                      {u"PosTop"_s, 3000},
                      {u"Width"_s, 3000},
                      {u"Height"_s, 2000}});
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(screen.size(), QSize(1600, 1000));

        Session session;
        auto window = std::make_unique<TfrmMain>(session, m_prompts);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), 30000));
        // The window manager frames the window once it maps it.
        QTRY_VERIFY_WITH_TIMEOUT(framed(*window), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry(), screen, 20000);
        const QStatusBar *status = window->statusBar();
        QVERIFY(screen.contains(QRect(status->mapToGlobal(QPoint(0, 0)), status->size())));
        const auto *search = window->findChild<QToolButton *>(u"btnSearch"_s);
        QVERIFY(screen.contains(QRect(search->mapToGlobal(QPoint(0, 0)), search->size())));

        window->move(100, 80);
        window->resize(900, 600);
        QTRY_VERIFY_WITH_TIMEOUT(window->frameGeometry().topLeft() == QPoint(100, 80), 20000);
        const QRect frame = window->frameGeometry();
        QVERIFY(window->close());
        QCOMPARE(storedPlace(), frame);
        window.reset();

        auto restarted = std::make_unique<TfrmMain>(session, m_prompts);
        restarted->show();
        QVERIFY(QTest::qWaitForWindowExposed(restarted.get(), 30000));
        QTRY_VERIFY_WITH_TIMEOUT(framed(*restarted), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(restarted->frameGeometry(), frame, 20000);
    }

    // The first start's frame is two thirds of the screen, in its middle;
    // a maximised window that goes to the tray comes back maximised, as it
    // does at a second start, which restores it the same way.
    void theFirstFrameSuitsTheScreenAndMaximisedStaysSo()
    {
        m_store->set({{u"RememberWindowPos"_s, 0}, {u"MinimizeToTray"_s, 1}});
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        Session session;
        TfrmMain window(session, m_prompts);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        QTRY_VERIFY_WITH_TIMEOUT(framed(window), 20000);
        const QRect expected(screen.center() - QPoint(screen.width() / 3, screen.height() / 3), screen.size() * 2 / 3);
        QTRY_VERIFY_WITH_TIMEOUT(
            (window.frameGeometry().topLeft() - expected.topLeft()).manhattanLength() <= 2
                && (window.frameGeometry().bottomRight() - expected.bottomRight()).manhattanLength() <= 2,
            20000);

        window.showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(window.isMaximized(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry(), screen, 20000);
        window.showMinimized();
        QTRY_VERIFY_WITH_TIMEOUT(window.isHidden(), 20000);
        window.commands().Restore->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible() && window.isMaximized(), 20000);
        QVERIFY(!window.isMinimized());
        QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry(), screen, 20000);
        window.showNormal();
    }
};

int main(int argc, char **argv)
{
    FramedDesktop desktop;
    if (!desktop.problem().isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    WindowManagerTest test(desktop.problem());
    return QTest::qExec(&test, argc, argv);
}

#include "WindowManagerTest.moc"
