/*
 * Runs the main window against a throwaway settings store and prompts that answer by themselves,
 * then checks what the user would see and what is written back. A typical test puts values in the
 * store, builds a window with makeWindow, works it through its actions or setters, closes it and
 * reads the store again. Restarts are imitated by building a second TfrmMain on the same session
 * and store. Widgets, actions and channels are looked up by object name, so those names are part
 * of what the tests hold fixed. Store, prompts and session are shared by a test and its helpers,
 * and are made afresh for the next test or data row.
 */
#include "app/Commands.h"
#include "app/ImageButton.h"
#include "app/StatusBar.h"
#include "app/TfrmMain.h"
#include "app/TfrmSettings.h"
#include "downloads/DownloadQueue.h"
#include "format/ByteStringFormat.h"
#include "pictures/Pictures.h"
#include "service/HttpChannel.h"
#include "service/ServiceContext.h"
#include "session/Session.h"
#include "service/Throttle.h"
#include "settings/SettingsStore.h"
#include "shell/ElidedLabel.h"
#include "shell/ScreenPlacement.h"
#include "shell/Translations.h"

#include "GuiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Flattens a menu into texts, with a separator as "-", so that one comparison covers wording,
// mnemonics, grouping and order together.
QStringList menuEntries(const QMenu *menu)
{
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries << (action->isSeparator() ? u"-"_s : action->text());
    return entries;
}

// The columns shown, left to right.
QStringList columnCaptions(const QTreeView *list)
{
    QStringList captions;
    // The loop counts places on screen, not model columns. Each place is turned into its logical
    // column first, so a moved column shows up in the result as a changed order.
    for (int place = 0; place < list->model()->columnCount(); ++place) {
        const int column = list->header()->logicalIndex(place);
        // Hidden columns are left out, so a column that vanishes makes the list shorter. The
        // others read as caption, "=", width: "ID:" at 100 pixels gives "ID:=100".
        if (!list->isColumnHidden(column))
            captions << list->model()->headerData(column, Qt::Horizontal).toString() + u"="_s
                    + QString::number(list->header()->sectionSize(column));
    }
    return captions;
}

} // namespace

// Qt Test calls the private slots by name: init and cleanup run around each test function and
// again around each row of a test with a _data function, so rows share no settings. The windows
// are locals of the tests and are gone before cleanup takes away the session and prompts they were
// built on.
class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    QString storePath() const { return m_store->path(); }
    // Settings are read while TfrmMain is being constructed, so values have to be stored before
    // the window is made. Storing later only affects the next window.
    void store(std::initializer_list<std::pair<QString, QVariant>> values) { m_store->set(values); }
    QVariant stored(const QString &name) const { return m_store->value(name); }

    // The window is shown and waited for because sizes, visibility and frame geometry mean little
    // before it is on screen. A window that is not exposed in time only gives a warning: QVERIFY
    // returns without a value and so cannot be used in a function that returns one.
    std::unique_ptr<TfrmMain> makeWindow()
    {
        auto window = std::make_unique<TfrmMain>(*m_session, *m_prompts);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the main window was not exposed");
        return window;
    }

    // Channels are children of the service and are found by object name at any depth. A name that
    // matches none gives a null pointer, and the callers go straight on to use the result.
    HttpChannel *channel(const char *name) const
    {
        return m_session->service().findChild<HttpChannel *>(QLatin1String(name));
    }

    // Fields are set up in this order by init and taken down in reverse by cleanup, so the store
    // is there for as long as the session is.
    std::unique_ptr<ThrowawayStore> m_store;
    std::unique_ptr<AnsweringPrompts> m_prompts;
    std::unique_ptr<Session> m_session;

private slots:
    // Runs once, before the first test. The window title is compared with this name, so it has to
    // be set before a window exists.
    void initTestCase() { QApplication::setApplicationName(u"Tessaly Wavecrate"_s); }

    // Every test starts from a store of its own, never the user's.
    void init()
    {
        m_store = std::make_unique<ThrowawayStore>();
        m_prompts = std::make_unique<AnsweringPrompts>();
        m_session = std::make_unique<Session>();
    }
    void cleanup()
    {
        // Reset by hand rather than left to the destructor: the fixture object lives through the
        // whole run, and its fields would otherwise last until the next init replaced them.
        m_session.reset();
        m_prompts.reset();
        m_store.reset();
    }

    void layoutIsAsDesigned()
    {
        // As designed where the window's place is its own.
        store({{u"RememberWindowPos"_s, 1}, {u"Width"_s, 925 + 2}, {u"Height"_s, 512 + 2}});
        const auto window = makeWindow();
        // The designed height of 512 excludes the menu bar, whose height depends on font and
        // style. With a menu bar of 22 pixels the window is made 534 high, and the check below
        // takes the 22 off again.
        window->resize(925, 512 + window->menuBar()->height());
        QCOMPARE(window->windowTitle(), u"Tessaly Wavecrate"_s);
        QCOMPARE(QSize(window->width(), window->height() - window->menuBar()->height()), QSize(925, 512));
        for (const char *counter : {"lblSearchCount", "lblDownloadTotal", "lblDownloadsDone"})
            QCOMPARE(window->findChild<QLabel *>(QLatin1String(counter))->text(), u"-"_s);

        // Order, captions and widths are checked in one go; the captions include their colon, so
        // "Artist:=150" is the header "Artist:" at 150 pixels.
        QCOMPARE(columnCaptions(window->findChild<QTreeView *>(u"lvSearchResults"_s)),
                 QStringList({u"ID:=100"_s, u"Artist:=150"_s, u"Title:=350"_s, u"Description:=350"_s,
                              u"Duration:=100"_s, u"Genre:=150"_s, u"Likes:=75"_s, u"Date:=150"_s, u"Format:=130"_s}));
        QCOMPARE(columnCaptions(window->findChild<QTreeView *>(u"lvDownloads"_s)),
                 QStringList({u"Filename:=300"_s, u"Status:=100"_s, u"Size:=100"_s, u"Progress:=350"_s}));
        for (const char *name : {"lvSearchResults", "lvDownloads"}) {
            const auto *list = window->findChild<QTreeView *>(QLatin1String(name));
            QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
            QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
            QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        }

        // Each top-level menu becomes one line, its title followed by its entries joined with " |
        // ". This expects a submenu behind each action in the menu bar.
        QStringList menus;
        for (const QAction *top : window->menuBar()->actions())
            menus << top->text() + u": "_s + menuEntries(top->menu()).join(u" | "_s);
        QCOMPARE(
            menus,
            QStringList({
                u"&Downloader: Follo&wing… | - | Cancel &all downloads | - | E&xit Wavecrate.."_s,
                u"&Settings: Search &results limit | - | Show &Image | &Minimize to Tray | &Notify on finished download | - | &Settings"_s,
                u"&Help: &About Wavecrate | - | &Website | &Facebook"_s,
            }));
        // The counters show a glyph and a number; what they count is there
        // as text for screen readers and as a tooltip.
        for (const char *counter : {"lblSearchCount", "lblDownloadTotal", "lblDownloadsDone"}) {
            const auto *label = window->findChild<QLabel *>(QLatin1String(counter));
            // Has to come before the comparison, since two empty texts would be equal and pass.
            // The counter's name is given as the message because the loop would otherwise not tell
            // which one failed.
            QVERIFY2(!label->accessibleName().isEmpty(), counter);
            QCOMPARE(label->toolTip(), label->accessibleName());
        }
        // The mnemonics are part of the expected text: 5 is taken by "&500 Results", so the entry
        // for 50 uses its 0.
        const auto *limits = window->findChild<QMenu *>(u"menuSearchResultsLimit"_s);
        QCOMPARE(menuEntries(limits),
                 QStringList({u"&No limit"_s, u"-"_s, u"&500 Results"_s, u"&200 Results"_s, u"&100 Results"_s,
                              u"5&0 Results"_s}));
        // Nothing is stored for the limit in this test, so the entry for no limit has to be the
        // one ticked.
        QVERIFY(window->findChild<QAction *>(u"Nolimit1"_s)->isChecked());

        QCOMPARE(menuEntries(window->findChild<QMenu *>(u"PopupSearch"_s)),
                 QStringList({u"&Add to Downloads"_s, u"&Listen"_s, u"Download A&gain"_s, u"Follo&w"_s, u"-"_s,
                              u"&Select All"_s, u"Select &None"_s}));
        QCOMPARE(menuEntries(window->findChild<QMenu *>(u"PopupDownloads"_s)),
                 QStringList({u"&Rename"_s, u"-"_s, u"&Start"_s, u"&Pause"_s, u"&Cancel"_s, u"Res&tart"_s,
                              u"Start &All"_s, u"Retry &Failed"_s, u"-"_s, u"&Open File"_s, u"Show &in Folder"_s,
                              u"-"_s, u"&Delete"_s, u"C&lear"_s, u"Clear Fi&nished"_s}));
        QCOMPARE(menuEntries(window->findChild<QMenu *>(u"TrayPopup"_s)),
                 QStringList({u"&Restore.."_s, u"-"_s, u"Cancel &all downloads"_s, u"-"_s, u"E&xit Wavecrate.."_s}));

        // Buttons show their command's caption, mnemonic and all, and image.
        const std::vector<std::pair<QString, QString>> buttons{{u"btnSearch"_s, u"&Find Tracks"_s},
                                                               {u"cxButton2"_s, u"Select F&older"_s},
                                                               {u"cxButton3"_s, u"&Add to Downloads"_s}};
        // The captions are the same strings as in the command table test, so a button whose
        // caption drifts from its command is noticed here.
        for (const auto &[name, caption] : buttons) {
            const auto *button = window->findChild<ImageButton *>(name);
            QCOMPARE(button->text(), caption);
            QVERIFY(!button->icon().isNull());
            // Image and caption sit together in the middle of the button.
            const int captionWidth = button->fontMetrics().horizontalAdvance(withoutMnemonic(caption));
            // The left margin ends where the image starts. The right margin is worked out from the
            // width of the drawn text, with the mnemonic mark removed because it takes no room,
            // and not from the right edge of captionRect, which may be wider than the text.
            const int left = button->imageRect().left();
            const int right = button->width() - (button->captionRect().left() + captionWidth);
            // One pixel of difference is allowed because the spare width can be odd: 39 spare
            // pixels split into 19 and 20.
            QVERIFY2(std::abs(left - right) <= 1, qPrintable(name));
        }
        const auto *search = window->findChild<ImageButton *>(u"btnSearch"_s);
        QCOMPARE(search->size(), QSize(140, 25));
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. An image at x 10
        // that is 16 wide has right() 25, so the caption has to start at 34 for a gap of 8.
        QCOMPARE(search->captionRect().left() - (search->imageRect().right() + 1), 8);

        QList<int> panelWidths;
        for (const char *name : {"statusPanel0", "statusPanel1", "statusPanel2"})
            panelWidths << window->statusBar()->findChild<QWidget *>(QLatin1String(name))->width();
        // These three add up to 650, so in a window 925 wide at most 275 pixels are left for the
        // fourth panel.
        QCOMPARE(panelWidths, QList<int>({350, 100, 200}));
        // The last panel, where a download's failure shows, takes the width left.
        const QWidget *last = window->statusBar()->findChild<QWidget *>(u"statusPanel3"_s);
        QVERIFY(last->width() > 50);
        // The panel has to reach to within 30 pixels of the status bar's right end, which leaves
        // some room there without letting the panel stop short. At a width of 925 its right edge
        // must lie beyond 895.
        QVERIFY(last->geometry().right() > window->statusBar()->width() - 30);
        const auto *progress = window->findChild<QProgressBar *>(u"Progress"_s);
        // The bar sits inside the first panel, so its x of 4 on the next line is counted from that
        // panel's edge and not from the window's.
        QCOMPARE(progress->parentWidget()->objectName(), u"statusPanel0"_s);
        QCOMPARE(progress->x(), 4);
        // This is the height used when no DownloadsPanel value is stored;
        // closingWhileIdleSavesWithoutAsking expects the same 197 to be saved.
        QCOMPARE(window->findChild<QWidget *>(u"DownloadsPanel"_s)->height(), 197);
    }

    // The row name doubles as the object name of the action, which is how the test finds it. Names
    // are case-sensitive, so "pause" and "Rename" must be kept exactly as they are.
    void commandTableIsComplete_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("caption");
        // An index into the program's image list, or -1 for a command that must have no icon.
        QTest::addColumn<int>("image");
        QTest::addColumn<QKeySequence>("shortcut");
        // Streams the values in the order the columns were added above. Leaving out the shortcut
        // means the command must have none, since an empty key sequence is then compared with the
        // action's.
        const auto command = [](const char *name, const char *category, const char *caption, int image,
                                const QKeySequence &shortcut = {}) {
            QTest::newRow(name) << QString::fromUtf8(category) << QString::fromUtf8(caption) << image << shortcut;
        };
        command("Settings", "Settings", "&Settings", Pictures::Settings, QKeySequence(u"Ctrl+,"_s));
        command("Download", "Search", "&Add to Downloads", Pictures::Download);
        command("DownloadAgain", "Search", "Download A&gain", -1);
        command("Search", "Search", "&Find Tracks", Pictures::Search);
        command("SelectAll", "Search", "&Select All", -1);
        command("SelectNone", "Search", "Select &None", -1);
        command("SelectDownloadFolder", "Downloader", "Select F&older", Pictures::OpenFolder);
        command("pause", "Downloads Popup", "&Pause", -1);
        command("stop", "Downloads Popup", "&Cancel", -1);
        command("start", "Downloads Popup", "&Start", -1);
        command("restart", "Downloads Popup", "Res&tart", -1);
        command("delete", "Downloads Popup", "&Delete", -1);
        command("opendownload", "Downloads Popup", "&Open File", -1);
        command("showinfolder", "Downloads Popup", "Show &in Folder", -1);
        command("StartAll", "Downloads Popup", "Start &All", -1);
        command("RetryFailed", "Downloads Popup", "Retry &Failed", -1);
        command("Rename", "Downloads Popup", "&Rename", -1);
        command("About", "Help", "&About Wavecrate", -1);
        command("Website", "Help", "&Website", -1, QKeySequence(Qt::Key_F1));
        command("Restore", "Tray Popup", "&Restore..", -1);
        command("Clear", "Downloads Popup", "C&lear", -1);
        command("ClearFinished", "Downloads Popup", "Clear Fi&nished", -1);
        command("Facebook", "Help", "&Facebook", -1);
        command("StopAll", "Tray Popup", "Cancel &all downloads", -1);
        command("ExitDownloader", "Downloader", "E&xit Wavecrate..", -1, QKeySequence(u"Ctrl+Q"_s));
        command("OpenDownloadFolder", "Downloader", "Open Download Fold&er", Pictures::OpenFolder);
        command("Listen", "Search", "&Listen", -1);
        command("Follow", "Search", "Follo&w", -1);
        command("Following", "Downloader", "Follo&wing…", -1);
    }

    void commandTableIsComplete()
    {
        QFETCH(QString, category);
        QFETCH(QString, caption);
        QFETCH(int, image);
        QFETCH(QKeySequence, shortcut);
        const auto window = makeWindow();
        // The tag of the running row is the name to look for. The check that follows stops the
        // test there, before a missing action is dereferenced.
        const auto *action = window->findChild<QAction *>(QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->property("category").toString(), category);
        QCOMPARE(action->shortcut(), shortcut);
        if (image < 0) {
            QVERIFY(action->icon().isNull());
        } else {
            // QIcon has no comparison operator, so both icons are rendered at 16 x 16 and compared
            // pixel by pixel.
            const QSize size(16, 16);
            QCOMPARE(action->icon().pixmap(size).toImage(), Pictures::imageListIcon(image).pixmap(size).toImage());
        }
        // The table's commands, and no other.
        const QList<QAction *> actions = window->findChildren<QAction *>();
        // Commands carry a "category" property; on an action without one, property() gives an
        // invalid value and the action is not counted. The number equals the rows of the data
        // function, so adding a command means a new row there and a new total here.
        QCOMPARE(std::count_if(actions.begin(), actions.end(),
                               [](const QAction *each) { return each->property("category").isValid(); }),
                 29);
    }

#ifdef WAVECRATE_TEST_TRANSLATIONS
    // A translation for the user's language reaches the command table, the
    // form and the models alike.
    void aTranslationForTheLanguageIsLoaded()
    {
        // The returned translators belong to the caller, who has to delete them.
        const QList<QTranslator *> translators =
            installTranslations(*QCoreApplication::instance(), QLocale(QLocale::Esperanto), u":/test-i18n"_s);
        // Deleting a translator also removes it from the application. The guard does this even
        // when a comparison fails and returns early; otherwise later tests would run translated.
        // It is declared before the window, so the window is destroyed first.
        const auto uninstall = qScopeGuard([&] { qDeleteAll(translators); });
        // The English plurals beneath it, and the test's own language.
        QCOMPARE(translators.size(), 2);
        const auto window = makeWindow();
        QCOMPARE(window->commands().Search->text(), u"&Trovi kantojn"_s);
        QCOMPARE(window->findChild<QLabel *>(u"lblDownloadFolder"_s)->text(), u"Elŝuta dosierujo:"_s);
        const auto *downloads = window->findChild<QTreeView *>(u"lvDownloads"_s);
        QCOMPARE(downloads->model()->headerData(0, Qt::Horizontal).toString(), u"Dosiernomo:"_s);
        // Texts it does not translate stay as written, and a count it does
        // not translate keeps its English singular and plural.
        QCOMPARE(window->commands().Download->text(), u"&Add to Downloads"_s);
        // Only %n is filled in by translate; %1 stays in the text because no arg() follows. Counts
        // of 1 and 2 are enough to tell the singular from the plural.
        for (const auto &[count, shown] : {std::pair{1, u"1 track left out: %1"_s}, {2, u"2 tracks left out: %1"_s}})
            QCOMPARE(QCoreApplication::translate("SearchController", "%n track(s) left out: %1", nullptr, count),
                     shown);
    }
#endif

    // Each shipped language reaches the form, the command table and the
    // numerus texts, and its locale the sizes and durations the window shows.
    void eachShippedLanguageSpeaksThroughTheWindow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("folderLabel");
        QTest::addColumn<QString>("searchCommand");
        // Two texts, for one track and for two; the test picks them with count - 1.
        QTest::addColumn<QStringList>("leftOut");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("remaining");
        // The expected texts are exact to the character, which matters most for French: it has a
        // no-break space before the colon and a narrow no-break space between the digit groups,
        // and an ordinary space in either place would fail.
        QTest::newRow("German") << u"de"_s << u"Download-Ordner:"_s << u"Titel &suchen"_s
                                << QStringList{u"1 Titel ausgelassen: x"_s, u"2 Titel ausgelassen: x"_s}
                                << u"1.024,0 KB"_s << u"Noch 1 Tag 1 Std."_s;
        QTest::newRow("French") << u"fr"_s << u"Enregistrer dans\u00a0:"_s << u"&Rechercher des titres"_s
                                << QStringList{u"1 titre écarté\u00a0: x"_s, u"2 titres écartés\u00a0: x"_s}
                                << u"1\u202f024,0 Ko"_s << u"Reste 1 jour 1 h"_s;
        QTest::newRow("Spanish") << u"es"_s << u"Carpeta de descargas:"_s << u"&Buscar pistas"_s
                                 << QStringList{u"1 pista omitida: x"_s, u"2 pistas omitidas: x"_s} << u"1.024,0 KB"_s
                                 << u"Quedan 1 día 1 h"_s;
    }

    void eachShippedLanguageSpeaksThroughTheWindow()
    {
        QFETCH(QString, language);
        QFETCH(QString, folderLabel);
        QFETCH(QString, searchCommand);
        QFETCH(QStringList, leftOut);
        QFETCH(QString, size);
        QFETCH(QString, remaining);
        QVERIFY(shippedLanguages().contains(language));
        const QLocale locale = languageLocale(language);
        // Catches a locale that fell back to some other language, which would otherwise only show
        // up as puzzling differences further down.
        QCOMPARE(locale.language(), QLocale(language).language());
        const QList<QTranslator *> translators = installTranslations(*QCoreApplication::instance(), locale);
        // FormatByteString and remainingText are called without a locale, so the language has to
        // be made the default one. That setting holds for the whole process, so it has to be
        // undone afterwards.
        QLocale::setDefault(locale);
        // Both changes are undone together, also when a check fails and leaves the function early.
        // Without this the next row would start with the previous language still installed.
        const auto restore = qScopeGuard([&] {
            qDeleteAll(translators);
            QLocale::setDefault(QLocale::system());
        });

        const auto window = makeWindow();
        QCOMPARE(window->findChild<QLabel *>(u"lblDownloadFolder"_s)->text(), folderLabel);
        QCOMPARE(window->commands().Search->text(), searchCommand);
        for (const int count : {1, 2})
            QCOMPARE(
                QCoreApplication::translate("SearchController", "%n track(s) left out: %1", nullptr, count).arg(u"x"_s),
                leftOut.at(count - 1));
        // One byte short of 1024 * 1024, so the size is still given in KB: 1023.999 rounds to
        // 1024.0, which shows the locale's digit grouping and its decimal mark in a single text.
        QCOMPARE(FormatByteString(1048575, bsfDefault), size);
        // 90061 seconds are 86400 + 3600 + 60 + 1, that is one day, one hour, one minute and one
        // second. The expected texts stop at the hour, so the smaller units must be dropped.
        QCOMPARE(StatusBar::remainingText(90061), remaining);
    }

    // A long failure or count in the last status panel never widens the
    // window; it is shortened, and its tooltip holds the whole text.
    void aLongStatusIsShortenedWithTheWholeTextAsTooltip()
    {
        const auto window = makeWindow();
        // Taken before the text is set, as the width the window has to keep.
        const int width = window->width();
        auto *panel = window->findChild<ElidedLabel *>(u"statusPanel3"_s);
        QVERIFY(panel);
        // The sentence has 60 characters, so four of them make 240, far more than the panel can
        // show.
        panel->setText(u"4 tracks left out: 2 previews only, 1 protected, 1 blocked. "_s.repeated(4));
        // A changed size hint takes effect through posted layout events. Without handling them
        // here, the width would be compared before the layout had a chance to widen the window.
        QCoreApplication::processEvents();
        QCOMPARE(window->width(), width);
        QVERIFY(panel->isElided());
        // A help event sent directly takes the place of resting the mouse on the panel, so neither
        // the cursor nor the hover delay matters. It needs the same point twice, in the panel's
        // coordinates and in the screen's.
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), panel->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(panel, &help);
        // text() still returns the whole text while the panel draws a shortened one, so this
        // compares the tooltip with all 240 characters.
        QTRY_COMPARE(QToolTip::text(), panel->text());
    }

    void countersShowDashForNothing_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << 0 << u"-"_s;
        // Negative counts are treated like zero and show the dash, never a minus sign and a
        // number.
        QTest::newRow("negative") << -3 << u"-"_s;
        QTest::newRow("one") << 1 << u"1"_s;
        // In the user's number format.
        QTest::newRow("many") << 1234 << QLocale().toString(1234);
    }
    void countersShowDashForNothing()
    {
        QFETCH(int, count);
        QFETCH(QString, shown);
        const auto window = makeWindow();
        // The setter is called directly, so the label is tested without running a search.
        window->SetSearchCount(count);
        QCOMPARE(window->findChild<QLabel *>(u"lblSearchCount"_s)->text(), shown);
    }

    void searchProgressStaysInsideItsRange()
    {
        const auto window = makeWindow();
        auto *progress = window->findChild<QProgressBar *>(u"Progress"_s);
        window->SetSearchMax(350);
        window->SetSearchProgress(200);
        QCOMPARE(progress->maximum(), 350);
        QCOMPARE(progress->value(), 200);
        // A QProgressBar whose minimum and maximum are both 0 turns into a busy indicator. The bar
        // must therefore keep a real range, while SearchMax still reports the 0 that was set and
        // SearchProgress the earlier 200, although that lies above the maximum.
        window->SetSearchMax(0);
        QVERIFY(progress->maximum() > progress->minimum()); // no busy animation
        QCOMPARE(window->SearchMax(), 0);
        QCOMPARE(window->SearchProgress(), 200);
    }

    void firstRunAppliesTheDefaults()
    {
        // The organisation-wide store is not the program's key: nothing in it
        // stands in for a missing value.
        QSettings(QSettings::IniFormat, QSettings::UserScope, u"Nordvane"_s)
            .setValue(u"ClientID"_s, u"FromTheOrganisation"_s);
        // The temporary QSettings above writes its value out when it is destroyed at the end of
        // its statement, so the value is already there when the window reads its settings. The
        // ClientID check below would show it if it leaked in.
        const auto window = makeWindow();
        QVERIFY(QFile::exists(storePath()));
        QCOMPARE(window->Useragent(), u"Mozilla/5.0 (KHTML, like Gecko) Tessaly Wavecrate"_s);
        QCOMPARE(window->ClientID(), u"Hv8pWq2ZrT6mNc4YxLa9Ge3JbUk7Fd5S"_s);
        QCOMPARE(window->DownloadFolder(), KnownDownloadsFolder());
        QCOMPARE(window->findChild<QLineEdit *>(u"edtDownloadFolder"_s)->text(), KnownDownloadsFolder());
        QVERIFY(!window->RememberWindowPos());
        for (const char *toggle : {"ShowImage1", "MinimizetoTray1", "Notifyonfinisheddownload1"})
            QVERIFY(window->findChild<QAction *>(QLatin1String(toggle))->isChecked());
        const auto *download = channel("httpDownload");
        // The throttle is the download channel's intercept, and a null one means no throttling. It
        // is on by default, at 5 * 1048576 = 5242880 bits per second.
        QVERIFY(download->intercept() != nullptr);
        QCOMPARE(download->intercept()->bitsPerSecond(), 5242880u);
        QVERIFY(window->findChild<QSystemTrayIcon *>(u"TrayIcon"_s)->isVisible());
        // A missing setting is an ordinary case and takes its default silently; only a value of
        // the wrong type is reported.
        QVERIFY(m_prompts->asked.isEmpty());
    }

    // Steps outside the table are brought to its nearest end: 9 becomes 6 and -4 becomes 0. The
    // rates are multiples of 1048576 bits per second: 1 for step 0, 10 for step 3 and 60 for step
    // 6, which is 62914560.
    void storedSettingsReachChannelsAndThrottle_data()
    {
        QTest::addColumn<int>("throttleOn");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("attached");
        QTest::addColumn<quint32>("rate");
        QTest::addColumn<int>("keptStep");
        QTest::newRow("step 6") << 1 << 6 << true << 62914560u << 6;
        QTest::newRow("off keeps the step's rate") << 0 << 3 << false << 10485760u << 3;
        QTest::newRow("above the table") << 1 << 9 << true << 62914560u << 6;
        QTest::newRow("below the table") << 1 << -4 << true << 1048576u << 0;
    }
    void storedSettingsReachChannelsAndThrottle()
    {
        QFETCH(int, throttleOn);
        QFETCH(int, step);
        QFETCH(bool, attached);
        QFETCH(quint32, rate);
        QFETCH(int, keptStep);
        store({{u"Useragent"_s, u"Agent/2.0"_s},
               {u"ThrottleDownload"_s, throttleOn},
               {u"ThrottleSpeed"_s, step},
               {u"ShowImage"_s, 0},
               {u"MinimizeToTray"_s, 0}});
        const auto window = makeWindow();
        // The user agent goes to all three channels, but the loop after this one makes sure that
        // searches and images are never throttled, even in the rows where throttling is on.
        for (const char *name : {"httpSearch", "imageHTTP", "httpDownload"})
            QCOMPARE(channel(name)->userAgent(), u"Agent/2.0"_s);
        for (const char *name : {"httpSearch", "imageHTTP"})
            QVERIFY(channel(name)->intercept() == nullptr);
        const auto *download = channel("httpDownload");
        // Checked before throttling is switched on below, as that would hide whether the stored
        // value had been followed.
        QCOMPARE(download->intercept() != nullptr, attached);
        QCOMPARE(window->ThrottleSpeed(), keptStep);
        // In the row with throttling off there is no intercept to ask for a rate. Switching it on
        // supplies one and shows that the stored step was kept in the meantime.
        window->SetThrottleDownload(true);
        QCOMPARE(download->intercept()->bitsPerSecond(), rate);

        // The splitter handle has to go along with the panel, or a handle with nothing behind it
        // would be left beside the list.
        QVERIFY(window->findChild<QWidget *>(u"ImagePanel"_s)->isHidden());
        QVERIFY(window->findChild<QSplitterHandle *>(u"ImageSplitter"_s)->isHidden());
        QVERIFY(!window->findChild<QSystemTrayIcon *>(u"TrayIcon"_s)->isVisible());
    }

    void wrongTypeIsReportedAndTheDefaultsTakeOver()
    {
        // The file is written by hand because the fault lies in its raw text. The folder is
        // created as well, since opening a file for writing does not create missing directories.
        QFile::remove(storePath());
        QDir().mkpath(QFileInfo(storePath()).absolutePath());
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // QSettings reads an unquoted comma in an INI value as a list separator, so "a, b" arrives
        // as a list of two strings where a single string is wanted.
        file.write("[General]\nShowImage=0\nUseragent=Agent/3\nClientID=a, b\n");
        file.close();

        const auto window = makeWindow();
        // One broken value leads to one message, even though the settings after it fall back to
        // their defaults too.
        QCOMPARE(m_prompts->asked.size(), 1);
        QCOMPARE(m_prompts->asked.first().text, u"Invalid data type for 'ClientID'"_s);
        // Values read before the failing one stay; it and the rest take their
        // defaults, and the window is made as always.
        QCOMPARE(window->windowTitle(), QApplication::applicationName());
        QCOMPARE(window->Useragent(), u"Agent/3"_s);
        QCOMPARE(window->ClientID(), u"Hv8pWq2ZrT6mNc4YxLa9Ge3JbUk7Fd5S"_s);
        QVERIFY(!window->findChild<QAction *>(u"ShowImage1"_s)->isChecked());
        QVERIFY(window->findChild<QWidget *>(u"ImagePanel"_s)->isHidden());
        // The file has no value for the tray setting, so its default, on, applies.
        QVERIFY(window->findChild<QSystemTrayIcon *>(u"TrayIcon"_s)->isVisible());
        QCOMPARE(window->findChild<QProgressBar *>(u"Progress"_s)->parentWidget()->objectName(), u"statusPanel0"_s);

        // Closing saves the working values over the broken one: the next start
        // reads them without a word.
        window->close();
        // Emptied so that the count below covers the second window alone.
        m_prompts->asked.clear();
        const auto again = makeWindow();
        QCOMPARE(m_prompts->asked.size(), 0);
        QCOMPARE(again->ClientID(), u"Hv8pWq2ZrT6mNc4YxLa9Ge3JbUk7Fd5S"_s);
        QCOMPARE(again->Useragent(), u"Agent/3"_s);
    }

    // The first start opens at about two thirds of the screen, and never
    // larger than it, at any scale factor: run on a 1920 x 1080 screen, and
    // by the ctest entries of its own on screens of 1280 x 900 and 640 x 400
    // logical pixels (twice the scale on 2560 x 1800 and 1280 x 800).
    void theFirstStartSuitsTheScreen()
    {
        const auto window = makeWindow();
        // The available area leaves out task bars and the like, so fitting inside it is stricter
        // than fitting the screen.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.contains(window->frameGeometry()));
        QVERIFY(window->minimumSizeHint().width() <= screen.width());
        QVERIFY(window->minimumSizeHint().height() <= screen.height());
        // At least as designed, where the screen has room for that.
        const QSize designed(925, 512 + window->menuBar()->sizeHint().height());
        // Two thirds of the screen, raised to the designed size, then cut to the screen. With 1280
        // x 900 available, two thirds are 853 x 600, and the width is raised to 925. With 640 x
        // 400 they are 427 x 267, raised to the designed size and then cut back to 640 x 400.
        // Cutting has to come last, or the designed size could exceed a small screen.
        QCOMPARE(window->frameGeometry().size(), (screen.size() * 2 / 3).expandedTo(designed).boundedTo(screen.size()));
        QCOMPARE(window->frameGeometry().center(), screen.center());
        // The banner goes where it would leave the lists no room.
        QCOMPARE(window->findChild<QWidget *>(u"Panel2"_s)->isVisible(), screen.height() > 500);
        // Nothing in it is cut off: the status bar is inside the screen.
        auto *status = window->statusBar();
        // The status bar's own geometry is relative to its parent, so its corner is mapped to
        // screen coordinates before the comparison.
        QVERIFY(screen.contains(QRect(status->mapToGlobal(QPoint(0, 0)), status->size())));

        // The settings fit too, their pages scrolling where the screen is
        // short, OK and Cancel in sight.
        TfrmSettings settings(window.get());
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        QVERIFY(screen.contains(settings.frameGeometry()));
        // The scroll area exists only on screens less than 600 high; on taller ones the pages are
        // placed without it and the lookup gives null.
        QCOMPARE(settings.findChild<QWidget *>(u"pagesScroll"_s) != nullptr, screen.height() < 600);
        auto *ok = settings.findChild<QWidget *>(u"btnOK"_s);
        QVERIFY(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    }

    void rememberedPlaceIsRestored()
    {
        store({{u"RememberWindowPos"_s, 1},
               {u"PosLeft"_s, 40},
               {u"PosTop"_s, 30},
               {u"Width"_s, 1000},
               {u"Height"_s, 700},
               {u"DownloadsPanel"_s, 260},
               {u"Window"_s, 0}});
        // The place is the frame's; the window is inside it.
        const auto window = makeWindow();
        // The stored size includes the title bar and borders, so it is compared with
        // frameGeometry() and not with size().
        QCOMPARE(window->frameGeometry(), QRect(40, 30, 1000, 700));
        QCOMPARE(window->findChild<QWidget *>(u"DownloadsPanel"_s)->height(), 260);
    }

    // The screens are passed in as plain rectangles, so arrangements the test machine does not
    // have can be tried, and no window is needed. The first screen in the list is the primary one.
    void placeOnScreensKeepsTheWindowReachable_data()
    {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("remembered");
        QTest::addColumn<QRect>("placed");
        const QRect primary(0, 0, 1920, 1040);
        const QRect second(1920, 0, 1280, 1024);
        QTest::newRow("on the primary") << QList{primary, second} << QRect(100, 100, 925, 560)
                                        << QRect(100, 100, 925, 560);
        QTest::newRow("on the second") << QList{primary, second} << QRect(2000, 100, 800, 600)
                                       << QRect(2000, 100, 800, 600);
        // The size is kept and the window moved just far enough left to fit: 1920 - 800 = 1120.
        QTest::newRow("second unplugged") << QList{primary} << QRect(2000, 100, 800, 600) << QRect(1120, 100, 800, 600);
        // The window spans x 1800 to 2600, with 120 pixels on the primary screen and 680 on the
        // second. The second wins, and the left edge moves to where that screen begins, 1920.
        QTest::newRow("mostly on the second")
            << QList{primary, second} << QRect(1800, 100, 800, 600) << QRect(1920, 100, 800, 600);
        // Touching no screen, the window goes to the primary one, at the edges nearest to where it
        // was: 1920 - 925 = 995 from the left, and 0 from the top.
        QTest::newRow("beyond every screen")
            << QList{primary, second} << QRect(9000, -5000, 925, 560) << QRect(995, 0, 925, 560);
        // Here the size does change: it is cut to the screen's 1920 x 1040, and the corner moves
        // to the screen's origin.
        QTest::newRow("larger than the screen")
            << QList{primary} << QRect(-10, 20, 3000, 2000) << QRect(0, 0, 1920, 1040);
        // With no screen to fit into, the place is returned unchanged, negative position included.
        QTest::newRow("no screen known") << QList<QRect>{} << QRect(-500, 20, 300, 200) << QRect(-500, 20, 300, 200);
    }

    void placeOnScreensKeepsTheWindowReachable()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, remembered);
        QFETCH(QRect, placed);
        QCOMPARE(placeOnScreens(remembered, screens), placed);
    }

    void aRememberedPlaceOffTheScreensComesBack()
    {
        store({{u"RememberWindowPos"_s, 1},
               {u"PosLeft"_s, 20000},
               {u"PosTop"_s, -9000},
               {u"Width"_s, 1000},
               {u"Height"_s, 600}});
        const auto window = makeWindow();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.contains(window->frameGeometry()));
        // The size fits the screen, so only the position may be altered.
        QCOMPARE(window->frameGeometry().size(), QSize(1000, 600));
    }

    // A place remembered on a larger screen than there is now comes back
    // whole, and the place saved is the frame's.
    void aPlaceFromALargerScreenComesBackWhole()
    {
        store({{u"RememberWindowPos"_s, 1},
               {u"PosLeft"_s, 5000},
               {u"PosTop"_s, 3000},
               {u"Width"_s, 3000},
               {u"Height"_s, 2000}});
        const auto window = makeWindow();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // A remembered 3000 x 2000 is larger than the available area in both directions, so the
        // frame ends up filling exactly that area.
        QCOMPARE(window->frameGeometry(), screen);
        auto *status = window->statusBar();
        QVERIFY(screen.contains(QRect(status->mapToGlobal(QPoint(0, 0)), status->size())));

        // move() places the frame, while resize() sets the size without it. The saved values are
        // therefore compared with frameGeometry() and not with 900 x 600, which differs wherever
        // the window has a frame.
        window->move(100, 80);
        window->resize(900, 600);
        QVERIFY(window->close());
        const QRect frame = window->frameGeometry();
        QCOMPARE(QRect(stored(u"PosLeft"_s).toInt(), stored(u"PosTop"_s).toInt(), stored(u"Width"_s).toInt(),
                       stored(u"Height"_s).toInt()),
                 frame);
    }

    // The results limit chosen in the menu is there at the next start.
    void theResultsLimitIsRemembered()
    {
        {
            const auto window = makeWindow();
            // Triggering the action is the same as choosing it from the menu. The enclosing block
            // destroys this window before the next one is built.
            window->findChild<QAction *>(u"N2001"_s)->trigger();
            QCOMPARE(window->preferences().resultsLimit(), 200);
            QVERIFY(window->close());
        }
        QCOMPARE(stored(u"ResultsLimit"_s).toInt(), 200);
        // Constructed but never shown: the limit and the tick in the menu must be in place once
        // the constructor returns.
        const TfrmMain restarted(*m_session, *m_prompts);
        QCOMPARE(restarted.preferences().resultsLimit(), 200);
        QVERIFY(restarted.findChild<QAction *>(u"N2001"_s)->isChecked());
        // The entries exclude each other, so ticking 200 must have cleared the default one.
        QVERIFY(!restarted.findChild<QAction *>(u"Nolimit1"_s)->isChecked());

        // One the menu does not offer is no limit.
        store({{u"ResultsLimit"_s, 300}});
        const TfrmMain edited(*m_session, *m_prompts);
        QCOMPARE(edited.preferences().resultsLimit(), 0);
        QVERIFY(edited.findChild<QAction *>(u"Nolimit1"_s)->isChecked());
    }

    // The folder opens through the desktop; one that is gone is reported.
    void openDownloadFolderOpensTheFolderItNames()
    {
        QTemporaryDir folder;
        store({{u"DownloadFolder"_s, folder.path()}});
        const auto window = makeWindow();
        QAction *open = window->commands().OpenDownloadFolder;
        QVERIFY(open->isEnabled());
        // The request to open a folder goes through the prompts object, which only notes the path,
        // so no file manager starts during the test.
        open->trigger();
        QCOMPARE(m_prompts->opened, QStringList({folder.path()}));

        // A path inside the temporary folder that was never created, so it is certain not to
        // exist.
        const QString gone = folder.path() + u"/gone"_s;
        window->SetDownloadFolder(gone);
        open->trigger();
        // Still one, from the first trigger: the missing folder is reported and not handed to the
        // desktop as well.
        QCOMPARE(m_prompts->opened.size(), 1);
        QCOMPARE(m_prompts->asked.size(), 1);
        // The message names the path the way the platform writes it, so the expected path is
        // converted to native separators too.
        QVERIFY(m_prompts->asked.front().text.contains(QDir::toNativeSeparators(gone)));
    }

    // Un-maximising after a restart gives the normal window back.
    void aMaximisedWindowRemembersItsNormalPlace()
    {
        const auto window = makeWindow();
        // Saved on close along with the place, so the restarted window finds it switched on.
        window->SetRememberWindowPos(true);
        window->move(50, 60);
        window->resize(1000, 640);
        // Noted before maximising, because frameGeometry() afterwards describes the maximised
        // window.
        const QRect normalFrame = window->frameGeometry();
        QCOMPARE(normalFrame.topLeft(), QPoint(50, 60));
        window->showMaximized();
        QTRY_VERIFY(window->isMaximized());
        // Maximising may reach the window in steps, the state first and the size later. Waiting
        // for the new size makes sure that closing happens with a geometry that differs from the
        // normal one, as otherwise the check of the saved place would prove nothing.
        QTRY_VERIFY(window->size() != QSize(1000, 640));
        QVERIFY(window->close());
        QCOMPARE(stored(u"Window"_s).toInt(), 2);
        QCOMPARE(QRect(stored(u"PosLeft"_s).toInt(), stored(u"PosTop"_s).toInt(), stored(u"Width"_s).toInt(),
                       stored(u"Height"_s).toInt()),
                 normalFrame);

        TfrmMain restarted(*m_session, *m_prompts);
        // The state is already set by the constructor, before the window is shown.
        QVERIFY(restarted.isMaximized());
        restarted.show();
        QVERIFY(QTest::qWaitForWindowExposed(&restarted));
        restarted.showNormal();
        QTRY_COMPARE(restarted.frameGeometry(), normalFrame);
        // Checked apart from the frame: a frame size taken for the inner size would make the
        // window grow by its borders at each restart.
        QCOMPARE(restarted.size(), QSize(1000, 640));
    }

    // The stored codes are 0 for normal, 1 for minimised and 2 for maximised; the rows pair each
    // with the Qt state that has to produce it and come back from it.
    void windowStateIsStoredAsItsCode_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("code");
        QTest::newRow("normal") << int(Qt::WindowNoState) << 0;
        QTest::newRow("minimised") << int(Qt::WindowMinimized) << 1;
        QTest::newRow("maximised") << int(Qt::WindowMaximized) << 2;
    }
    void windowStateIsStoredAsItsCode()
    {
        QFETCH(int, state);
        QFETCH(int, code);
        const auto window = makeWindow();
        window->setWindowState(Qt::WindowStates(state));
        QVERIFY(window->close());
        QCOMPARE(stored(u"Window"_s).toInt(), code);

        // And the next start puts the window back in that state; a code
        // that names no state means normal.
        store({{u"RememberWindowPos"_s, 1}, {u"Window"_s, code}});
        // A temporary window is enough, as the state is read straight after construction and the
        // window is destroyed at the end of the statement.
        QCOMPARE(int(TfrmMain(*m_session, *m_prompts).windowState()), state);
        store({{u"Window"_s, 7}});
        QCOMPARE(int(TfrmMain(*m_session, *m_prompts).windowState()), int(Qt::WindowNoState));
    }

    void closingWhileIdleSavesWithoutAsking()
    {
        const auto window = makeWindow();
        // Connected before the close, since a spy only records signals emitted after it was made.
        QSignalSpy closed(window.get(), &TfrmMain::closed);
        window->SetClientID(u"typed-id"_s);
        window->SetRememberWindowPos(true);
        // Notification is on by default, so the change made here can be told from a value that was
        // never saved.
        window->findChild<QAction *>(u"Notifyonfinisheddownload1"_s)->setChecked(false);
        QVERIFY(window->close());
        QVERIFY(m_prompts->asked.isEmpty());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(stored(u"ClientID"_s).toString(), u"typed-id"_s);
        // Switches are compared as text because they are stored as "1" and "0", not as "true" and
        // "false".
        QCOMPARE(stored(u"RememberWindowPos"_s).toString(), u"1"_s);
        QCOMPARE(stored(u"NotifyFinished"_s).toString(), u"0"_s);
        QCOMPARE(stored(u"Width"_s).toInt(), window->frameGeometry().width());
        QCOMPARE(stored(u"DownloadsPanel"_s).toInt(), 197);
        QCOMPARE(stored(u"Window"_s).toInt(), 0);
    }

    void exitCommandClosesLikeTheCloseBox()
    {
        const auto window = makeWindow();
        QSignalSpy closed(window.get(), &TfrmMain::closed);
        // Triggering runs the connected slots at once, so the signal can be counted without
        // waiting. Exactly one is expected, so the command must not close the window twice.
        window->commands().ExitDownloader->trigger();
        QCOMPARE(closed.count(), 1);
    }

    void showImageToggleGivesTheListTheWholeWidth()
    {
        const auto window = makeWindow();
        auto *showImage = window->findChild<QAction *>(u"ShowImage1"_s);
        auto *list = window->findChild<QTreeView *>(u"lvSearchResults"_s);
        // The list's width beside the visible image panel, and the width it has to return to.
        const int narrow = list->width();
        showImage->trigger();
        QVERIFY(!showImage->isChecked());
        // The splitter lays itself out again only after events are handled, hence the retry. The
        // gain has to exceed 300 pixels, so the list must take over the panel's room and not just
        // the width of the handle.
        QTRY_VERIFY(list->width() > narrow + 300);
        QVERIFY(window->findChild<QWidget *>(u"ImagePanel"_s)->isHidden());
        showImage->trigger();
        QTRY_COMPARE(list->width(), narrow);

        // The tray icon is checked without a retry, because it has to follow its switch within the
        // trigger call.
        auto *tray = window->findChild<QAction *>(u"MinimizetoTray1"_s);
        tray->trigger();
        QVERIFY(!window->findChild<QSystemTrayIcon *>(u"TrayIcon"_s)->isVisible());
        tray->trigger();
        QVERIFY(window->findChild<QSystemTrayIcon *>(u"TrayIcon"_s)->isVisible());
    }
};

// Supplies main() with a QApplication, which widgets need. The class is declared in a source file,
// so its moc output has to be included below it, where the class is already known.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
