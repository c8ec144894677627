#include "app/Commands.h"
#include "app/TfrmMain.h"
#include "service/HttpChannel.h"
#include "service/ServiceContext.h"
#include "service/Throttle.h"
#include "settings/TfrmSettings.h"
#include "shell/TfrmAbout.h"

#include "GuiTestSupport.h"

#include <QAction>
#include <QApplication>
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
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The settings dialog's parts, found by their object names.
struct SettingsParts
{
    explicit SettingsParts(TfrmSettings &dialog)
        : window(dialog)
    {
    }

    template<typename Part>
    Part *find(const char *name) const
    {
        auto *part = window.findChild<Part *>(QLatin1String(name));
        if (!part)
            qFatal("the settings dialog has no %s", name);
        return part;
    }

    TfrmSettings &window;
    QTabWidget *PC = find<QTabWidget>("PC");
    QComboBox *cbUseragent = find<QComboBox>("cbUseragent");
    QCheckBox *cbRememberWindow = find<QCheckBox>("cbRememberWindow");
    QLineEdit *edtClientID = find<QLineEdit>("edtClientID");
    QCheckBox *cbThrottle = find<QCheckBox>("cbThrottle");
    QCheckBox *cbWriteTags = find<QCheckBox>("cbWriteTags");
    QLabel *lblSpeed = find<QLabel>("lblSpeed");
    QSlider *tbSpeed = find<QSlider>("tbSpeed");
    QPushButton *btnOK = find<QPushButton>("btnOK");
    QPushButton *btnCancel = find<QPushButton>("btnCancel");
    QLineEdit *edtFileNameTemplate = find<QLineEdit>("edtFileNameTemplate");
    QLabel *lblFileNameExample = find<QLabel>("lblFileNameExample");
};

} // namespace

class ShellCommandsTest : public QObject
{
    Q_OBJECT

public slots:
    void openUrl(const QUrl &url) { m_opened << url; }

private:
    struct Program
    {
        explicit Program(Prompts &prompts)
            : main(service, prompts)
        {
            main.setDialogs(&settings, &about);
        }
        ServiceContext service;
        TfrmMain main;
        TfrmSettings settings{&main};
        TfrmAbout about{&main};
    };

    std::unique_ptr<Program> start()
    {
        auto program = std::make_unique<Program>(*m_prompts);
        program->main.show();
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
        edit(SettingsParts(program.settings));
        if (program.settings.isVisible())
            program.settings.reject();
    }

    // Every visible label and button of the window shows its whole text:
    // one-line text within its width and height, wrapped text within its
    // height at its width.
    static void expectTextFits(const QWidget &window)
    {
        QCoreApplication::processEvents();
        for (const QLabel *label : window.findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const QRect room = label->contentsRect();
            const QFontMetrics metrics = label->fontMetrics();
            if (label->wordWrap()) {
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->text()));
            } else {
                QVERIFY2(metrics.horizontalAdvance(label->text()) <= room.width(),
                         qPrintable(label->text() + u" "_s + QString::number(metrics.horizontalAdvance(label->text()))
                                    + u" "_s + QString::number(room.width()) + u" "_s + label->objectName()));
                QVERIFY2(metrics.height() <= room.height(), qPrintable(label->text()));
            }
        }
        for (const QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
            const QString text = QString(button->text()).remove(u'&');
            if (!button->isVisible() || text.isEmpty())
                continue;
            const QFontMetrics metrics = button->fontMetrics();
            QVERIFY2(metrics.horizontalAdvance(text) < button->width(), qPrintable(text));
            QVERIFY2(metrics.height() + 4 <= button->height(), qPrintable(text));
        }
    }

    HttpChannel *channel(Program &program, const QString &name)
    {
        return program.service.findChild<HttpChannel *>(name);
    }

    std::unique_ptr<ThrowawayStore> m_store;
    std::unique_ptr<AnsweringPrompts> m_prompts;
    QList<QUrl> m_opened;

private slots:
    void initTestCase()
    {
        QApplication::setApplicationName(u"Tessaly Wavecrate"_s);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QDesktopServices::setUrlHandler(u"https"_s, this, "openUrl");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(u"https"_s); }

    void init()
    {
        m_store = std::make_unique<ThrowawayStore>();
        m_prompts = std::make_unique<AnsweringPrompts>();
    }
    void cleanup()
    {
        m_prompts.reset();
        m_store.reset();
        m_opened.clear();
    }

    void settingsDialogShowsTheCurrentValues()
    {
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
            QCOMPARE(dialog.cbWriteTags->text(), u"Write tags to downloaded files"_s);
            QCOMPARE(dialog.tbSpeed->value(), 2);
            QCOMPARE(dialog.lblSpeed->text(), u"5.0 Mbps"_s);
            dialog.PC->setCurrentIndex(2);
            dialog.btnCancel->click();
        });
    }

    void firstShowingAtStepZeroSaysTheStepInTheUsersFormat()
    {
        m_store->set({{u"ThrottleSpeed"_s, 0}});
        const auto program = start();
        runSettings(*program, [](const SettingsParts &dialog) {
            QCOMPARE(dialog.lblSpeed->text(), u"1.0 Mbps"_s);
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
        QVERIFY(channel(*program, u"httpDownload"_s)->intercept() == nullptr);
        for (const QString &name : {u"httpSearch"_s, u"imageHTTP"_s, u"httpDownload"_s})
            QCOMPARE(channel(*program, name)->userAgent(), u"Typed Agent/1.0"_s);

        // OK has written them already: a program that starts now, before
        // this one closes (as after a crash), reads them.
        QCOMPARE(m_store->value(u"WriteTags"_s).toInt(), 0);
        QCOMPARE(m_store->value(u"Useragent"_s).toString(), u"Typed Agent/1.0"_s);
        {
            ServiceContext crashed;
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
        ServiceContext nextStart;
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
            for (const auto &c : cases) {
                dialog.edtFileNameTemplate->setText(c.typed);
                QCOMPARE(dialog.btnOK->isEnabled(), !c.example.isEmpty());
                if (!c.example.isEmpty())
                    QCOMPARE(dialog.lblFileNameExample->text(), c.example);
                else
                    QVERIFY(!dialog.lblFileNameExample->text().startsWith(u"Example"_s));
            }
            dialog.btnOK->click();
        });
        QCOMPARE(program->main.preferences().fileNameTemplate(), u"%artist% - %title%"_s);
        QVERIFY(program->main.close());
        QCOMPARE(m_store->value(u"FileNameTemplate"_s).toString(), u"%artist% - %title%"_s);
    }

    void okWithoutChangesAndCancelAfterChangesKeepEverything()
    {
        const auto program = start();
        TfrmMain &main = program->main;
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
        runSettings(*program, [](const SettingsParts &dialog) { dialog.btnOK->click(); });
        QCOMPARE(snapshot(), before);

        runSettings(*program, [](const SettingsParts &dialog) {
            dialog.edtClientID->setText(u"abandoned"_s);
            dialog.cbUseragent->setEditText(u"abandoned"_s);
            dialog.cbRememberWindow->setChecked(true);
            dialog.cbThrottle->setChecked(false);
            dialog.cbWriteTags->setChecked(false);
            dialog.tbSpeed->setValue(6);
            dialog.window.reject(); // the window's close box
        });
        QCOMPARE(snapshot(), before);
        runSettings(*program, [&](const SettingsParts &dialog) {
            QCOMPARE(dialog.edtClientID->text(), main.ClientID());
            QCOMPARE(dialog.tbSpeed->value(), main.ThrottleSpeed());
            QVERIFY(dialog.cbThrottle->isChecked());
            dialog.btnCancel->click();
        });
    }

    void escapeClosesNeitherDialog()
    {
        const auto program = start();
        program->main.move(0, 0);
        for (QDialog *dialog : std::initializer_list<QDialog *>{&program->settings, &program->about}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            // Both stand in the middle of the screen, not of the main window.
            const QPoint offCentre = dialog->frameGeometry().center() - dialog->screen()->availableGeometry().center();
            QVERIFY(offCentre.manhattanLength() <= 2);
            QTest::keyClick(dialog, Qt::Key_Escape);
            QVERIFY(dialog->isVisible());
            dialog->hide();
        }
        // Enter in the client ID box presses no button either.
        program->settings.show();
        QLineEdit *clientId = SettingsParts(program->settings).edtClientID;
        clientId->setFocus();
        QTest::keyClick(clientId, Qt::Key_Return);
        QVERIFY(program->settings.isVisible());
        program->settings.hide();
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
        DesktopPrompts prompts;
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
            QVERIFY(answers.size() < 2);
            if (key == Qt::Key_Y)
                box->button(QMessageBox::Yes)->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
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
        QMetaObject::invokeMethod(picker, "accept");
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(QDir(chosen.front()).absolutePath(), QDir(folder.path()).absolutePath());
    }

    void everyTextFits_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("default font") << 1.0;
        QTest::newRow("text at 150 %") << 1.5;
    }

    // At the desktop's font and at a larger one, no window clips a caption,
    // a counter, a status panel or a note: each row is as large as its text.
    void everyTextFits()
    {
        QFETCH(qreal, scale);
        const QFont normal = QApplication::font();
        QFont larger = normal;
        larger.setPointSizeF(normal.pointSizeF() * scale);
        QApplication::setFont(larger);
        const auto restore = qScopeGuard([&] { QApplication::setFont(normal); });

        const auto program = start();
        for (const char *name : {"statusPanel1", "statusPanel2"})
            program->main.findChild<QLabel *>(QLatin1String(name))->setText(u"1,023.9 KB/s"_s);
        program->main.findChild<QLabel *>(u"statusPanel3"_s)->setText(u"Error!"_s);
        for (const char *name : {"lblSearchCount", "lblDownloadTotal", "lblDownloadsDone"})
            program->main.findChild<QLabel *>(QLatin1String(name))->setText(u"12,345"_s);
        expectTextFits(program->main);

        program->about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&program->about));
        expectTextFits(program->about);
        program->about.hide();

        program->settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&program->settings));
        auto *pages = program->settings.findChild<QTabWidget *>(u"PC"_s);
        for (const int page : {0, 1, 2}) {
            pages->setCurrentIndex(page);
            pages->findChild<QSlider *>(u"tbSpeed"_s)->setValue(6);
            QCoreApplication::processEvents();
            expectTextFits(program->settings);
        }
        program->settings.hide();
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
        QTRY_VERIFY(main.isHidden());
        QVERIFY(main.isMinimized());

        main.commands().Restore->trigger();
        QVERIFY(main.isVisible());
        QCOMPARE(main.windowState(), Qt::WindowNoState);

        main.showMaximized();
        main.commands().Restore->trigger();
        QCOMPARE(main.windowState(), Qt::WindowNoState);

        main.findChild<QAction *>(u"MinimizetoTray1"_s)->trigger();
        QVERIFY(!main.findChild<QSystemTrayIcon *>(u"TrayIcon"_s)->isVisible());
        main.showMinimized();
        QTest::qWait(50);
        QVERIFY(main.isVisible());
        QVERIFY(main.isMinimized());
    }

    // Where the desktop has no tray, a hidden window could not be brought
    // back: minimising leaves it in the task bar, and a window stored as
    // minimised starts as a normal one.
    void withoutATrayTheWindowIsNeverHidden()
    {
        m_prompts->tray = false;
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
        program->main.commands().ExitDownloader->trigger();
        QCOMPARE(m_store->value(u"Window"_s).toInt(), 1);
    }
};

QTEST_MAIN(ShellCommandsTest)
#include "ShellCommandsTest.moc"
