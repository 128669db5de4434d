/*
 * Tests the search for text and for names in the files of a folder: what it finds, the pane that
 * lists the matches, the dialog that starts it and the ways it stops. A search works alongside the
 * event loop and brings its matches in batches into a model of file rows with match rows beneath.
 * The signal searchFinished ends it, with a flag that is true when it was stopped early. Tests
 * therefore create their signal spy before the start, wait on the event loop, and then read the
 * rows, the summary and the status bar.
 */
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSemaphore>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <sys/stat.h>

#include "ProcessStatus.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/FileSearch.h"
#include "mainframe/FindBar.h"
#include "mainframe/FindResultsPane.h"

namespace {

template <typename T> T* control(QDialog& dialog, const char* id) {
    T* found = dialog.findChild<T*>(id);
    if (!found)
        qFatal("no control %s", id);
    return found;
}

// A folder tree with the text "label" in every kind of file, and the things a search must
// pass by: a binary file, a file over the size limit, links out of the tree and a named pipe.
class SearchTree {
public:
    SearchTree() {
        write("a.asm", "mov ax, Label\r\n  call label ; label\r\nlabelled: nop\r\n");
        write("sub/b.inc", "LABEL equ 1\n");
        write("sub/deeper/c.txt", "first\rsee label here\n");
        write("notes.dat", "label");
        // The length is given because the text holds a NUL, at which a plain literal would end.
        write("binary.asm", QByteArray("label\0label", 11));
        // Each é takes two bytes, so "label" is at character 6 but at byte 8.
        write("utf8.asm", "; \xc3\xa9t\xc3\xa9 label\n");
        // A long s, whose case folds to a plain "s".
        write("fold.dat", "; \xc5\xbftack\n");
        QFile big(path("big.asm"));
        big.open(QIODevice::WriteOnly);
        // The file begins with a match, so it would turn up in the results if the size limit did
        // not hold.
        big.write("label\n");
        // A sparse file: over the limit without writing 64 MB.
        big.resize(FileSearch::kMaxFileSize + 1);
        big.close();
        // The second folder lies outside the searched root. Its files hold the text, so a link
        // followed out of the tree would add rows.
        QDir(m_outside.path()).mkpath("folder");
        writeAt(QDir(m_outside.path()).filePath("secret.asm"), "label outside\n");
        writeAt(QDir(m_outside.path()).filePath("folder/hidden.asm"), "label outside\n");
        QFile::link(QDir(m_outside.path()).filePath("secret.asm"), path("out.asm"));
        QFile::link(QDir(m_outside.path()).filePath("folder"), path("outfolder"));
        // The target of this link is inside the tree, so its match is listed a second time, under
        // the link's own name.
        QFile::link(path("sub/b.inc"), path("in.inc"));
        // A link to a folder inside the tree: the expected rows name nothing under loop, so the
        // files of sub must not come up again through it.
        QFile::link(path("sub"), path("loop"));
        ::mkfifo(QFile::encodeName(path("pipe.asm")).constData(), 0600);
    }

    QString root() const { return m_root.path(); }
    QString path(const QString& name) const { return QDir(m_root.path()).filePath(name); }

private:
    void write(const QString& name, const QByteArray& bytes) {
        QDir(m_root.path()).mkpath(QFileInfo(path(name)).path());
        writeAt(path(name), bytes);
    }
    static void writeAt(const QString& file, const QByteArray& bytes) {
        QVERIFY(TestSupport::writeFile(file, bytes));
    }

    QTemporaryDir m_root;
    QTemporaryDir m_outside;
};

// More matches than the pane keeps: files of lines that each hold the text "label" once.
class ManyMatchesTree {
public:
    // 6000 files of 120 matches make 720,000, far over the 100,000 at which the pane stops. That
    // limit is met in the 834th file, as 833 files give 99,960.
    static constexpr int kFiles = 6000;
    static constexpr int kMatchesPerFile = 120;

    ManyMatchesTree() {
        QByteArray text;
        for (int line = 0; line < kMatchesPerFile; ++line)
            text += "        mov     ax, label_" + QByteArray::number(line) + "  ; an entry\n";
        for (int folder = 0; folder < kFiles / 100; ++folder) {
            const QString name = QString("part%1").arg(folder, 2, 10, QChar('0'));
            QDir(m_root.path()).mkpath(name);
            for (int file = 0; file < 100; ++file)
                QVERIFY(TestSupport::writeFile(
                    QDir(m_root.path()).filePath(QString("%1/f%2.asm").arg(name).arg(file)), text));
        }
    }

    QString root() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
};

// Rows as "name(line):character+length" with the name relative to the root.
QStringList rowsOf(const QTreeView& list, const QString& folder) {
    // The rows carry canonical paths, so the root is made canonical as well. With a temporary
    // folder reached through a link, the relative paths would otherwise climb out with "..".
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QAbstractItemModel& model = *list.model();
    QStringList rows;
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex file = model.index(i, 0);
        // Matches are child rows: the outer index is a file, the inner one a match in it. The
        // result keeps the order of the model, so comparing it also checks the sorting.
        for (int j = 0; j < model.rowCount(file); ++j) {
            const QModelIndex row = model.index(j, 0, file);
            rows << QString("%1(%2):%3+%4")
                        .arg(QDir(root).relativeFilePath(
                            row.data(FindResultsPane::PathRole).toString()))
                        .arg(row.data(FindResultsPane::LineRole).toInt())
                        .arg(row.data(FindResultsPane::CharacterRole).toInt())
                        .arg(row.data(FindResultsPane::LengthRole).toInt());
        }
    }
    return rows;
}

// The match rows the list holds, below all its file rows.
int matchRowsOf(const QTreeView& list) {
    const QAbstractItemModel& model = *list.model();
    int rows = 0;
    for (int i = 0; i < model.rowCount(); ++i)
        rows += model.rowCount(model.index(i, 0));
    return rows;
}

QStringList listTexts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

} // namespace

class TestFindInFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void searchFindsWhatTheOptionsAsk_data();
    void searchFindsWhatTheOptionsAsk();
    void rowsShowPathLineAndTextUnderTheirFile();
    void findButtonSearchesTheChosenFolderInThePane();
    void aChangedFindTextGoesIntoTheHistory();
    void stoppedSearchVisitsNoMoreAndDropsWhatItHadNotReported();
    void escapeStopsTheSearchOfThePane();
    void theStopButtonStopsTheSearch();
    void stopDropsTheMatchesThePaneDoesNotShowYet();
    void aSearchOverTheCapStopsThereAndSaysSo();
    void keysTypedDuringASearchAreHandledBetweenItsBatches();
    void thePaneKeepsItsPlaceWithTheBars();
    void activatingARowOpensTheFileWithTheMatchSelected();
    void activatingARowOfAnOpenFileUsesItsWindow();
    void driveListOffersFolders();
    void otherFolderAsksForAFolder();
    void findFileListsMatchingNames_data();
    void findFileListsMatchingNames();
    void openOpensTheChosenFile();

private:
    // Looked up afresh at each call, because a test may replace m_app and with it the frame and
    // its pane.
    FindResultsPane& pane() { return *FindResultsPane::of(&m_app->frame()); }
    bool searchAndWait(const FileSearch::Query& query);
    CKeltoView* openDocument(const QString& path) {
        CKeltoDoc* document = m_app->app().documents().OpenDocumentFile(path);
        return document ? document->view() : nullptr;
    }

    std::unique_ptr<SearchTree> m_tree;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TestSupport::StartedApp> m_app;
};

void TestFindInFiles::init() {
    TestSupport::clearProfile();
    m_tree = std::make_unique<SearchTree>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_app = std::make_unique<TestSupport::StartedApp>();
    QVERIFY(m_app->started());
}

// The application goes first, so the check also counts dialogs raised while it shut down, and the
// folders of the tree are deleted when no document or search uses them.
void TestFindInFiles::cleanup() {
    m_app.reset();
    QVERIFY2(m_dialogs->unexpected.isEmpty(), qPrintable(m_dialogs->unexpected.join("; ")));
    m_dialogs.reset();
    m_tree.reset();
}

// True when the search ran to its end within 10 seconds without being stopped. QSignalSpy::wait
// counts signals that come after the call, so this relies on search() returning before the end is
// reported.
bool TestFindInFiles::searchAndWait(const FileSearch::Query& query) {
    QSignalSpy finished(&pane(), &FindResultsPane::searchFinished);
    pane().search(m_tree->root(), query);
    return finished.wait(10000) && !finished.first().first().toBool();
}

void TestFindInFiles::searchFindsWhatTheOptionsAsk_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<QStringList>("suffixes");
    QTest::addColumn<QStringList>("expected");
    // The link in the tree is followed, the links out of it, the pipe, the binary file and
    // the large file are not.
    const QStringList everyLabel{"a.asm(1):8+5",    "a.asm(2):7+5",     "a.asm(2):15+5",
                                 "a.asm(3):0+5",    "in.inc(1):0+5",    "notes.dat(1):0+5",
                                 "utf8.asm(1):6+5", "sub/b.inc(1):0+5", "sub/deeper/c.txt(2):4+5"};
    // The order is part of the expectation: the files of a folder by name, then those of its
    // subfolders.
    QTest::newRow("any case, every file")
        << "label" << false << false << QStringList() << everyLabel;
    QTest::newRow("match case") << "label" << true << false << QStringList()
                                << QStringList{"a.asm(2):7+5",    "a.asm(2):15+5",
                                               "a.asm(3):0+5",    "notes.dat(1):0+5",
                                               "utf8.asm(1):6+5", "sub/deeper/c.txt(2):4+5"};
    QTest::newRow("whole word") << "LABEL" << false << true << QStringList{".asm"}
                                << QStringList{"a.asm(1):8+5", "a.asm(2):7+5", "a.asm(2):15+5",
                                               "utf8.asm(1):6+5"};
    QTest::newRow("whole word and case") << "LABEL" << true << true << QStringList()
                                         << QStringList{"in.inc(1):0+5", "sub/b.inc(1):0+5"};
    QTest::newRow("types .inc and .txt")
        << "label" << false << false << QStringList{".inc", ".txt"}
        << QStringList{"in.inc(1):0+5", "sub/b.inc(1):0+5", "sub/deeper/c.txt(2):4+5"};
    // Positions count characters: t, é, space and l make 4, starting at character 3. In bytes it
    // would be 5 starting at 4.
    QTest::newRow("characters after a two-byte one")
        << "t\u00e9 l" << false << false << QStringList() << QStringList{"utf8.asm(1):3+4"};
    // The long s in fold.dat folds to s, so "STACK" matches it at character 2 with a length of 5
    // characters.
    QTest::newRow("folded case beyond ASCII")
        << "STACK" << false << false << QStringList() << QStringList{"fold.dat(1):2+5"};
    QTest::newRow("nothing") << "absent" << false << false << QStringList() << QStringList();
}

void TestFindInFiles::searchFindsWhatTheOptionsAsk() {
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(QStringList, suffixes);
    QFETCH(QStringList, expected);
    // An empty suffix list means files of any type, as the expected rows from notes.dat show.
    FileSearch::Query query{text, matchCase, wholeWord, suffixes};
    QVERIFY(searchAndWait(query));
    QCOMPARE(rowsOf(*pane().list(), m_tree->root()), expected);
}

void TestFindInFiles::rowsShowPathLineAndTextUnderTheirFile() {
    QVERIFY(searchAndWait({"call", false, false, {}}));
    const QAbstractItemModel& model = *pane().list()->model();
    QCOMPARE(model.rowCount(), 1);
    const QString file =
        QDir::toNativeSeparators(QFileInfo(m_tree->path("a.asm")).canonicalFilePath());
    const QModelIndex fileRow = model.index(0, 0);
    QCOMPARE(fileRow.data().toString(), file + " (1 match)");
    QVERIFY(pane().list()->isExpanded(fileRow));
    const QModelIndex row = model.index(0, 0, fileRow);
    const QString text = row.data().toString();
    // After the colon comes one space and then the line unchanged with its own two leading spaces,
    // which makes three.
    QCOMPARE(text, file + "(2):   call label ; label");
    // The highlight is an offset into the whole row text, path and line number included, not into
    // the line of the file.
    const int highlight = row.data(FindResultsPane::HighlightStartRole).toInt();
    QCOMPARE(text.mid(highlight, row.data(FindResultsPane::HighlightLengthRole).toInt()), "call");
    QVERIFY(pane().isVisibleTo(&m_app->frame()));
    QVERIFY(!pane().stopButton()->isEnabled());
    QCOMPARE(pane().summary(), "1 match in 1 file (9 files searched)");
    QCOMPARE(m_app->frame().statusBar()->currentMessage(), pane().summary());
}

void TestFindInFiles::findButtonSearchesTheChosenFolderInThePane() {
    // This document decides the folder: it lies in sub, so the search starts there and not in the
    // root of the tree.
    CKeltoView* view = openDocument(m_tree->path("sub/b.inc"));
    QVERIFY(view);
    m_app->frame().findBox()->setEditText("equ");
    // A handler that finds another choice than "All" rejects the dialog; no search starts then,
    // and the wait below fails the test. Both returns must be int, because the lambda's return
    // type is deduced from them and they have to agree.
    m_dialogs->handleDialog([](QDialog& dialog) {
        auto* drives = control<QComboBox>(dialog, CFindInFilesDlg::Control::DriveList);
        // "All" is the active document's folder when no workspace is open.
        if (drives->currentText() != "All")
            return int(QDialog::Rejected);
        control<QCheckBox>(dialog, CFindInFilesDlg::Control::IncFiles)->setChecked(true);
        control<QCheckBox>(dialog, CFindInFilesDlg::Control::WholeWord)->setChecked(true);
        control<QPushButton>(dialog, CFindInFilesDlg::Control::Find)->click();
        return dialog.result();
    });
    QSignalSpy finished(&pane(), &FindResultsPane::searchFinished);
    QVERIFY(TestSupport::currentApp()->router().execute(Cmd::DetailedFind));
    QVERIFY(finished.wait(10000));
    QCOMPARE(rowsOf(*pane().list(), m_tree->path("sub")), QStringList{"b.inc(1):6+3"});
}

void TestFindInFiles::aChangedFindTextGoesIntoTheHistory() {
    openDocument(m_tree->path("a.asm"));
    QComboBox& box = *m_app->frame().findBox();
    box.setEditText("mov");
    m_dialogs->handleDialog([](QDialog& dialog) {
        auto* edit = control<QLineEdit>(dialog, CFindInFilesDlg::Control::FindWhat);
        edit->clear();
        QTest::keyClicks(edit, "nop");
        control<QPushButton>(dialog, CFindInFilesDlg::Control::Find)->click();
        return dialog.result();
    });
    QSignalSpy finished(&pane(), &FindResultsPane::searchFinished);
    QVERIFY(TestSupport::currentApp()->router().execute(Cmd::DetailedFind));
    QVERIFY(finished.wait(10000));
    QStringList history;
    for (int i = 0; i < box.count(); ++i)
        history << box.itemText(i);
    // Opening the dialog pushed "mov" from the box, and Find pushed the changed text, which is
    // newer and so comes first.
    QCOMPARE(history, (QStringList{"nop", "mov"}));
    QCOMPARE(rowsOf(*pane().list(), m_tree->root()), QStringList{"a.asm(3):10+3"});
}

void TestFindInFiles::stoppedSearchVisitsNoMoreAndDropsWhatItHadNotReported() {
    FolderSearch search;
    QSemaphore firstFileEntered;
    QSemaphore mayGoOn;
    QStringList visited;
    // The visitor runs on another thread: the test itself blocks in acquire() until the visitor
    // has released firstFileEntered. The list visited needs no lock, since the test reads it after
    // finished has arrived.
    search.start(m_tree->root(), [&](const QString& path) -> QList<FileSearch::Match> {
        visited << path;
        if (visited.size() == 1) {
            firstFileEntered.release();
            // Holds the worker inside the first file, so that the stop is sure to come during that
            // visit.
            mayGoOn.acquire();
        }
        FileSearch::Match match;
        match.path = path;
        return {match};
    });
    firstFileEntered.acquire();
    // The first visit has not returned, so nothing of it can have been reported before the spies
    // exist. stop() must not wait for the worker, which is still held: mayGoOn is released after
    // it.
    QSignalSpy found(&search, &FolderSearch::found);
    QSignalSpy finished(&search, &FolderSearch::finished);
    search.stop();
    mayGoOn.release();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(visited.size(), 1);
    // The file being searched when the stop came was not reported: its match is dropped.
    QCOMPARE(found.size(), 0);
    QVERIFY(!search.isRunning());
}

void TestFindInFiles::escapeStopsTheSearchOfThePane() {
    openDocument(m_tree->path("a.asm"));
    m_app->frame().show();
    m_app->frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_app->frame()));
    QSignalSpy finished(&pane(), &FindResultsPane::searchFinished);
    pane().search(m_tree->root(), {"label", false, false, {}});
    QVERIFY(pane().stopButton()->isEnabled());
    // The Escape command is enabled while the search runs and disabled after it. The key goes to
    // the document's view, so stopping does not need the focus in the pane.
    QVERIFY(TestSupport::currentApp()->router().state(Cmd::Escape).enabled);
    QTest::keyClick(m_app->app().documents().activeView(), Qt::Key_Escape);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(pane().summary().startsWith("Search stopped: "));
    QVERIFY(!pane().stopButton()->isEnabled());
    QVERIFY(!TestSupport::currentApp()->router().state(Cmd::Escape).enabled);
}

void TestFindInFiles::theStopButtonStopsTheSearch() {
    m_app->frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_app->frame()));
    QSignalSpy finished(&pane(), &FindResultsPane::searchFinished);
    pane().search(m_tree->root(), {"label", false, false, {}});
    QTest::mouseClick(pane().stopButton(), Qt::LeftButton);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(pane().summary().startsWith("Search stopped: "));
    QCOMPARE(m_app->frame().statusBar()->currentMessage(), pane().summary());
    QVERIFY(!pane().stopButton()->isEnabled());
}

void TestFindInFiles::stopDropsTheMatchesThePaneDoesNotShowYet() {
    ManyMatchesTree tree;
    m_app->frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_app->frame()));
    QSignalSpy inserted(pane().list()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy finished(&pane(), &FindResultsPane::searchFinished);
    pane().search(tree.root(), {"label", false, false, {}});
    // Waits for the first rows, so that the stop falls between batches with many matches still to
    // come.
    QVERIFY(inserted.wait(10000));
    const int shown = matchRowsOf(*pane().list());
    QVERIFY(shown < FindResultsPane::kMaxKeptMatches);
    QTest::mouseClick(pane().stopButton(), Qt::LeftButton);
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().toBool(), true);
    // Matches found but not yet shown at the click are dropped: the row count stays, and the
    // summary names the same number.
    QCOMPARE(matchRowsOf(*pane().list()), shown);
    const QString said = QString("Search stopped: %1 matches in ").arg(shown);
    QVERIFY2(pane().summary().startsWith(said), qPrintable(pane().summary()));
}

void TestFindInFiles::aSearchOverTheCapStopsThereAndSaysSo() {
    ManyMatchesTree tree;
    m_app->frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_app->frame()));
    // VmHWM is the peak of resident memory and does not fall when memory is released, so its
    // growth also catches what was used for a moment during the search. Both values are read after
    // the tree is built, to leave its cost out.
    const long peakBefore = ProcessStatus::kilobytes("VmHWM");
    const long residentBefore = ProcessStatus::kilobytes("VmRSS");
    QVERIFY(peakBefore > 0 && residentBefore > 0);
    QSignalSpy finished(&pane(), &FindResultsPane::searchFinished);
    pane().search(tree.root(), {"label", false, false, {}});
    QVERIFY(finished.wait(60000));
    // Reaching the limit is reported as a stop, not as a normal end.
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(pane().summary(),
             "Search stopped after 100000 matches: refine the search to see the rest.");
    QCOMPARE(m_app->frame().statusBar()->currentMessage(), pane().summary());
    // Exactly the limit is kept: 833 full files and 40 matches of the next one.
    QCOMPARE(matchRowsOf(*pane().list()), FindResultsPane::kMaxKeptMatches);
    QVERIFY(!pane().stopButton()->isEnabled());
    // The rows the pane draws are made then, and nothing waits in a queue: some tens of
    // megabytes, where a row object for each of 720,000 matches took most of a gigabyte.
    constexpr long kBoundKilobytes = 200 * 1024;
    const long peakGrowth = ProcessStatus::kilobytes("VmHWM") - peakBefore;
    const long residentGrowth = ProcessStatus::kilobytes("VmRSS") - residentBefore;
    QVERIFY2(peakGrowth < kBoundKilobytes,
             qPrintable(QString("peak grew by %1 kB").arg(peakGrowth)));
    QVERIFY2(residentGrowth < kBoundKilobytes,
             qPrintable(QString("resident memory grew by %1 kB").arg(residentGrowth)));
}

void TestFindInFiles::keysTypedDuringASearchAreHandledBetweenItsBatches() {
    ManyMatchesTree tree;
    CKeltoView* view = openDocument(m_tree->path("sub/b.inc"));
    QVERIFY(view);
    m_app->frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_app->frame()));
    const int lengthBefore = view->GetTextLength();
    // A key goes through the event loop on every turn of it.
    int keysSent = 0;
    QTimer typist;
    typist.setInterval(0);
    connect(&typist, &QTimer::timeout, view, [&] {
        // The event is queued rather than sent directly, so it is typed when the loop gets to it.
        // Qt owns a posted event and deletes it after delivery.
        QCoreApplication::postEvent(
            view, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
        ++keysSent;
    });
    struct Batch {
        int keysSent;
        int keysTyped;
    };
    QList<Batch> batches;
    connect(pane().list()->model(), &QAbstractItemModel::rowsInserted, view, [&] {
        batches.append({keysSent, view->GetTextLength() - lengthBefore});
    });
    QSignalSpy finished(&pane(), &FindResultsPane::searchFinished);
    typist.start();
    pane().search(tree.root(), {"label", false, false, {}});
    QVERIFY(finished.wait(60000));
    typist.stop();
    QVERIFY(batches.size() > 2);
    // Between two batches the loop went round and the keys sent before the first were typed.
    for (qsizetype i = 1; i < batches.size(); ++i) {
        // Say 5 keys were sent at one batch: by the next, more than 5 must be sent, so the loop
        // turned, and at least 5 typed, so the queued keys were not held back.
        QVERIFY2(batches[i].keysSent > batches[i - 1].keysSent, qPrintable(QString::number(i)));
        QVERIFY2(batches[i].keysTyped >= batches[i - 1].keysSent, qPrintable(QString::number(i)));
    }
    // Keys posted last can still be in the queue when the timer stops, so the final count is
    // polled.
    QTRY_COMPARE(view->GetTextLength() - lengthBefore, keysSent);
}

void TestFindInFiles::thePaneKeepsItsPlaceWithTheBars() {
    QVERIFY(searchAndWait({"label", false, false, {}}));
    m_app->frame().addDockWidget(Qt::LeftDockWidgetArea, &pane());
    QVERIFY(m_app->frame().close());
    // The first application is destroyed before the second is made; assigning alone would have
    // both alive for a moment. The profile must not be cleared in between, since the second start
    // has to find what the first one saved.
    m_app.reset();
    m_app = std::make_unique<TestSupport::StartedApp>();
    QVERIFY(m_app->started());
    QCOMPARE(m_app->frame().dockWidgetArea(&pane()), Qt::LeftDockWidgetArea);
    QVERIFY(!pane().isHidden());
}

void TestFindInFiles::activatingARowOpensTheFileWithTheMatchSelected() {
    m_app->frame().show();
    QVERIFY(searchAndWait({"see label", false, false, {}}));
    QTreeView& list = *pane().list();
    QVERIFY(QTest::qWaitForWindowExposed(&m_app->frame()));
    // The first match of the first file row: "see label" occurs once in the tree, in c.txt.
    const QModelIndex row = list.model()->index(0, 0, list.model()->index(0, 0));
    // The row is scrolled into sight first, because visualRect can otherwise lie outside the
    // visible part. It is in viewport coordinates, so the clicks go to the viewport and not to the
    // list.
    list.scrollTo(row);
    const QRect area = list.visualRect(row);
    // A double click is a press and release followed by a second press as a double click.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, area.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, area.center());
    CKeltoDoc* document = m_app->app().documents().activeDocument();
    QVERIFY(document);
    QCOMPARE(QFileInfo(document->GetPathName()).fileName(), "c.txt");
    QCOMPARE(document->view()->GetSelText(), "see label");
    QCOMPARE(document->view()->LineFromChar(-1), 1);
}

void TestFindInFiles::activatingARowOfAnOpenFileUsesItsWindow() {
    m_app->frame().show();
    CKeltoView* view = openDocument(m_tree->path("a.asm"));
    // A new document takes the front, so activating the row has to bring a.asm back without
    // opening it again.
    m_app->app().documents().OnFileNew();
    QVERIFY(searchAndWait({"label", true, true, {".asm"}}));
    QTreeView& list = *pane().list();
    list.setFocus();
    list.setCurrentIndex(list.model()->index(1, 0, list.model()->index(0, 0)));
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(m_app->app().documents().activeView(), view);
    QCOMPARE(m_app->app().documents().documents().size(), 2);
    int start = -1, end = -1;
    view->GetSel(start, end);
    const int line = view->LineIndex(1);
    QCOMPARE(std::pair(start - line, end - line), std::pair(15, 20));
    // The status bar shows the caret where the match begins.
    QCOMPARE(m_app->app().state().caretLine, 2);
    QCOMPARE(m_app->app().state().caretColumn, 16);
}

void TestFindInFiles::driveListOffersFolders() {
    CFindInFilesDlg dialog(m_app->app().documents());
    dialog.m_workspaceFolder = m_tree->path("sub");
    dialog.m_documentFolder = m_tree->root();
    dialog.OnInitDialog();
    auto* drives = control<QComboBox>(dialog, CFindInFilesDlg::Control::DriveList);
    QStringList texts;
    for (int i = 0; i < drives->count(); ++i)
        texts << drives->itemText(i);
    // "All" stands for the workspace folder when there is one and for the document's folder
    // otherwise, so sub gets no entry of its own.
    QCOMPARE(texts, (QStringList{"All", QDir::toNativeSeparators(m_tree->root()),
                                 QDir::toNativeSeparators(QDir::homePath()),
                                 QString::fromUtf8(CFindInFilesDlg::kOtherFolder)}));
    QCOMPARE(dialog.folder(), m_tree->path("sub"));
    drives->setCurrentIndex(1);
    QCOMPARE(dialog.folder(), m_tree->root());

    CFindInFilesDlg noWorkspace(m_app->app().documents());
    noWorkspace.m_documentFolder = m_tree->root();
    noWorkspace.OnInitDialog();
    QCOMPARE(noWorkspace.folder(), m_tree->root());
}

void TestFindInFiles::otherFolderAsksForAFolder() {
    CFindInFilesDlg dialog(m_app->app().documents());
    dialog.m_documentFolder = m_tree->root();
    dialog.OnInitDialog();
    auto* drives = control<QComboBox>(dialog, CFindInFilesDlg::Control::DriveList);
    const int other = drives->count() - 1;

    m_dialogs->cancelChoice();
    drives->setCurrentIndex(other);
    // Setting the index in code does not emit activated, which a combo box emits for a user's
    // choice, so the test emits it by hand. After a cancelled choice the list goes back to its
    // first entry.
    emit drives->activated(other);
    QCOMPARE(drives->currentIndex(), 0);

    m_dialogs->choosePaths({m_tree->path("sub/deeper")});
    drives->setCurrentIndex(other);
    emit drives->activated(other);
    QCOMPARE(m_dialogs->fileChoices.last().kind, UserDialogs::FileChoice::Kind::Folder);
    QCOMPARE(drives->currentText(), QDir::toNativeSeparators(m_tree->path("sub/deeper")));
    QCOMPARE(dialog.folder(), m_tree->path("sub/deeper"));
    // The chosen folder gets an entry of its own, and the entry for picking another stays last.
    QCOMPARE(drives->itemText(drives->count() - 1),
             QString::fromUtf8(CFindInFilesDlg::kOtherFolder));
}

void TestFindInFiles::findFileListsMatchingNames_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("plain name, any case") << "B.INC" << QStringList{"sub/b.inc"};
    QTest::newRow("star") << "*.INC" << QStringList{"in.inc", "sub/b.inc"};
    // One character before the dot: big.asm and utf8.asm do not fit.
    QTest::newRow("question mark") << "?.asm" << QStringList{"a.asm"};
    // A pattern has to cover the whole name, so "b.in" does not find b.inc and the list shows the
    // message.
    QTest::newRow("part of a name is no match") << "b.in" << QStringList{"No file found"};
}

void TestFindInFiles::findFileListsMatchingNames() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    CFindInFilesDlg dialog(m_app->app().documents());
    dialog.m_documentFolder = m_tree->root();
    dialog.m_fileFindText = pattern;
    dialog.OnInitDialog();
    auto* found = control<QListWidget>(dialog, CFindInFilesDlg::Control::FoundList);
    QVERIFY(!control<QPushButton>(dialog, CFindInFilesDlg::Control::Open)->isEnabled());
    control<QPushButton>(dialog, CFindInFilesDlg::Control::FindFile)->click();
    // The listing can go on after the click; the button reading "Find File" is taken as the sign
    // that it is over.
    QTRY_COMPARE(control<QPushButton>(dialog, CFindInFilesDlg::Control::FindFile)->text(),
                 "Find File");
    QStringList names;
    const QString root = QFileInfo(m_tree->root()).canonicalFilePath();
    // The list shows native, canonical paths, so they are turned back into names relative to the
    // root. The message for an empty result is passed through as it is.
    for (const QString& text : listTexts(*found))
        names << (text == CFindInFilesDlg::kNoFileFound
                      ? text
                      : QDir(root).relativeFilePath(QDir::fromNativeSeparators(text)));
    QCOMPARE(names, expected);
    QCOMPARE(control<QPushButton>(dialog, CFindInFilesDlg::Control::Open)->isEnabled(),
             expected.first() != "No file found");
}

void TestFindInFiles::openOpensTheChosenFile() {
    CFindInFilesDlg dialog(m_app->app().documents());
    dialog.m_documentFolder = m_tree->root();
    dialog.m_fileFindText = "*.txt";
    dialog.OnInitDialog();
    control<QPushButton>(dialog, CFindInFilesDlg::Control::FindFile)->click();
    // The pattern matches c.txt alone, and Open becomes enabled without the test choosing a row.
    QTRY_VERIFY(control<QPushButton>(dialog, CFindInFilesDlg::Control::Open)->isEnabled());
    QSignalSpy finished(&dialog, &QDialog::finished);
    control<QPushButton>(dialog, CFindInFilesDlg::Control::Open)->click();
    QCOMPARE(finished.size(), 1);
    CKeltoDoc* document = m_app->app().documents().activeDocument();
    QVERIFY(document);
    QCOMPARE(QFileInfo(document->GetPathName()).fileName(), "c.txt");
    // The text arrives with its lone CR and its LF as they were written, with no change of line
    // breaks.
    QCOMPARE(document->view()->GetText(), "first\rsee label here\n");
}

VKELTO_TEST_MAIN(TestFindInFiles)
#include "tst_findinfiles.moc"
