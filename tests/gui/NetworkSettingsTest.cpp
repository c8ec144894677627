/*
 * Drives the main window and settings dialog through their own commands and widgets, then checks
 * the result in the live preferences, in the settings store and in the traffic that local servers
 * saw. One session bus and one TLS catalogue server serve the whole run, while each test function
 * and data row starts from a new store and new prompts. A test builds its session and windows with
 * start(), then passes its edits as a callback to runSettings(), which opens the dialog and sees
 * that it is closed again. The bus address has to be in the environment before the first session
 * is made.
 */
#include "app/Commands.h"
#include "app/TfrmMain.h"
#include "app/TfrmSettings.h"
#include "service/ServiceAddresses.h"
#include "session/Session.h"
#include "settings/Preferences.h"
#include "settings/ProxyPasswordKeeper.h"
#include "settings/Settings.h"
#include "shell/TfrmAbout.h"

#include "CatalogueServer.h"
#include "ConnectProxy.h"
#include "GuiTestSupport.h"
#include "SessionBus.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Makes the enum known to Qt's meta-type system, so that it can be a column of a data table and be
// fetched back with its type.
Q_DECLARE_METATYPE(ProxyMode)

namespace {

// Far beyond any healthy answer of the local servers or of the bus: a
// safety net, not a measure.
constexpr int Deadline = 20000;
// Both sides get this one value: initTestCase() gives it to the server and init() writes it to
// each store as ClientID.
const QString ClientId = u"network-settings-client"_s;

// Every message the program logs while one lives.
class LogWatch final
{
public:
    // Starts from an empty list, so messages of an earlier watch do not count. While a watch
    // lives, messages are collected and not passed on to the previous handler, so they do not show
    // in the test's output.
    LogWatch()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { s_messages << message; });
    }
    // Puts back the handler found at construction, so nested watches have to end in the reverse of
    // the order they were made in.
    ~LogWatch() { qInstallMessageHandler(m_previous); }
    // A copy would put the old handler back when it ends, while the first watch is still in use.
    LogWatch(const LogWatch &) = delete;
    LogWatch &operator=(const LogWatch &) = delete;

    static QString all() { return s_messages.join(u'\n'); }

private:
    // Static because Qt takes a plain function as handler: the lambda can capture nothing, so it
    // has no object to write to.
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

// The dialog's network parts, found by their object names.
struct NetworkParts
{
    explicit NetworkParts(TfrmSettings &dialog)
        : window(dialog)
    {
    }

    // Searches the whole widget tree below the dialog by type and name together. A part that was
    // renamed or changed its class ends the run here with its name, rather than as a null pointer
    // somewhere in a test.
    template<typename Part>
    Part *find(const char *name) const
    {
        auto *part = window.findChild<Part *>(QLatin1String(name));
        if (!part)
            qFatal("the settings dialog has no %s", name);
        return part;
    }

    QRadioButton *modeButton(ProxyMode mode) const
    {
        // With no default, a compiler can point out a mode that is added to the enum but not here.
        switch (mode) {
        case ProxyMode::None: return rbProxyNone;
        case ProxyMode::System: return rbProxySystem;
        case ProxyMode::Manual: return rbProxyManual;
        }
        return nullptr;
    }

    // Types into a field as the user would, so that it counts as edited.
    static void type(QLineEdit *field, const QString &text)
    {
        // Selecting and deleting first makes the text replace the old one; an empty text just
        // leaves the field cleared. Key events pass the field's validator and length limit one
        // character at a time, which setText() would not do.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Has to stay the first member: the initialisers below call find(), which uses it, and members
    // are initialised in the order of their declaration.
    TfrmSettings &window;
    QTabWidget *PC = find<QTabWidget>("PC");
    QRadioButton *rbProxyNone = find<QRadioButton>("rbProxyNone");
    QRadioButton *rbProxySystem = find<QRadioButton>("rbProxySystem");
    QRadioButton *rbProxyManual = find<QRadioButton>("rbProxyManual");
    QLineEdit *edtProxyHost = find<QLineEdit>("edtProxyHost");
    QLineEdit *edtProxyPort = find<QLineEdit>("edtProxyPort");
    QLineEdit *edtProxyUser = find<QLineEdit>("edtProxyUser");
    QLineEdit *edtProxyPassword = find<QLineEdit>("edtProxyPassword");
    QLabel *lblProxyHostProblem = find<QLabel>("lblProxyHostProblem");
    QLabel *lblProxyPasswordNote = find<QLabel>("lblProxyPasswordNote");
    QSpinBox *seFollowInterval = find<QSpinBox>("seFollowInterval");
    QPushButton *btnOK = find<QPushButton>("btnOK");
};

// Whatever keyring a test's keeper reaches, it is never the program's own
// entry.
Session &withTestKeyringEntry(Session &session)
{
    // Hands back the session it was given, so the entry can be changed inside Program's
    // initialiser list, before the main window gets the session.
    session.proxyPasswordKeeper().setEntry(u"com.nordvane.Wavecrate.test"_s, u"proxy-password"_s);
    return session;
}

} // namespace

// The proxy and following settings of the dialog, in a window over a session
// bus of the test's own, where no keyring answers, and a search through a
// CONNECT proxy of the test's own.
class NetworkSettingsTest : public QObject
{
    Q_OBJECT

private:
    // The order of the members matters. The window is built on the session, and the dialogs are
    // given the window's address, so they come after it and are destroyed before it. A Qt parent
    // that went first would try to delete its children, and these are members, not heap objects.
    struct Program
    {
        Program(const ServiceAddresses &addresses, Prompts &prompts)
            : session(addresses)
            , main(withTestKeyringEntry(session), prompts)
        {
            // The constructor's body runs once all members exist, so the dialogs are complete here
            // although they are declared further down.
            main.setDialogs(&settings, &about);
        }
        Session session;
        TfrmMain main;
        TfrmSettings settings{&main};
        TfrmAbout about{&main};
    };

    std::unique_ptr<Program> start()
    {
        // Points the services at the local server and names the CA file that its certificate is
        // checked with.
        auto program = std::make_unique<Program>(
            ServiceAddresses::singleHost(m_server->hostAndPort(), m_server->caFile()), *m_prompts);
        program->main.show();
        // Waits for Qt's default time; a window not exposed by then costs a warning, and the test
        // goes on.
        if (!QTest::qWaitForWindowExposed(&program->main))
            qWarning("the main window was not exposed");
        return program;
    }

    // Runs the Settings command and hands edit the dialog as the command
    // has filled it; a check that fails inside edit returns early, so the
    // dialog is closed for it.
    static void runSettings(Program &program, const std::function<void(const NetworkParts &)> &edit)
    {
        // The command has to return with the dialog still open, because edit runs after it. A
        // dialog run with exec() would block here.
        program.main.commands().Settings->trigger();
        QVERIFY(program.settings.isVisible());
        // A check that fails in edit leaves only edit: the calling test carries on with its next
        // line, though it is already marked as failed.
        edit(NetworkParts(program.settings));
        if (program.settings.isVisible())
            program.settings.reject();
    }

    QByteArray storedFile() const
    {
        QFile file(m_store->path());
        // A file that cannot be opened looks like an empty one, so a check that something is
        // absent needs one beside it that something is present.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<SessionBus> m_bus;
    std::unique_ptr<CatalogueServer> m_server;
    std::unique_ptr<ThrowawayStore> m_store;
    std::unique_ptr<AnsweringPrompts> m_prompts;

private slots:
    void initTestCase()
    {
        QApplication::setApplicationName(u"Tessaly Wavecrate"_s);
        // Keeps number formats and other texts that follow the locale the same on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_bus = std::make_unique<SessionBus>();
        // When initTestCase() fails, QtTest runs none of the test functions, so no case goes on
        // without the bus.
        QVERIFY2(m_bus->problem().isEmpty(), qPrintable(m_bus->problem()));
        // D-Bus clients look up this variable when they connect to the session bus, so it is set
        // before any program starts.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
        // The machine's proxy variables stay out of the cases.
        for (const char *name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        m_server =
            std::make_unique<CatalogueServer>(CatalogueServer::Transport::Tls, CatalogueServer::Certificate::Trusted);
        m_server->setClientId(ClientId);
        // Three tracks share one genre, so a search for it has a known answer: three rows.
        for (const qint64 id : {1, 2, 3}) {
            CatalogueTrack track;
            track.id = id;
            track.title = u"Tunnelled %1"_s.arg(id);
            track.genre = u"tunnelgenre"_s;
            m_server->addTrack(track);
        }
    }
    void cleanupTestCase()
    {
        m_server.reset();
        // Goes before the bus ends, so that the variable never names a bus that is gone.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        m_bus.reset();
    }

    void init()
    {
        // init() runs before each data row too, so what one row stores cannot make the next one
        // pass.
        m_store = std::make_unique<ThrowawayStore>();
        m_store->set({{u"ClientID"_s, ClientId}});
        m_prompts = std::make_unique<AnsweringPrompts>();
    }
    void cleanup()
    {
        // The main window was given a reference to these prompts. Each test holds its program in a
        // local variable, so the program is gone before this runs.
        m_prompts.reset();
        m_store.reset();
    }

    void eachProxyModeAndFieldIsShownAndApplied_data()
    {
        QTest::addColumn<ProxyMode>("mode");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("portShown");
        QTest::addColumn<QString>("modeStored");
        // A port of 0 means that none is set: the field is then empty and only its placeholder
        // shows 8080. A port such as 3128 is shown as its digits.
        QTest::newRow("none") << ProxyMode::None << QString() << 0 << QString() << QString() << u"None"_s;
        QTest::newRow("the system's") << ProxyMode::System << QString() << 0 << QString() << QString() << u"System"_s;
        QTest::newRow("this one") << ProxyMode::Manual << u"proxy.example"_s << 3128 << u"someone"_s << u"3128"_s
                                  << u"Manual"_s;
        QTest::newRow("this one, at its usual port")
            << ProxyMode::Manual << u"10.0.0.7"_s << 0 << QString() << QString() << u"Manual"_s;
        // Values that the chosen mode does not use must survive both showing and storing; 65535 is
        // also the highest port the field takes.
        QTest::newRow("the system's, a manual one kept")
            << ProxyMode::System << u"proxy.example"_s << 65535 << u"someone"_s << u"65535"_s << u"System"_s;
    }

    // The dialog shows the preferences' proxy, its fields usable only for
    // "This proxy"; what is typed there is what OK stores.
    void eachProxyModeAndFieldIsShownAndApplied()
    {
        QFETCH(ProxyMode, mode);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, portShown);
        QFETCH(QString, modeStored);
        const auto program = start();
        Preferences &preferences = program->session.preferences();

        // The first half goes from preferences to dialog: values set in code must appear in the
        // fields, and an OK without edits must leave the mode as it was.
        preferences.setProxyMode(mode);
        preferences.setProxyHost(host);
        preferences.setProxyPort(port);
        preferences.setProxyUser(user);
        runSettings(*program, [&](const NetworkParts &dialog) {
            QVERIFY(dialog.modeButton(mode)->isChecked());
            QCOMPARE(dialog.edtProxyHost->text(), host);
            QCOMPARE(dialog.edtProxyPort->text(), portShown);
            QCOMPARE(dialog.edtProxyPort->placeholderText(), u"8080"_s);
            QCOMPARE(dialog.edtProxyUser->text(), user);
            QVERIFY(dialog.edtProxyPassword->text().isEmpty());
            for (const QLineEdit *field :
                 {dialog.edtProxyHost, dialog.edtProxyPort, dialog.edtProxyUser, dialog.edtProxyPassword})
                QCOMPARE(field->isEnabled(), mode == ProxyMode::Manual);
            QVERIFY(dialog.btnOK->isEnabled());
            dialog.btnOK->click();
        });
        QCOMPARE(preferences.proxyMode(), mode);

        // From the program's defaults, as typed.
        preferences.setProxyMode(ProxyMode::System);
        // Clears what the first half set. Otherwise the values compared at the end could be left
        // over from it and not come from the typing.
        preferences.setProxyHost({});
        preferences.setProxyPort(0);
        preferences.setProxyUser({});
        runSettings(*program, [&](const NetworkParts &dialog) {
            // The fields are enabled only in manual mode, so it is chosen first, and the row's own
            // mode after the typing. In the last row this types proxy.example and 65535, then
            // switches to the system's proxy, and OK must store all of it.
            dialog.rbProxyManual->click();
            NetworkParts::type(dialog.edtProxyHost, host);
            NetworkParts::type(dialog.edtProxyPort, portShown);
            NetworkParts::type(dialog.edtProxyUser, user);
            dialog.modeButton(mode)->click();
            dialog.btnOK->click();
        });
        QCOMPARE(preferences.proxyMode(), mode);
        QCOMPARE(preferences.proxyHost(), host);
        QCOMPARE(preferences.proxyPort(), port);
        QCOMPARE(preferences.proxyUser(), user);
        QCOMPARE(m_store->value(u"ProxyMode"_s).toString(), modeStored);
        QCOMPARE(m_store->value(u"ProxyHost"_s).toString(), host);
        QCOMPARE(m_store->value(u"ProxyPort"_s).toInt(), port);
        QCOMPARE(m_store->value(u"ProxyUser"_s).toString(), user);
    }

    // "This proxy" needs a host: OK, Enter among them, takes none until one
    // is typed, and the page says why beside the field.
    void thisProxyWithoutAHostIsRefused()
    {
        const auto program = start();
        Preferences &preferences = program->session.preferences();
        runSettings(*program, [&](const NetworkParts &dialog) {
            // isVisible() is true only if the page around a widget is shown as well, so the proxy
            // page has to be in front. isHidden() looks at the widget's own state alone.
            dialog.PC->setCurrentWidget(dialog.find<QWidget>("tsProxy"));
            QVERIFY(dialog.rbProxySystem->isChecked());
            QVERIFY(dialog.lblProxyHostProblem->isHidden());
            dialog.rbProxyManual->click();
            QVERIFY(!dialog.btnOK->isEnabled());
            QVERIFY(dialog.lblProxyHostProblem->isVisible());
            QCOMPARE(dialog.lblProxyHostProblem->text(), u"A proxy needs a host: its name or address."_s);
            // Return in a line edit would press the dialog's default button; with OK disabled, the
            // dialog has to stay open.
            QTest::keyClick(dialog.edtProxyUser, Qt::Key_Return);
            QVERIFY(dialog.window.isVisible());

            const struct
            {
                QString typed;
                // Blanks alone count as no host. The cases alternate between refused and taken, so
                // the button and the message are seen to change in both directions.
                bool taken;
            } cases[] = {{u"   "_s, false}, {u"proxy.example"_s, true}, {QString(), false}, {u"10.0.0.7"_s, true}};
            for (const auto &c : cases) {
                NetworkParts::type(dialog.edtProxyHost, c.typed);
                QCOMPARE(dialog.btnOK->isEnabled(), c.taken);
                QCOMPARE(dialog.lblProxyHostProblem->isVisible(), !c.taken);
            }
            // Another mode needs none.
            dialog.edtProxyHost->clear();
            QVERIFY(!dialog.btnOK->isEnabled());
            dialog.rbProxyNone->click();
            QVERIFY(dialog.btnOK->isEnabled());
            QVERIFY(dialog.lblProxyHostProblem->isHidden());
            dialog.rbProxyManual->click();
            QVERIFY(!dialog.btnOK->isEnabled());
            // A port past 65535 or with more than digits cannot be typed.
            const struct
            {
                // Each key is refused if the result would not be valid. For 655350 the last 0 is
                // dropped, leaving 65535; for 70000 the fifth digit would pass the limit, leaving
                // 7000. A letter or a minus sign is skipped and the digits after it still count.
                QString typed;
                QString taken;
            } ports[] = {{u"655350"_s, u"65535"_s}, {u"70000"_s, u"7000"_s}, {u"8a1"_s, u"81"_s}, {u"-1"_s, u"1"_s}};
            for (const auto &p : ports) {
                NetworkParts::type(dialog.edtProxyPort, p.typed);
                QCOMPARE(dialog.edtProxyPort->text(), p.taken);
            }
            dialog.window.reject();
        });
        // The dialog was left with manual mode chosen, so this shows that rejecting it stores
        // nothing.
        QCOMPARE(preferences.proxyMode(), ProxyMode::System);
    }

    // The password goes to the keeper, in force at once; on this bus no
    // keyring answers, so it lasts this run only, which the page says. It is
    // never shown, logged or written into the settings file.
    void thePasswordGoesToTheKeeperAlone()
    {
        // Made before the program, so that messages logged during the start are caught as well.
        const LogWatch log;
        // Blanks and punctuation may be escaped where text is written out. The first six
        // characters are plain letters and a digit, so the searches for them below would still
        // find such a copy.
        const QString password = u"s3cret: of the proxy!"_s;
        const auto program = start();
        ProxyPasswordKeeper &keeper = program->session.proxyPasswordKeeper();
        Preferences &preferences = program->session.preferences();
        // Without a stored proxy user the start asks no keyring.
        QVERIFY(!keeper.loading());
        QCOMPARE(keeper.keeping(), ProxyPasswordKeeper::Keeping::Unknown);

        runSettings(*program, [&](const NetworkParts &dialog) {
            // Opening the dialog is not enough to ask the keyring; only showing the proxy page
            // does.
            QVERIFY(!keeper.loading());
            // The proxy's page asks, and the keyring's answer reaches it.
            QSignalSpy loaded(&keeper, &ProxyPasswordKeeper::loaded);
            // The spy is already listening when the page changes, so even a quick answer is
            // counted.
            dialog.PC->setCurrentWidget(dialog.find<QWidget>("tsProxy"));
            QVERIFY(keeper.loading());
            QVERIFY(dialog.lblProxyPasswordNote->isHidden());
            QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, Deadline);
            QVERIFY(dialog.lblProxyPasswordNote->isVisible());
            // Lets the layout that follows from showing the note finish, so that the height
            // compared below is the final one.
            QCoreApplication::processEvents();
            QCOMPARE(dialog.lblProxyPasswordNote->text(),
                     u"No keyring answers: the password is kept until Wavecrate ends."_s);
            // The wrapped text needs no more height than the label has, so none of it is cut off.
            QVERIFY(dialog.lblProxyPasswordNote->heightForWidth(dialog.lblProxyPasswordNote->width())
                    <= dialog.lblProxyPasswordNote->height());

            dialog.rbProxyManual->click();
            NetworkParts::type(dialog.edtProxyHost, u"127.0.0.1"_s);
            NetworkParts::type(dialog.edtProxyUser, u"someone"_s);
            NetworkParts::type(dialog.edtProxyPassword, password);
            QCOMPARE(dialog.edtProxyPassword->echoMode(), QLineEdit::Password);
            QVERIFY(!dialog.edtProxyPassword->displayText().contains(u"s3cret"_s));
            dialog.btnOK->click();
        });
        // Read before the event loop has run again: the password is in force without waiting for
        // the keyring.
        QCOMPARE(preferences.proxyPassword(), password);
        // The keeper reports from a later turn of the event loop, not from within the click, so a
        // spy made only now still catches it.
        QSignalSpy kept(&keeper, &ProxyPasswordKeeper::kept);
        QTRY_COMPARE_WITH_TIMEOUT(kept.size(), 1, Deadline);
        QCOMPARE(keeper.keeping(), ProxyPasswordKeeper::Keeping::ThisRunOnly);
        // The keyring's failure to keep the password must not take it away from the running
        // program.
        QCOMPARE(preferences.proxyPassword(), password);

        runSettings(*program, [&](const NetworkParts &dialog) {
            QVERIFY(!dialog.lblProxyPasswordNote->isHidden());
            QCOMPARE(dialog.edtProxyPassword->text(), password);
            // OK without a change keeps it; Cancel after one too.
            dialog.btnOK->click();
        });
        QCOMPARE(preferences.proxyPassword(), password);
        runSettings(*program, [&](const NetworkParts &dialog) {
            NetworkParts::type(dialog.edtProxyPassword, u"abandoned"_s);
            dialog.window.reject();
        });
        QCOMPARE(preferences.proxyPassword(), password);

        // Closing comes first, so that whatever is saved on closing is in the file when it is
        // read.
        QVERIFY(program->main.close());
        const QByteArray written = storedFile();
        // Proves that the file was read and holds the dialog's other values; the checks for
        // absence would also pass on an empty array.
        QVERIFY(written.contains("ProxyUser=someone"));
        QVERIFY(!written.contains(password.toUtf8()));
        QVERIFY(!written.contains("s3cret"));
        QVERIFY(!LogWatch::all().contains(u"s3cret"_s));

        // The next start asks the keyring, which has nothing to give.
        Session next;
        // Has to come before loadSettings(), which asks the keyring at once because a proxy user
        // is now stored.
        withTestKeyringEntry(next);
        Settings loaded;
        next.loadSettings(loaded);
        QVERIFY(next.proxyPasswordKeeper().loading());
        QSignalSpy answered(&next.proxyPasswordKeeper(), &ProxyPasswordKeeper::loaded);
        QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 1, Deadline);
        QCOMPARE(next.proxyPasswordKeeper().keeping(), ProxyPasswordKeeper::Keeping::ThisRunOnly);
        // The first session still holds its password, but nothing of it reached the new one. The
        // user name did, through the settings file.
        QVERIFY(next.preferences().proxyPassword().isEmpty());
        QCOMPARE(next.preferences().proxyUser(), u"someone"_s);
    }

    // Hours between the checks of what is followed, 0 shown as "only when
    // asked", as the preferences hold them and as OK stores them.
    void theFollowIntervalIsASetting()
    {
        const auto program = start();
        Preferences &preferences = program->session.preferences();
        // The store holds no interval yet, so this is the program's default.
        QCOMPARE(preferences.followInterval(), 6);
        const struct
        {
            int shown;
            // The rows form a chain: what one types, the next must be shown, from 6 to 0, 1, 168
            // and 24. They cannot be reordered or removed singly.
            int typed;
        } cases[] = {{6, 0}, {0, 1}, {1, 168}, {168, 24}};
        for (const auto &c : cases) {
            runSettings(*program, [&](const NetworkParts &dialog) {
                QCOMPARE(dialog.seFollowInterval->minimum(), 0);
                QCOMPARE(dialog.seFollowInterval->maximum(), Preferences::MaxFollowInterval);
                QCOMPARE(dialog.seFollowInterval->value(), c.shown);
                // Compares two truths, so the words must appear at 0 and must not appear at other
                // values.
                QCOMPARE(dialog.seFollowInterval->text() == u"only when asked"_s, c.shown == 0);
                // A spin box clamps to its range, so 168 comes through only if the maximum is at
                // least that.
                dialog.seFollowInterval->setValue(c.typed);
                dialog.btnOK->click();
            });
            QCOMPARE(preferences.followInterval(), c.typed);
            QCOMPARE(m_store->value(u"FollowInterval"_s).toInt(), c.typed);
        }
    }

    // After OK on "This proxy" a search goes through the test's proxy,
    // with the user and password typed in the dialog; after "No proxy" it
    // goes straight to the server.
    void aSearchGoesThroughTheProxyOfTheSettings()
    {
        // Declared before the program, so it is still there when the program is destroyed.
        ConnectProxy proxy;
        const QString password = u"tunnel pass"_s;
        proxy.requireCredentials(u"someone"_s, password);
        const auto program = start();
        auto *box = program->main.findChild<QComboBox *>(u"cbSearchTrack"_s);
        auto *list = program->main.findChild<QTreeView *>(u"lvSearchResults"_s);
        const auto search = [&] {
            box->setEditText(u"tunnelgenre"_s);
            program->main.commands().Search->trigger();
            // An enabled box is taken as the end of the search; the rows are counted only after
            // that.
            QTRY_VERIFY_WITH_TIMEOUT(box->isEnabled(), Deadline);
            QCOMPARE(list->model()->rowCount(), 3);
        };

        runSettings(*program, [&](const NetworkParts &dialog) {
            dialog.rbProxyManual->click();
            NetworkParts::type(dialog.edtProxyHost, u"127.0.0.1"_s);
            // The port is known only once the proxy exists, so it is asked for and not written
            // down.
            NetworkParts::type(dialog.edtProxyPort, QString::number(proxy.port()));
            NetworkParts::type(dialog.edtProxyUser, u"someone"_s);
            NetworkParts::type(dialog.edtProxyPassword, password);
            dialog.btnOK->click();
        });
        search();
        // The loop below would pass without a single tunnel, so there has to be one.
        QVERIFY(!proxy.tunnels().isEmpty());
        for (const QByteArray &target : proxy.tunnels())
            QCOMPARE(target, m_server->hostAndPort().toUtf8());
        // Basic credentials are the user, a colon and the password, encoded together in Base64.
        const QByteArray credentials = "Basic " + (u"someone:"_s + password).toUtf8().toBase64();
        // The last request is the one to look at: a client may first ask without credentials and
        // send them only after the proxy's 407.
        QVERIFY(proxy.heads().last().contains("Proxy-Authorization: " + credentials));

        const qsizetype tunnelled = proxy.tunnels().size();
        runSettings(*program, [&](const NetworkParts &dialog) {
            dialog.rbProxyNone->click();
            dialog.btnOK->click();
        });
        // Three rows could still be standing in the list from the first search. With the record
        // cleared, a request found afterwards belongs to the second one, and the unchanged tunnel
        // count shows that it did not pass the proxy.
        m_server->clearRequests();
        search();
        QVERIFY(!m_server->requestsTo(u"/search/tracks"_s).isEmpty());
        QCOMPARE(proxy.tunnels().size(), tunnelled);
    }
};

// Creates the QApplication that widgets need and runs the private slots as tests. The moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(NetworkSettingsTest)
#include "NetworkSettingsTest.moc"
