/*
 * Runs the program's main window, settings dialog and about box for real and checks what a user
 * would see, press, hear from a screen reader or find stored. Before each test a fresh settings
 * store and a set of scripted prompts are made; start() then builds a session with its windows on
 * top of them. Tests act through commands, key presses, clicks and signals, and compare widgets,
 * stored values, recorded prompts and caught web addresses. A value that the program should read
 * at its start has to be put in the store before start() is called. Most dialog checks pass
 * through runSettings(), which opens the dialog, hands its widgets to a callback and makes sure it
 * is closed again.
 */
#include "app/Commands.h"
#include "app/StatusBar.h"
#include "app/TfrmMain.h"
#include "downloads/DownloadListModel.h"
#include "downloads/DownloadQueue.h"
#include "service/HttpChannel.h"
#include "service/ServiceContext.h"
#include "session/Session.h"
#include "service/Throttle.h"
#include "settings/SettingsStore.h"
#include "app/TfrmSettings.h"
#include "shell/TfrmAbout.h"
#include "shell/Translations.h"

#include "GuiTestSupport.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QStatusBar>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeView>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The settings dialog's parts, found by their object names.
struct SettingsParts
{
    explicit SettingsParts(TfrmSettings &dialog)
        : window(dialog)
    {
    }

    // Stops the whole test run when the widget is missing, so callers may dereference the result
    // without a check. The method can be const and still hand out a changeable widget, because the
    // dialog is held by reference.
    template<typename Part>
    Part *find(const char *name) const
    {
        // The search goes through all levels below the dialog and matches both type and name. A
        // widget that keeps its name but changes its class, say from QLineEdit to QComboBox,
        // therefore counts as missing.
        auto *part = window.findChild<Part *>(QLatin1String(name));
        if (!part)
            qFatal("the settings dialog has no %s", name);
        return part;
    }

    // Has to stay the first member: the pointers below are initialised in the order of
    // declaration, and each of them calls find(), which reads this reference.
    TfrmSettings &window;
    QTabWidget *PC = find<QTabWidget>("PC");
    QComboBox *cbUseragent = find<QComboBox>("cbUseragent");
    QCheckBox *cbRememberWindow = find<QCheckBox>("cbRememberWindow");
    QLineEdit *edtClientID = find<QLineEdit>("edtClientID");
    QCheckBox *cbThrottle = find<QCheckBox>("cbThrottle");
    QCheckBox *cbWriteTags = find<QCheckBox>("cbWriteTags");
    QComboBox *cbLanguage = find<QComboBox>("cbLanguage");
    QLabel *lblSpeed = find<QLabel>("lblSpeed");
    QSlider *tbSpeed = find<QSlider>("tbSpeed");
    QPushButton *btnOK = find<QPushButton>("btnOK");
    QPushButton *btnCancel = find<QPushButton>("btnCancel");
    QLineEdit *edtFileNameTemplate = find<QLineEdit>("edtFileNameTemplate");
    QLabel *lblFileNameExample = find<QLabel>("lblFileNameExample");
};

} // namespace

// Qt Test runs each private slot as a test, except those named initTestCase, cleanupTestCase, init
// and cleanup, which it calls around the tests, and those ending in _data, which supply the rows
// for the test of the same name. A helper therefore belongs outside the private slots section, or
// it would be run as a test too.
class ShellCommandsTest : public QObject
{
    Q_OBJECT

public slots:
    // QDesktopServices calls this by its name, so it must be a slot. It is a public one because Qt
    // Test takes only private slots for tests.
    void openUrl(const QUrl &url) { m_opened << url; }

private:
    // One run of the program. The windows live on the stack of members rather than the heap, so
    // their order of declaration also decides how they are taken down.
    struct Program
    {
        explicit Program(Prompts &prompts)
            : main(session, prompts)
        {
            // The constructor's body runs after all members exist, the two dialogs included, so
            // the main window gets the addresses of finished objects.
            main.setDialogs(&settings, &about);
        }
        // Members are destroyed from the last to the first: the dialogs leave their parent before
        // the main window goes, and the window goes before the session it refers to. If a dialog
        // were declared above the window, the window would delete it as its child and it would
        // then be destroyed a second time.
        Session session;
        TfrmMain main;
        TfrmSettings settings{&main};
        TfrmAbout about{&main};
    };

    // Builds and shows the program with the prompts of the current test. The result is held in a
    // local variable of the test, so the windows are gone before cleanup() takes away the prompts
    // they were given.
    std::unique_ptr<Program> start()
    {
        auto program = std::make_unique<Program>(*m_prompts);
        program->main.show();
        // A window that is not exposed in time gives only a warning, and the test goes on; tests
        // that depend on focus or activation do their own waiting.
        if (!QTest::qWaitForWindowExposed(&program->main))
            qWarning("the main window was not exposed");
        return program;
    }

    // Runs the Settings command, which opens the dialog over the window and
    // returns; edit sees the dialog as the command has filled it and leaves
    // it with OK or Cancel. A check that fails inside edit returns early, so
    // the dialog is closed for it.
    void runSettings(Program &program, const std::function<void(const SettingsParts &)> &edit)
    {
        program.main.commands().Settings->trigger();
        QVERIFY(program.settings.isVisible());
        QCOMPARE(program.settings.windowModality(), Qt::WindowModal);
        // The parts are looked up on each call and live as long as the callback. A failed QVERIFY
        // or QCOMPARE returns from the function it stands in, so a failure in the callback ends
        // the callback, not the calling test.
        edit(SettingsParts(program.settings));
        if (program.settings.isVisible())
            program.settings.reject();
    }

    // Every visible label and button of the window shows its whole text:
    // one-line text within its width and height, wrapped text within its
    // height at its width.
    static void expectTextFits(const QWidget &window)
    {
        // Layout requests are posted events. Without running them here, a text set just before the
        // call would be measured against the label's old size.
        QCoreApplication::processEvents();
        for (const QLabel *label : window.findChildren<QLabel *>()) {
            // Hidden widgets are passed over, which leaves out the tab pages that are not in
            // front; a caller has to bring each page forward and call again.
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            // The contents rectangle leaves out the label's frame and margins, so it is the space
            // in which the text can really be drawn.
            const QRect room = label->contentsRect();
            const QFontMetrics metrics = label->fontMetrics();
            if (label->wordWrap()) {
                // Wrapped text gives way in height rather than width: the height it needs at the
                // present width is compared with the height it has.
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->text()));
            } else {
                const QString shown = withoutMnemonic(label->text());
                // On failure the message gives the text, the width it needs, the width it has and
                // the label's name, which is enough to find the culprit among four languages and
                // two font sizes.
                QVERIFY2(metrics.horizontalAdvance(shown) <= room.width(),
                         qPrintable(label->text() + u" "_s + QString::number(metrics.horizontalAdvance(shown)) + u" "_s
                                    + QString::number(room.width()) + u" "_s + label->objectName()));
                QVERIFY2(metrics.height() <= room.height(), qPrintable(label->text()));
            }
        }
        for (const QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
            // The ampersand marks the mnemonic and is not drawn, so it would make the caption look
            // wider than it is.
            const QString text = QString(button->text()).remove(u'&');
            if (!button->isVisible() || text.isEmpty())
                continue;
            // A picture alone, its caption only the tooltip and the name.
            if (const auto *tool = qobject_cast<const QToolButton *>(button);
                tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue;
            const QFontMetrics metrics = button->fontMetrics();
            // A button needs some room for its own frame: its width must exceed the text's, and
            // its height must be at least 4 pixels more than the font's. With a font 17 pixels
            // high, a button of 21 passes and one of 20 fails.
            QVERIFY2(metrics.horizontalAdvance(text) < button->width(), qPrintable(text));
            QVERIFY2(metrics.height() + 4 <= button->height(), qPrintable(text));
        }
    }

    // Finds one of the service's channels by its object name. An unknown name gives null, and the
    // tests use the result without checking it.
    HttpChannel *channel(Program &program, const QString &name)
    {
        return program.session.service().findChild<HttpChannel *>(name);
    }

    // Replaced for each test and each data row, so no stored value passes from one to the next.
    std::unique_ptr<ThrowawayStore> m_store;
    // Stands in for the desktop's message boxes and pickers: it keeps what the program asked,
    // which tests read back through members such as asked, folderStarts and opened.
    std::unique_ptr<AnsweringPrompts> m_prompts;
    // The https addresses the program has asked the desktop to open during the current test, in
    // the order of the requests.
    QList<QUrl> m_opened;

private slots:
    void initTestCase()
    {
        QApplication::setApplicationName(u"Tessaly Wavecrate"_s);
        // The labels format numbers in the user's locale. A fixed one makes "5.0 Mbps" come out
        // with a point on a machine whose own language writes a comma.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // While the handler is set, https addresses arrive in openUrl() and no browser starts.
        // Other schemes are not caught.
        QDesktopServices::setUrlHandler(u"https"_s, this, "openUrl");
    }
    // The handler refers to this object, so it has to be taken off before the object is destroyed.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(u"https"_s); }

    // Runs before each test function and before each row of a test with data. The store comes
    // first and goes last, so it is there for as long as the prompts are.
    void init()
    {
        m_store = std::make_unique<ThrowawayStore>();
        m_prompts = std::make_unique<AnsweringPrompts>();
    }
    void cleanup()
    {
        m_prompts.reset();
        m_store.reset();
        // Lets a test compare the list's size with the number of its own requests.
        m_opened.clear();
    }

    void settingsDialogShowsTheCurrentValues()
    {
        // Writing tags is on when nothing is stored, as okAppliesEveryValueAtOnce() sees, so the 0
        // here shows that the dialog reads the store and does not fall back on the default.
        m_store->set({{u"ThrottleSpeed"_s, 2},
                      {u"ClientID"_s, u"stored-id"_s},
                      {u"RememberWindowPos"_s, 1},
                      {u"ThrottleDownload"_s, 0},
                      {u"WriteTags"_s, 0}});
        const auto program = start();
        runSettings(*program, [](const SettingsParts &dialog) {
            QCOMPARE(dialog.PC->currentIndex(), 0);
            QCOMPARE(dialog.edtClientID->text(), u"stored-id"_s);
            QCOMPARE(dialog.cbUseragent->currentText(), u"Mozilla/5.0 (KHTML, like Gecko) Tessaly Wavecrate"_s);
            QCOMPARE(dialog.cbUseragent->count(), 5);
            QVERIFY(dialog.cbRememberWindow->isChecked());
            QVERIFY(!dialog.cbThrottle->isChecked());
            QVERIFY(!dialog.cbWriteTags->isChecked());
            QCOMPARE(dialog.cbWriteTags->text(), u"&Write tags to downloaded files"_s);
            QCOMPARE(dialog.tbSpeed->value(), 2);
            // The slider holds a step, not a speed, and the label translates it: step 0 reads 1.0
            // Mbps, step 2 reads 5.0 and step 6 reads 60.0.
            QCOMPARE(dialog.lblSpeed->text(), u"5.0 Mbps"_s);
            dialog.PC->setCurrentIndex(2);
            dialog.btnCancel->click();
        });
    }

    void firstShowingAtStepZeroSaysTheStepInTheUsersFormat()
    {
        // A QSlider starts at 0 and sends valueChanged only when its value changes. At a stored
        // step of 0 filling the dialog sends no such signal, so the label must get its text in
        // another way.
        m_store->set({{u"ThrottleSpeed"_s, 0}});
        const auto program = start();
        runSettings(*program, [](const SettingsParts &dialog) {
            QCOMPARE(dialog.lblSpeed->text(), u"1.0 Mbps"_s);
            // From here on the value does change, so this covers the ordinary path, in which the
            // label follows the slider at once.
            dialog.tbSpeed->setValue(6);
            QCOMPARE(dialog.lblSpeed->text(), u"60.0 Mbps"_s);
            dialog.btnCancel->click();
        });
    }

    void okAppliesEveryValueAtOnce()
    {
        const auto program = start();
        runSettings(*program, [](const SettingsParts &dialog) {
            dialog.edtClientID->clear();
            dialog.cbUseragent->setEditText(u"Typed Agent/1.0"_s);
            dialog.cbRememberWindow->setChecked(true);
            dialog.cbThrottle->setChecked(false);
            // Confirms that the box starts checked; otherwise clearing it below would change
            // nothing, and the later checks would prove nothing.
            QVERIFY(dialog.cbWriteTags->isChecked());
            dialog.cbWriteTags->setChecked(false);
            dialog.tbSpeed->setValue(4);
            dialog.btnOK->click();
        });
        TfrmMain &main = program->main;
        QCOMPARE(main.ClientID(), QString());
        QVERIFY(main.RememberWindowPos());
        QCOMPARE(main.ThrottleSpeed(), 4);
        QVERIFY(!main.WriteTags());
        // With throttling off the download channel has no interceptor at all, rather than one with
        // a high limit.
        QVERIFY(channel(*program, u"httpDownload"_s)->intercept() == nullptr);
        // One setting feeds three channels, so a channel left out when the value is applied shows
        // up here.
        for (const QString &name : {u"httpSearch"_s, u"imageHTTP"_s, u"httpDownload"_s})
            QCOMPARE(channel(*program, name)->userAgent(), u"Typed Agent/1.0"_s);

        // OK has written them already: a program that starts now, before
        // this one closes (as after a crash), reads them.
        QCOMPARE(m_store->value(u"WriteTags"_s).toInt(), 0);
        QCOMPARE(m_store->value(u"Useragent"_s).toString(), u"Typed Agent/1.0"_s);
        {
            // A second session and window are built on the same store while the first program is
            // still open. The inner scope destroys them before the first window is closed, so the
            // two do not overlap at closing.
            Session crashed;
            const TfrmMain before(crashed, *m_prompts);
            QVERIFY(!before.WriteTags());
            QVERIFY(before.RememberWindowPos());
            QCOMPARE(before.ThrottleSpeed(), 4);
            QCOMPARE(before.Useragent(), u"Typed Agent/1.0"_s);
        }

        // An empty client ID is stored empty and stays so at the next start.
        QVERIFY(main.close());
        QCOMPARE(m_store->value(u"ClientID"_s).toString(), QString());
        QCOMPARE(m_store->value(u"WriteTags"_s).toInt(), 0);
        Session nextStart;
        // Only the constructor is needed to read the settings, so a temporary window that is never
        // shown is enough. QString() compares equal to an empty string.
        QCOMPARE(TfrmMain(nextStart, *m_prompts).ClientID(), QString());
    }

    // The file name template shows what it makes of an example track as it
    // is typed; one that would leave the download folder cannot be taken.
    void theFileNameTemplateShowsAnExampleAndIsKept()
    {
        const auto program = start();
        runSettings(*program, [](const SettingsParts &dialog) {
            QCOMPARE(dialog.edtFileNameTemplate->text(), u"%title%"_s);
            QCOMPARE(dialog.lblFileNameExample->text(), u"Example: Night Drive.mp3"_s);
            // The example track supplies the values: the artist Aurora Lane, number 07, the title
            // Night Drive, the album Coastlines and so on. A slash in the template makes a folder,
            // so "%artist%/%n% %title%" gives "Aurora Lane/07 Night Drive.mp3"; a step up to the
            // parent folder or a folder with no name is refused.
            const struct
            {
                QString typed;
                QString example; // empty: refused
            } cases[] = {
                {u"%artist%/%n% %title%"_s, u"Example: Aurora Lane/07 Night Drive.mp3"_s},
                {u"%date% %album% %id%"_s, u"Example: 2024-03-01 Coastlines 123456789.mp3"_s},
                {u"../%title%"_s, {}},
                {u"%artist%//%title%"_s, {}},
                {u""_s, {}},
                {u"%artist% - %title%"_s, u"Example: Aurora Lane - Night Drive.mp3"_s},
            };
            // The cases share one open dialog, so their order counts: a good template after the
            // refused ones shows that OK comes back, and the last one must be good because it is
            // the one that OK then takes.
            for (const auto &c : cases) {
                // The text change signal is delivered within this call, so the button and the
                // example can be checked on the next lines without waiting.
                dialog.edtFileNameTemplate->setText(c.typed);
                QCOMPARE(dialog.btnOK->isEnabled(), !c.example.isEmpty());
                // A refused template has to replace the example by some other words; which words
                // they are is left open.
                if (!c.example.isEmpty())
                    QCOMPARE(dialog.lblFileNameExample->text(), c.example);
                else
                    QVERIFY(!dialog.lblFileNameExample->text().startsWith(u"Example"_s));
            }
            dialog.btnOK->click();
        });
        // Checked in the running program first and in the store after closing, so a failure tells
        // which of the two steps lost the template.
        QCOMPARE(program->main.preferences().fileNameTemplate(), u"%artist% - %title%"_s);
        QVERIFY(program->main.close());
        QCOMPARE(m_store->value(u"FileNameTemplate"_s).toString(), u"%artist% - %title%"_s);
    }

    void okWithoutChangesAndCancelAfterChangesKeepEverything()
    {
        const auto program = start();
        TfrmMain &main = program->main;
        // Takes the settings as the running program uses them, not as the dialog shows them. It
        // reads the interceptor of the download channel, so it may be called only while throttling
        // is on, as it is here from the start.
        const auto snapshot = [&] {
            return QStringList{main.ClientID(),
                               main.Useragent(),
                               QString::number(main.RememberWindowPos()),
                               QString::number(main.ThrottleDownload()),
                               QString::number(main.ThrottleSpeed()),
                               QString::number(main.WriteTags()),
                               QString::number(channel(*program, u"httpDownload"_s)->intercept()->bitsPerSecond())};
        };
        const QStringList before = snapshot();
        // Nothing is edited, so a value that is lost or rounded on its way into the widgets and
        // back would show as a difference.
        runSettings(*program, [](const SettingsParts &dialog) { dialog.btnOK->click(); });
        QCOMPARE(snapshot(), before);

        runSettings(*program, [](const SettingsParts &dialog) {
            dialog.edtClientID->setText(u"abandoned"_s);
            dialog.cbUseragent->setEditText(u"abandoned"_s);
            // Each edit differs from the value in force, so if the dialog applied even one of them
            // before OK, the snapshots would no longer match.
            dialog.cbRememberWindow->setChecked(true);
            dialog.cbThrottle->setChecked(false);
            dialog.cbWriteTags->setChecked(false);
            dialog.tbSpeed->setValue(6);
            dialog.window.reject(); // the window's close box
        });
        QCOMPARE(snapshot(), before);
        // The same dialog object is opened again and still held the abandoned edits when it was
        // closed. It must be filled anew from the program's values at each opening.
        runSettings(*program, [&](const SettingsParts &dialog) {
            QCOMPARE(dialog.edtClientID->text(), main.ClientID());
            QCOMPARE(dialog.tbSpeed->value(), main.ThrottleSpeed());
            QVERIFY(dialog.cbThrottle->isChecked());
            dialog.btnCancel->click();
        });
    }

    // The system's language or a shipped one, by its own name; the choice
    // is stored, said to wait for the next start, and read before any window
    // at that start.
    void theLanguageChoiceIsStoredForTheNextStart()
    {
        const auto program = start();
        runSettings(*program, [](const SettingsParts &dialog) {
            QCOMPARE(dialog.cbLanguage->currentData().toString(), QString());
            QStringList offered;
            // Joining caption and stored code, as in "Deutsch=de", lets one comparison cover the
            // captions, the codes, their order and their number.
            for (int index = 0; index < dialog.cbLanguage->count(); ++index)
                offered << dialog.cbLanguage->itemText(index) + u"="_s + dialog.cbLanguage->itemData(index).toString();
            QCOMPARE(offered,
                     QStringList(
                         {u"System language="_s, u"Deutsch=de"_s, u"English=en"_s, u"Español=es"_s, u"Français=fr"_s}));
            // The pointer is tested before it is used, so a missing note fails the check instead
            // of crashing the run.
            auto *note = dialog.window.findChild<QLabel *>(u"lblLanguageNote"_s);
            QVERIFY(note && note->isVisible());
            QVERIFY(note->text().contains(u"starts again"_s));
            // Chosen by its code, so the test does not depend on where the entry stands in the
            // list.
            dialog.cbLanguage->setCurrentIndex(dialog.cbLanguage->findData(u"fr"_s));
            dialog.btnOK->click();
        });
        QCOMPARE(program->main.preferences().language(), u"fr"_s);
        // Nothing changes before the next start.
        QCOMPARE(program->main.commands().Search->text(), u"&Find Tracks"_s);
        QVERIFY(program->main.close());
        QCOMPARE(m_store->value(u"Language"_s).toString(), u"fr"_s);
        // StoredLanguage() takes no window and no session, which is what allows the language to be
        // known before either is built.
        QCOMPARE(StoredLanguage(), u"fr"_s);
        QCOMPARE(languageLocale(StoredLanguage()).language(), QLocale::French);

        // The first program is closed but not yet destroyed, so for the rest of the test two sets
        // of windows exist on one store; only the second is used.
        const auto restarted = start();
        runSettings(*restarted, [](const SettingsParts &dialog) {
            QCOMPARE(dialog.cbLanguage->currentText(), u"Français"_s);
            // Index 0 is the entry for the system's language, as the list compared above shows.
            dialog.cbLanguage->setCurrentIndex(0);
            dialog.btnOK->click();
        });
        QVERIFY(restarted->main.close());
        QCOMPARE(m_store->value(u"Language"_s).toString(), QString());
        // With no language chosen, the code is turned into the system's locale, not into English
        // and not into the default that initTestCase() has set.
        QCOMPARE(languageLocale(StoredLanguage()), QLocale::system());
    }

    // Escape cancels the settings and closes the about box; Enter in the
    // settings is OK, or Cancel while Cancel has the focus.
    void escapeClosesBothDialogsAndEnterIsOk()
    {
        const auto program = start();
        // Puts the main window in a corner, so that a dialog centred over it would stand clearly
        // away from the middle of the screen.
        program->main.move(0, 0);
        // The two dialogs are of different classes; the list of base pointers lets one loop treat
        // both.
        for (QDialog *dialog : std::initializer_list<QDialog *>{&program->settings, &program->about}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            // Both stand in the middle of the screen, not of the main window.
            const QPoint offCentre = dialog->frameGeometry().center() - dialog->screen()->availableGeometry().center();
            // The length is the sum of the distances across and down, so 2 allows one pixel each
            // way for rounding, or two in one direction.
            QVERIFY(offCentre.manhattanLength() <= 2);
            QTest::keyClick(dialog, Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
        }
        // The cases run in this order on one program. The last one expects "typed-id", which the
        // earlier ones have stored, and so shows that Cancel has left it in place.
        const struct
        {
            const char *focused;
            QString typed;
            QDialog::DialogCode result;
            QString clientId;
        } cases[] = {
            {"edtClientID", u"typed-id"_s, QDialog::Accepted, u"typed-id"_s},
            {"cbUseragent", u"typed-id"_s, QDialog::Accepted, u"typed-id"_s},
            {"btnCancel", u"abandoned-id"_s, QDialog::Rejected, u"typed-id"_s},
        };
        for (const auto &c : cases) {
            runSettings(*program, [&](const SettingsParts &dialog) {
                dialog.edtClientID->setText(c.typed);
                QWidget *focused = program->settings.findChild<QWidget *>(QString::fromUtf8(c.focused));
                focused->setFocus();
                // The key goes to the widget that has the focus, as it would from a keyboard, so a
                // combo box or line edit that keeps Enter to itself would leave the dialog open
                // and fail the check below.
                QTest::keyClick(focused, Qt::Key_Return);
                QVERIFY2(!program->settings.isVisible(), c.focused);
                QCOMPARE(program->settings.result(), int(c.result));
            });
            QCOMPARE(program->main.ClientID(), c.clientId);
        }
        // Escape after edits changes nothing.
        runSettings(*program, [&](const SettingsParts &dialog) {
            dialog.edtClientID->setText(u"escaped-id"_s);
            // Sent to the line edit, not to the dialog as above: it has to travel from the edited
            // field up to the dialog.
            QTest::keyClick(dialog.edtClientID, Qt::Key_Escape);
            QVERIFY(!program->settings.isVisible());
        });
        QCOMPARE(program->main.ClientID(), u"typed-id"_s);
    }

    void aboutBoxShowsTheVersion()
    {
        const auto program = start();
        program->main.commands().About->trigger();
        QVERIFY(program->about.isVisible());
        QCOMPARE(program->about.windowModality(), Qt::WindowModal);
        QCOMPARE(program->about.windowTitle(), u"About Wavecrate"_s);
        QCOMPARE(program->about.findChild<QLabel *>(u"lblVersion"_s)->text(), u"1.0.0.0"_s);
        program->about.accept();
        QVERIFY(!program->about.isVisible());
    }

    // The desktop's boxes, prompt and picker open over the window and return
    // at once; the answer comes through the handler when the user gives it,
    // and a box closed otherwise answers no.
    void theDesktopsPromptsOpenWithoutALoopOfTheirOwn()
    {
        const auto program = start();
        TfrmMain &main = program->main;
        // The real prompts are tested here, not the scripted ones that the program itself was
        // started with.
        DesktopPrompts prompts;
        // The argument is a null pointer whose type alone matters: it tells the compiler which
        // dialog class to look for. The result is null unless such a dialog exists, is visible and
        // blocks only its own window.
        const auto openDialog = [&main]<typename Dialog>(Dialog *) {
            auto *dialog = main.findChild<Dialog *>();
            return dialog && dialog->isVisible() && dialog->windowModality() == Qt::WindowModal ? dialog : nullptr;
        };

        QList<Prompts::Answer> answers;
        for (const int key : {int(Qt::Key_Y), int(Qt::Key_Escape)}) {
            prompts.message(&main, Prompts::Icon::Question, u"Go on?"_s, /*askYesNo=*/true,
                            [&](Prompts::Answer answer) { answers << answer; });
            auto *box = openDialog(static_cast<QMessageBox *>(nullptr));
            QVERIFY(box);
            QCOMPARE(box->text(), u"Go on?"_s);
            // The answers are collected by the handler, so when a box has just opened there is
            // none from the first round and one from the first round in the second. An answer
            // given while the second box opens would make it two.
            QVERIFY(answers.size() < 2);
            if (key == Qt::Key_Y)
                box->button(QMessageBox::Yes)->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
            // The box may be deleted later, from the event loop. The next round looks for a
            // message box by its class alone, so an old one still waiting for deletion could be
            // taken for the new one.
            QTRY_VERIFY(!main.findChild<QMessageBox *>());
        }
        QCOMPARE(answers, QList<Prompts::Answer>({Prompts::Answer::Yes, Prompts::Answer::No}));

        QStringList typed;
        prompts.askText(&main, u"Filename"_s, u"Offered"_s, [&](const QString &text) { typed << text; });
        auto *input = openDialog(static_cast<QInputDialog *>(nullptr));
        QVERIFY(input);
        QCOMPARE(input->labelText(), u"Filename"_s);
        QCOMPARE(input->textValue(), u"Offered"_s);
        input->setTextValue(u"Typed"_s);
        input->accept();
        QCOMPARE(typed, QStringList({u"Typed"_s}));
        QTRY_VERIFY(!main.findChild<QInputDialog *>());
        prompts.askText(&main, u"Filename"_s, u"Offered"_s, [&](const QString &text) { typed << text; });
        // Rejecting must not call the handler, not even with an empty text; the list therefore
        // keeps the one entry from the first input.
        openDialog(static_cast<QInputDialog *>(nullptr))->reject();
        QCOMPARE(typed.size(), 1);
        QTRY_VERIFY(!main.findChild<QInputDialog *>());

        QTemporaryDir folder;
        QStringList chosen;
        prompts.pickFolder(&main, folder.path(), [&](const QString &path) { chosen << path; });
        auto *picker = openDialog(static_cast<QFileDialog *>(nullptr));
        QVERIFY(picker);
        QCOMPARE(picker->directory().absolutePath(), QDir(folder.path()).absolutePath());
        QVERIFY(chosen.isEmpty());
        // QFileDialog makes accept() protected, so it is called by name through the meta-object.
        // The call runs at once, as both are in the same thread, and the chosen folder is there on
        // the next line.
        QMetaObject::invokeMethod(picker, "accept");
        QCOMPARE(chosen.size(), 1);
        // Both paths go through QDir, so a difference in how they are written, such as a closing
        // slash, does not matter.
        QCOMPARE(QDir(chosen.front()).absolutePath(), QDir(folder.path()).absolutePath());
    }

    void everyTextFits_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qreal>("scale");
        // Four languages at two scales give eight rows, and each starts the program anew.
        for (const QString &language : {u"en"_s, u"de"_s, u"fr"_s, u"es"_s}) {
            QTest::addRow("%s, default font", qPrintable(language)) << language << 1.0;
            QTest::addRow("%s, text at 150 %%", qPrintable(language)) << language << 1.5;
        }
    }

    // At the desktop's font and at a larger one, no window clips a caption,
    // a counter, a status panel or a note: each row is as large as its text.
    void everyTextFits()
    {
        QFETCH(QString, language);
        QFETCH(qreal, scale);
        const QFont normal = QApplication::font();
        QFont larger = normal;
        larger.setPointSizeF(normal.pointSizeF() * scale);
        // Font, locale and translators are set before start(), because the windows take their
        // captions, formats and sizes from them while they are built.
        QApplication::setFont(larger);
        const QLocale locale = languageLocale(language);
        QLocale::setDefault(locale);
        const QList<QTranslator *> translators = installTranslations(*QCoreApplication::instance(), locale);
        // Runs even when a check returns early, so the next row starts from the normal font and
        // locale. It is declared before the program and therefore acts after the windows are gone.
        // Deleting a translator also takes it out of the application.
        const auto restore = qScopeGuard([&] {
            qDeleteAll(translators);
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
            QApplication::setFont(normal);
        });

        const auto program = start();
        // The widest texts the panels show, as the program makes them: a
        // speed of 1,023.9 of a unit, and the longest remaining times.
        auto *speed = program->main.findChild<QLabel *>(u"statusPanel1"_s);
        auto *remaining = program->main.findChild<QLabel *>(u"statusPanel2"_s);
        // Speeds come in bytes per second: 131059 times 8 is 1048472 bits, and divided by 1024
        // that is 1023.9, just below the step to the next unit. The shifts by 10 and 20 bits
        // repeat this one and two units higher. Times are in seconds: 86399 is 23 hours, 59
        // minutes and 59 seconds, and 31535999 is one second short of 365 days.
        const QList<std::pair<QLabel *, QString>> panelTexts{
            {speed, StatusBar::speedText(131059)},
            {speed, StatusBar::speedText(131059LL << 10)},
            {speed, StatusBar::speedText(131059LL << 20)},
            {remaining, StatusBar::remainingText(99LL * 31536000 + 31535999)},
            {remaining, StatusBar::remainingText(31535999)},
            {remaining, StatusBar::remainingText(2678399)},
            {remaining, StatusBar::remainingText(86399)},
        };
        program->main.findChild<QLabel *>(u"statusPanel3"_s)->setText(u"Error!"_s);
        // The counters get a five-digit number in the row's own locale, whose group separator adds
        // to the width: 99,999 in English.
        for (const char *name : {"lblSearchCount", "lblDownloadTotal", "lblDownloadsDone"})
            program->main.findChild<QLabel *>(QLatin1String(name))->setText(QLocale().toString(99999));
        // The first start fits the window to the screen, where a larger font
        // may shorten the folder's label and the last panel; at the window's
        // own size nothing is cut.
        QCoreApplication::processEvents();
        // The status bar's wish is added to the width only; the 0 leaves the height to the
        // window's own hint.
        const QSize wanted =
            program->main.sizeHint().expandedTo(QSize(program->main.statusBar()->sizeHint().width(), 0));
        // Takes the larger of present and wanted size in each direction, so the window may grow
        // here but never shrinks.
        program->main.resize(program->main.size().expandedTo(wanted));
        // A panel keeps its text until its next entry comes, so from the first remaining time on,
        // both panels are filled while the window is measured.
        for (const auto &[panel, text] : panelTexts) {
            panel->setText(text);
            expectTextFits(program->main);
        }

        program->about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&program->about));
        expectTextFits(program->about);
        program->about.hide();

        program->settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&program->settings));
        auto *pages = program->settings.findChild<QTabWidget *>(u"PC"_s);
        // The proxy page's words too: a missing host, and no keyring.
        program->settings.findChild<QAbstractButton *>(u"rbProxyManual"_s)->click();
        program->settings.findChild<QLabel *>(u"lblProxyPasswordNote"_s)->show();
        // Only the page in front is visible and thus measured, so each has to be brought forward
        // in turn.
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            // The highest step gives the speed label "60.0 Mbps", a longer text than the
            // default's. The search starts at the tab widget, so it works whichever page is in
            // front.
            pages->findChild<QSlider *>(u"tbSpeed"_s)->setValue(6);
            QCoreApplication::processEvents();
            expectTextFits(program->settings);
        }
        program->settings.hide();
    }

    // What a screen reader hears of each widget of the three windows: every
    // control a user acts on has a name, and the window's counters, artwork,
    // progress cells and status panels say what they are and what they show.
    void everyControlHasAnAccessibleName()
    {
        const auto program = start();
        program->settings.show();
        program->about.show();
        // The roles a user operates. They are matched against what the accessible interface
        // reports, not against widget classes, so a custom widget is judged by what it claims to
        // be.
        static const QList<QAccessible::Role> acted{
            QAccessible::PushButton,   QAccessible::CheckBox,       QAccessible::RadioButton, QAccessible::ComboBox,
            QAccessible::EditableText, QAccessible::Slider,         QAccessible::SpinBox,     QAccessible::Table,
            QAccessible::Tree,         QAccessible::List,           QAccessible::PageTab,     QAccessible::PageTabList,
            QAccessible::ButtonMenu,   QAccessible::ButtonDropDown, QAccessible::MenuItem,    QAccessible::Link,
            QAccessible::ProgressBar,
        };
        // Faults are gathered, not checked one by one, so one run names all the widgets without a
        // name.
        QStringList unnamed;
        int controls = 0;
        // What is shown: each window, and each page of the dialog.
        const auto walk = [&](QWidget *window) {
            QList<QWidget *> widgets = window->findChildren<QWidget *>();
            widgets.prepend(window);
            for (QWidget *widget : widgets) {
                // Both dialogs are children of the main window, so their widgets turn up in its
                // search as well. Each is counted with its own window, and hidden ones are left
                // for the page on which they show.
                if (widget->window() != window || !widget->isVisible())
                    continue;
                QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
                if (!node) {
                    unnamed << widget->objectName() + u" (no interface)"_s;
                    continue;
                }
                // A widget whose role is not listed still counts when Tab can reach it. Scroll
                // bars are let off, since they serve the view they belong to.
                const bool interactive = acted.contains(node->role())
                    || ((widget->focusPolicy() & Qt::TabFocus) && node->role() != QAccessible::ScrollBar);
                if (!interactive)
                    continue;
                ++controls;
                if (node->text(QAccessible::Name).trimmed().isEmpty())
                    unnamed << window->objectName() + u"/"_s + widget->objectName() + u" ("_s
                            + QString::fromLatin1(widget->metaObject()->className()) + u")"_s;
            }
        };
        walk(&program->main);
        walk(&program->about);
        auto *pages = program->settings.findChild<QTabWidget *>(u"PC"_s);
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            walk(&program->settings);
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_s)));
        // Guards against an empty success: if the walk met no widgets, the list of unnamed ones
        // would be empty too.
        QVERIFY(controls > 20);
        // A combo box's drop-down list, hidden until it opens, and its text
        // field carry its name.
        for (const QComboBox *box : program->main.findChildren<QComboBox *>()) {
            QCOMPARE(QAccessible::queryAccessibleInterface(box->view())->text(QAccessible::Name),
                     box->accessibleName());
            if (box->lineEdit())
                QCOMPARE(QAccessible::queryAccessibleInterface(box->lineEdit())->text(QAccessible::Name),
                         box->accessibleName());
        }

        TfrmMain &main = program->main;
        // A missing widget gives an empty name here, which then fails the comparison with the
        // object's expected name; descriptionOf() has no such check and needs a widget that
        // exists.
        const auto nameOf = [&](const QString &object) {
            QWidget *widget = main.findChild<QWidget *>(object);
            return widget ? QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name) : QString();
        };
        const auto descriptionOf = [&](const QString &object) {
            return QAccessible::queryAccessibleInterface(main.findChild<QWidget *>(object))
                ->text(QAccessible::Description);
        };
        QCOMPARE(nameOf(u"cbSearchTrack"_s), u"Search"_s);
        QCOMPARE(nameOf(u"edtDownloadFolder"_s), u"Download folder"_s);
        QCOMPARE(nameOf(u"lvSearchResults"_s), u"Search results"_s);
        QCOMPARE(nameOf(u"lvDownloads"_s), u"Downloads"_s);
        QCOMPARE(nameOf(u"imgSearchSelection"_s), u"Artwork"_s);
        QCOMPARE(nameOf(u"btnOpenFolder"_s), u"Open Download Folder"_s);
        QCOMPARE(nameOf(u"Progress"_s), u"Search progress"_s);

        // A counter and a status panel read their name and, as their
        // description, what they show now.
        main.SetSearchCount(12);
        QCOMPARE(nameOf(u"lblSearchCount"_s), u"Tracks found"_s);
        QCOMPARE(descriptionOf(u"lblSearchCount"_s), u"12"_s);
        DownloadQueue &queue = program->session.queue();
        // The signals are sent in the queue's place, so no download is needed. 131072 bytes are
        // 1048576 bits, exactly 1024 times 1024 and so 1.0 Mbps; 3605 seconds are one hour and 5
        // seconds, and the minutes, being 0, are left out.
        emit queue.speedChanged(131072);
        emit queue.remainingTimeChanged(3605);
        const QList<std::pair<QString, QString>> panels{{u"statusPanel1"_s, u"Download speed: 1.0 Mbps"_s},
                                                        {u"statusPanel2"_s, u"Time remaining: 1h 5s Remaining"_s}};
        for (const auto &[panel, heard] : panels)
            QCOMPARE(nameOf(panel) + u": "_s + descriptionOf(panel), heard);
        QCOMPARE(nameOf(u"statusPanel3"_s), u"Status"_s);

        // A progress cell reads as its drawn bar does.
        auto *model = qobject_cast<DownloadListModel *>(main.findChild<QTreeView *>(u"lvDownloads"_s)->model());
        QVERIFY(model);
        // A paused row keeps its figure still, so the expected text can be given exactly.
        DownloadRow row;
        row.fileName = u"Song.mp3"_s;
        row.state = DownloadState::Paused;
        row.progress = 40;
        model->append(row);
        // Lets the view take in the new row before its cells are asked for through the accessible
        // table.
        QCoreApplication::processEvents();
        auto *table =
            QAccessible::queryAccessibleInterface(main.findChild<QTreeView *>(u"lvDownloads"_s))->tableInterface();
        QVERIFY(table);
        QAccessibleInterface *cell = table->cellAt(0, DownloadListModel::Progress);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), u"Paused 40%"_s);
        program->settings.hide();
        program->about.hide();
    }

    // Enter on a focused button presses it, in each window: the image
    // buttons of the main window, the about box's Close, the dialog's OK
    // and Cancel.
    void enterPressesTheFocusedButton()
    {
        // Declared before the program, so the folder is still on disk while the program is taken
        // down.
        QTemporaryDir folder;
        m_store->set({{u"DownloadFolder"_s, folder.path()}});
        const auto program = start();
        TfrmMain &main = program->main;
        QStringList pressed;
        // Notes the name only when Enter has caused exactly one click; a key that did nothing, or
        // was handled twice, leaves a gap in the list compared afterwards.
        const auto pressWithEnter = [&](QWidget &window, const QString &name) {
            auto *button = window.findChild<QAbstractButton *>(name);
            QVERIFY2(button, qPrintable(name));
            QSignalSpy clicked(button, &QAbstractButton::clicked);
            window.activateWindow();
            button->setFocus(Qt::TabFocusReason);
            // A widget has the focus only in the active window. Checking it first tells a window
            // that was not activated from a button that ignores Enter.
            QVERIFY2(button->hasFocus(), qPrintable(name));
            QTest::keyClick(button, Qt::Key_Return);
            if (clicked.count() == 1)
                pressed << name;
        };
        for (const QString &name : {u"btnSearch"_s, u"cxButton2"_s, u"btnOpenFolder"_s, u"cxButton3"_s})
            pressWithEnter(main, name);
        QCOMPARE(pressed, QStringList({u"btnSearch"_s, u"cxButton2"_s, u"btnOpenFolder"_s, u"cxButton3"_s}));
        // What the commands did: an empty search asked for words, the picker
        // opened, and so did the folder.
        QVERIFY(!m_prompts->asked.isEmpty());
        QCOMPARE(m_prompts->asked.front().text, u"Please enter an artist, band or tracks."_s);
        QCOMPARE(m_prompts->folderStarts.size(), 1);
        QCOMPARE(m_prompts->opened, QStringList({folder.path()}));

        pressed.clear();
        program->about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&program->about));
        pressWithEnter(program->about, u"btnClose"_s);
        QCOMPARE(pressed, QStringList({u"btnClose"_s}));
        QVERIFY(!program->about.isVisible());

        // Each button closes the dialog, so each gets an opening of its own and a cleared list.
        for (const QString &name : {u"btnOK"_s, u"btnCancel"_s}) {
            pressed.clear();
            runSettings(*program, [&](const SettingsParts &dialog) {
                // The command returns as soon as the dialog is opened, and the focus can be given
                // reliably only once it is on the screen.
                QVERIFY(QTest::qWaitForWindowExposed(&dialog.window));
                pressWithEnter(dialog.window, name);
            });
            QCOMPARE(pressed, QStringList({name}));
        }
    }

    // Every command is in a menu of the menu bar, on a button that Tab
    // reaches, or in a list's pop-up menu that the keyboard opens; the tab
    // order goes through the window as it is laid out.
    void everyCommandIsReachedWithoutAMouse()
    {
        const auto program = start();
        TfrmMain &main = program->main;
        QSet<QAction *> reached;
        // Goes down into submenus by calling itself, which is why it is a std::function: a lambda
        // held in an auto variable cannot name itself. An entry that opens a submenu is collected
        // along with its contents.
        const std::function<void(const QList<QAction *> &)> collect = [&](const QList<QAction *> &actions) {
            for (QAction *action : actions) {
                reached.insert(action);
                if (action->menu())
                    collect(action->menu()->actions());
            }
        };
        collect(main.menuBar()->actions());
        for (const QToolButton *button : main.findChildren<QToolButton *>()) {
            // A tool button counts for its command only if Tab stops at it; one that can only be
            // clicked does not help a keyboard user.
            if (button->focusPolicy() & Qt::TabFocus && button->defaultAction())
                reached.insert(button->defaultAction());
        }
        for (const QString &list : {u"lvSearchResults"_s, u"lvDownloads"_s}) {
            auto *view = main.findChild<QTreeView *>(list);
            view->setFocus();
            // The event says that it comes from the keyboard, as the menu key's would, so a list
            // that opens its menu only for the right mouse button fails.
            QContextMenuEvent fromKeyboard(QContextMenuEvent::Keyboard, QPoint(4, 4), view->mapToGlobal(QPoint(4, 4)));
            QCoreApplication::sendEvent(view, &fromKeyboard);
            QMenu *popup = nullptr;
            for (QMenu *menu : main.findChildren<QMenu *>()) {
                if (menu->isVisible())
                    popup = menu;
            }
            QVERIFY2(popup, qPrintable(list));
            collect(popup->actions());
            // Must be hidden before the next list's turn: the search above takes a visible menu,
            // and this one could be mistaken for the other list's.
            popup->hide();
        }
        QStringList unreached;
        for (const Commands::Definition &command : Commands::definitions()) {
            // Each definition holds a pointer to a member of Commands, so a command added to the
            // definitions is covered here without any change to the test.
            QAction *action = main.commands().*command.member;
            // Restore brings back a window hidden in the tray, where the
            // tray's own menu is the way back.
            if (!reached.contains(action) && action != main.commands().Restore)
                unreached << command.name;
        }
        QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join(u", "_s)));

        QStringList order;
        QWidget *widget = main.findChild<QComboBox *>(u"cbSearchTrack"_s);
        // The focus chain is a ring, so the walk ends when it meets a name it has already noted.
        // The 400 steps are a limit for a chain that never comes back to one.
        for (int step = 0; step < 400 && !order.contains(widget->objectName()); ++step) {
            // Widgets that Tab would skip are stepped over, as are those with no object name,
            // which could not be told apart in the list.
            if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
                && widget->window() == &main && !widget->objectName().isEmpty())
                order << widget->objectName();
            widget = widget->nextInFocusChain();
        }
        QCOMPARE(order,
                 QStringList({u"cbSearchTrack"_s, u"btnSearch"_s, u"edtFilter"_s, u"lvSearchResults"_s,
                              u"tbListenVolume"_s, u"edtDownloadFolder"_s, u"cxButton2"_s, u"btnOpenFolder"_s,
                              u"cxButton3"_s, u"lvDownloads"_s}));
    }

    // Ctrl+L and Ctrl+F put the cursor in the search box, Ctrl+, opens the
    // settings, F1 the program's page, and Ctrl+Q closes the window.
    void theWindowsKeys()
    {
        const auto program = start();
        TfrmMain &main = program->main;
        main.activateWindow();
        // Shortcuts work only in the active window, so keys sent earlier could be lost.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto *box = main.findChild<QComboBox *>(u"cbSearchTrack"_s);
        auto *results = main.findChild<QTreeView *>(u"lvSearchResults"_s);
        box->setEditText(u"night drive"_s);
        for (const Qt::Key key : {Qt::Key_L, Qt::Key_F}) {
            // The focus is taken away from the box each time; otherwise the second key would pass
            // because of what the first had done.
            results->setFocus();
            QTest::keyClick(results, key, Qt::ControlModifier);
            QVERIFY(box->lineEdit()->hasFocus());
            // The whole text must be selected, so that typing replaces the last search instead of
            // adding to it.
            QCOMPARE(box->lineEdit()->selectedText(), u"night drive"_s);
        }

        QTest::keyClick(results, Qt::Key_Comma, Qt::ControlModifier);
        QVERIFY(program->settings.isVisible());
        // The dialog blocks its parent window while it is open, so it has to go before the next
        // key is sent there.
        program->settings.reject();

        QTest::keyClick(results, Qt::Key_F1);
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.front(), QUrl(u"https://www.nordvane.com/wavecrate"_s));

        QSignalSpy closed(&main, &TfrmMain::closed);
        QTest::keyClick(results, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(closed.count(), 1);
    }

    // Every menu entry, button and labelled control has a mnemonic, none
    // twice in one menu or one window, in every shipped language; the
    // captions that change (Convert URL, the Listen command's) too.
    void everyMenuEntryAndButtonHasAMnemonic_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString &language : {u"en"_s, u"de"_s, u"fr"_s, u"es"_s})
            QTest::newRow(qPrintable(language)) << language;
    }
    void everyMenuEntryAndButtonHasAMnemonic()
    {
        QFETCH(QString, language);
        const QList<QTranslator *> translators =
            installTranslations(*QCoreApplication::instance(), languageLocale(language));
        // Declared before the program, so the translators are deleted only after the windows that
        // use them.
        const auto uninstall = qScopeGuard([&] { qDeleteAll(translators); });
        const auto program = start();
        TfrmMain &main = program->main;

        // Takes the letter after the first ampersand and compares it in lower case. After "&Find
        // Tracks" the letter f is taken, and a later "&Filter" or "Of&f" in the same group would
        // fail, as would a caption with no ampersand or one at its very end.
        const auto check = [](const QString &where, const QStringList &captions) {
            QSet<QChar> taken;
            for (const QString &caption : captions) {
                const qsizetype at = caption.indexOf(u'&');
                QVERIFY2(at >= 0 && at + 1 < caption.size(), qPrintable(where + u": "_s + caption));
                const QChar key = caption.at(at + 1).toLower();
                QVERIFY2(!taken.contains(key), qPrintable(where + u": "_s + caption));
                taken.insert(key);
            }
        };
        // For an entry with a submenu the submenu's title is read, since that is what the menu
        // shows.
        const auto entries = [](const QMenu *menu) {
            QStringList captions;
            for (const QAction *action : menu->actions()) {
                if (!action->isSeparator())
                    captions << (action->menu() ? action->menu()->title() : action->text());
            }
            return captions;
        };
        // A window's own: its buttons and the labels that name a control.
        const auto controls = [](const QWidget &window) {
            QStringList captions;
            for (const QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
                if (!button->text().isEmpty() && button->window() == &window)
                    captions << button->text();
            }
            for (const QLabel *label : window.findChildren<QLabel *>()) {
                if (label->buddy() && label->window() == &window)
                    captions << label->text();
            }
            return captions;
        };

        // The menu bar's titles join the window's buttons and labels, because Alt with a letter
        // reaches all of them.
        QStringList window = controls(main);
        for (const QAction *top : main.menuBar()->actions())
            window << top->text();
        check(u"main window"_s, window);
        // The caption is looked up by the command's present text, so a button must show exactly
        // that text: indexOf() gives -1 for a missing one, and replace() needs a valid index.
        window.replace(window.indexOf(main.commands().Search->text()),
                       QCoreApplication::translate("SearchController", "&Convert URL"));
        check(u"main window, an address typed"_s, window);

        // These two hang on no entry of the menu bar and so have to be named. The loop below adds
        // the menus of the bar and one level of submenus.
        QList<const QMenu *> menus{main.findChild<QMenu *>(u"PopupDownloads"_s),
                                   main.findChild<QMenu *>(u"TrayPopup"_s)};
        for (const QAction *top : main.menuBar()->actions()) {
            menus << top->menu();
            for (const QAction *entry : top->menu()->actions()) {
                if (entry->menu())
                    menus << entry->menu();
            }
        }
        for (const QMenu *menu : menus)
            check(menu->objectName(), entries(menu));
        // Kept apart from the other menus because one of its entries changes its caption while a
        // track is playing, and each wording has to fit in with the remaining entries.
        const QStringList results = entries(main.findChild<QMenu *>(u"PopupSearch"_s));
        check(u"PopupSearch"_s, results);
        for (const char *listening : {"&Pause Listening", "Go &On Listening"}) {
            // Starts from the original list in each round, as only one of the two wordings is
            // shown at a time.
            QStringList changed = results;
            changed.replace(changed.indexOf(main.commands().Listen->text()),
                            QCoreApplication::translate("ListenController", listening));
            check(u"PopupSearch, listening"_s, changed);
        }
        check(u"settings"_s, controls(program->settings));
        check(u"about"_s, controls(program->about));
    }

    // The settings show the audio format and OK writes it.
    void theAudioFormatIsASetting()
    {
        const auto program = start();
        auto &preferences = program->session.preferences();
        // Each round finds in the box what the round before has chosen, so writing and reading
        // back are both tested. The box's entries must stand in the order of the enum, since its
        // values serve as their indexes.
        for (const AudioFormat format : {AudioFormat::BestQuality, AudioFormat::Mp3Only, AudioFormat::Mp3First}) {
            runSettings(*program, [&](const SettingsParts &dialog) {
                auto *box = dialog.find<QComboBox>("cbAudioFormat");
                QCOMPARE(box->count(), 3);
                QCOMPARE(box->currentIndex(), int(preferences.audioFormat()));
                box->setCurrentIndex(int(format));
                dialog.btnOK->click();
            });
            QCOMPARE(preferences.audioFormat(), format);
            // The store holds the format's name and not its number, so the stored form does not
            // hang on the order of the enum.
            QCOMPARE(m_store->value(u"AudioFormat"_s).toString(), AudioFormatName(format));
        }
        // The callback leaves the dialog open; runSettings() then cancels it.
        runSettings(*program, [&](const SettingsParts &dialog) {
            QCOMPARE(dialog.find<QComboBox>("cbAudioFormat")->itemText(int(AudioFormat::Mp3Only)),
                     u"Always MP3 (convert AAC when a track offers no MP3)"_s);
        });
    }

    // While downloads are throttled the status bar says the limit, and a
    // click there opens the settings at the limit's page.
    void theLimitIsInSight()
    {
        const auto program = start();
        auto *limit = program->main.findChild<QLabel *>(u"statusLimit"_s);
        QVERIFY(limit->isVisible());
        QCOMPARE(limit->text(), u"Limit: 5.0 Mbps"_s);
        // Set on the preferences directly, past the dialog, so the label has to follow the setting
        // itself and not the dialog's OK. Step 0 is 1.0 Mbps.
        program->session.preferences().setThrottleSpeed(0);
        QCOMPARE(limit->text(), u"Limit: 1.0 Mbps"_s);
        program->session.preferences().setThrottleDownload(false);
        QVERIFY(!limit->isVisible());
        // Switched on again because the click below needs a visible label.
        program->session.preferences().setThrottleDownload(true);
        QVERIFY(limit->isVisible());

        QTest::mouseClick(limit, Qt::LeftButton);
        QVERIFY(program->settings.isVisible());
        QCOMPARE(SettingsParts(program->settings).PC->currentWidget()->objectName(), u"TabSheet1"_s);
        program->settings.reject();
    }

    void helpCommandsOpenTheMakersPages()
    {
        const auto program = start();
        program->main.commands().Website->trigger();
        program->main.commands().Facebook->trigger();
        QCOMPARE(m_opened.size(), 2);
        QVERIFY(m_opened[0].isValid() && m_opened[1].isValid());
        QVERIFY(m_opened[1].host().contains(u"facebook"_s));
    }

    void minimisingGoesToTheTrayOnlyWhenAsked()
    {
        const auto program = start();
        TfrmMain &main = program->main;
        main.showMinimized();
        // The window is hidden some time after it is minimised, not within the call, so the check
        // is repeated until it holds or times out.
        QTRY_VERIFY(main.isHidden());
        // The minimised state must outlast the hiding; closingFromTheTrayStoresAMinimisedWindow()
        // expects the store to show it.
        QVERIFY(main.isMinimized());

        main.commands().Restore->trigger();
        QVERIFY(main.isVisible());
        QCOMPARE(main.windowState(), Qt::WindowNoState);

        // A maximised window stays maximised, after the tray too (and after
        // a second start, which restores it the same way).
        main.showMaximized();
        // Here the window is visible and not minimised, so Restore has nothing to bring back and
        // must leave the state alone.
        main.commands().Restore->trigger();
        QCOMPARE(main.windowState(), Qt::WindowMaximized);
        main.showMinimized();
        QTRY_VERIFY(main.isHidden());
        main.commands().Restore->trigger();
        QVERIFY(main.isVisible());
        QCOMPARE(main.windowState(), Qt::WindowMaximized);
        main.showNormal();

        // Up to now minimising led to the tray, so triggering this entry turns that off, and the
        // tray icon disappears with it.
        main.findChild<QAction *>(u"MinimizetoTray1"_s)->trigger();
        QVERIFY(!main.findChild<QSystemTrayIcon *>(u"TrayIcon"_s)->isVisible());
        main.showMinimized();
        // A hiding that must not happen cannot be waited for, so the test allows 50 ms in which a
        // delayed one would show itself.
        QTest::qWait(50);
        QVERIFY(main.isVisible());
        QVERIFY(main.isMinimized());
    }

    // Where the desktop has no tray, a hidden window could not be brought
    // back: minimising leaves it in the task bar, and a window stored as
    // minimised starts as a normal one.
    void withoutATrayTheWindowIsNeverHidden()
    {
        // Both the missing tray and the stored values have to be in place before start(), as the
        // state of the window is settled while the program starts.
        m_prompts->tray = false;
        // A stored Window of 1 stands for minimised, the value that closing from the tray writes.
        // Minimising to the tray is switched on as well, so it is the missing tray alone that
        // keeps the window in sight.
        m_store->set({{u"RememberWindowPos"_s, 1}, {u"Window"_s, 1}, {u"MinimizeToTray"_s, 1}});
        const auto program = start();
        TfrmMain &main = program->main;
        QCOMPARE(main.windowState(), Qt::WindowNoState);
        QVERIFY(main.isVisible());
        main.showMinimized();
        QTest::qWait(50);
        QVERIFY(main.isVisible());
        QVERIFY(main.isMinimized());
    }

    // A click on the tray icon brings the window back where the desktop sends
    // single clicks only; a double click does everywhere.
    void theTrayIconBringsTheWindowBack_data()
    {
        // The reason is carried as an int, which Qt Test can store as it is, and is turned back
        // into the enum where the signal is sent.
        QTest::addColumn<int>("reason");
        QTest::newRow("click") << int(QSystemTrayIcon::Trigger);
        QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick);
    }

    void theTrayIconBringsTheWindowBack()
    {
        QFETCH(int, reason);
        const auto program = start();
        TfrmMain &main = program->main;
        main.showMinimized();
        QTRY_VERIFY(main.isHidden());
        // The icon's own signal is sent in the desktop's place, so no real click on a tray is
        // needed.
        emit main.findChild<QSystemTrayIcon *>(u"TrayIcon"_s)->activated(QSystemTrayIcon::ActivationReason(reason));
        QVERIFY(main.isVisible());
        QCOMPARE(main.windowState(), Qt::WindowNoState);
    }

    void closingFromTheTrayStoresAMinimisedWindow()
    {
        m_store->set({{u"RememberWindowPos"_s, 1}});
        const auto program = start();
        program->main.showMinimized();
        QTRY_VERIFY(program->main.isHidden());
        // The window is hidden at this moment, so the command must work without it and store its
        // state as minimised, not as merely invisible.
        program->main.commands().ExitDownloader->trigger();
        QCOMPARE(m_store->value(u"Window"_s).toInt(), 1);
    }
};

// Supplies main() with a QApplication, which the widgets need. As the class with Q_OBJECT is
// declared in this source file and not in a header, its generated code has to be included below
// it.
QTEST_MAIN(ShellCommandsTest)
#include "ShellCommandsTest.moc"
