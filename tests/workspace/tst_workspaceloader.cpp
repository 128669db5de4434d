#include <QAction>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "commands/CommandTable.h"
#include "editor/CChildFrame.h"
#include "editor/CKeltoDoc.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/WindowMenu.h"
#include "platform/ProfileKeys.h"
#include "workspace/WorkspaceFile.h"
#include "workspace/WorkspaceLoader.h"

namespace {

// What the screen showed when the first source window appeared.
class FirstWindowWatch : public QObject {
public:
    FirstWindowWatch() { qApp->installEventFilter(this); }
    ~FirstWindowWatch() override { qApp->removeEventFilter(this); }

    bool framePainted = false;
    bool windowShown = false;
    bool framePaintedBeforeWindow = false;
    QString statusWhenShown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<CMainFrame*>(watched))
            framePainted = true;
        if (event->type() == QEvent::Show && !windowShown) {
            if (auto* child = qobject_cast<CChildFrame*>(watched)) {
                windowShown = true;
                framePaintedBeforeWindow = framePainted;
                if (auto* frame = qobject_cast<CMainFrame*>(child->window()))
                    statusWhenShown = frame->statusBar()->currentMessage();
            }
        }
        return false;
    }
};

QStringList openPaths() {
    QStringList paths;
    for (CKeltoDoc* document : TestSupport::currentApp()->documents().documents())
        paths << document->GetPathName();
    return paths;
}

} // namespace

// The files of the start-up workspace open after the window has painted, a few at a time,
// while the user may already act.
class TestWorkspaceLoader : public QObject {
    Q_OBJECT
private slots:
    void init();

    void windowPaintsBeforeTheFilesOpenInOrder();
    void actingWhileFilesOpen_data();
    void actingWhileFilesOpen();
    void manyFilesOpenBetweenRepaints_data();
    void manyFilesOpenBetweenRepaints();
    void entryAlreadyOpenComesToTheFront_data();
    void entryAlreadyOpenComesToTheFront();
    void closingWindowsOfSeveralBatchesBringsThemBackInOpeningOrder();

private:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir->filePath(name);
        return TestSupport::writeFile(path, bytes) ? path : QString();
    }
    // A workspace of the named files, remembered as the last one and opened at start-up.
    QStringList makeWorkspace(const QString& name, const QStringList& files);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWorkspaceLoader::init() {
    TestSupport::clearProfile();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QStringList TestWorkspaceLoader::makeWorkspace(const QString& name, const QStringList& files) {
    AppState record;
    record.workspace.marker = WorkspaceRecord::kOpenMarker;
    QStringList paths;
    for (const QString& file : files) {
        paths << write(file, "nop\r\n");
        if (!WorkspaceFile::AppendWorkspaceEntry(record, paths.last().toLocal8Bit()).isEmpty())
            return {};
    }
    if (!WorkspaceFile::CreateWorkspaceFile(record, m_dir->filePath(name)).isEmpty())
        return {};
    ProfileKeys::loadws.write(1);
    ProfileKeys::lastws.write(m_dir->filePath(name));
    return paths;
}

void TestWorkspaceLoader::windowPaintsBeforeTheFilesOpenInOrder() {
    const QStringList files = makeWorkspace("big.klw", {"a.asm", "b.inc", "c.asm", "d.asm"});
    QCOMPARE(files.size(), 4);
    FirstWindowWatch watch;
    ScriptedDialogs dialogs;
    TestSupport::StartedApp started;
    QVERIFY(started.started());
    QVERIFY(started.app().state().workspace.isLoaded());
    QVERIFY(started.app().workspaceLoader()->loading());
    QSignalSpy finished(started.app().workspaceLoader(), &WorkspaceLoader::finished);
    QVERIFY(finished.wait());
    QVERIFY(watch.windowShown);
    QVERIFY(watch.framePaintedBeforeWindow);
    QCOMPARE(watch.statusWhenShown, QString("Opening the workspace's files: 1 of 4"));
    QCOMPARE(openPaths(), QStringList({files[3], files[2], files[1], files[0]}));
    QCOMPARE(started.app().documents().activeDocument()->GetPathName(), files[0]);
    QCOMPARE(started.frame().statusBar()->currentMessage(), QString(CommandTable::kIdlePrompt));
}

void TestWorkspaceLoader::actingWhileFilesOpen_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("openAfter");
    QTest::newRow("workspace closed, its windows kept") << "close" << 1;
    QTest::newRow("another workspace asked for") << "other" << 2;
    QTest::newRow("file removed from the workspace") << "remove" << 3;
    QTest::newRow("main window closed") << "exit" << 0;
}

void TestWorkspaceLoader::actingWhileFilesOpen() {
    QFETCH(QString, action);
    QFETCH(int, openAfter);
    const QStringList files = makeWorkspace("first.klw", {"a.asm", "b.asm", "c.asm", "d.asm"});
    QCOMPARE(files.size(), 4);
    AppState other;
    other.workspace.marker = WorkspaceRecord::kOpenMarker;
    const QString otherFile = write("other.asm", "int 21h\r\n");
    QCOMPARE(WorkspaceFile::AppendWorkspaceEntry(other, otherFile.toLocal8Bit()), QString());
    QCOMPARE(WorkspaceFile::CreateWorkspaceFile(other, m_dir->filePath("other.klw")), QString());

    ScriptedDialogs dialogs;
    TestSupport::StartedApp started;
    QVERIFY(started.started());
    CKeltoApp& app = started.app();
    WorkspaceLoader* loader = app.workspaceLoader();
    QSignalSpy finished(loader, &WorkspaceLoader::finished);
    // The user acts between the first file and the second.
    connect(loader, &WorkspaceLoader::fileDone, this, [&](int done) {
        if (done != 1)
            return;
        if (action == "close") {
            dialogs.answer(UserDialogs::Answer::No); // keep the windows
            QVERIFY(app.router().execute(Cmd::CloseWorkspace));
        } else if (action == "other") {
            WorkspaceFile::OpenWorkspace(app.state(), app.documents(),
                                         m_dir->filePath("other.klw"));
        } else if (action == "remove") {
            WorkspaceFile::RemoveWorkspaceEntry(app.state(), 2); // b.asm, not yet open
        } else {
            QVERIFY(app.router().execute(Cmd::Exit));
        }
    });
    QVERIFY(finished.wait());
    QVERIFY(!loader->loading());
    QCOMPARE(openPaths().size(), openAfter);
    if (openAfter > 0)
        QCOMPARE(openPaths().first(), files[3]);
    if (action == "other")
        QCOMPARE(openPaths().last(), otherFile);
    if (action == "remove")
        QVERIFY(!openPaths().contains(files[1]));
}

void TestWorkspaceLoader::manyFilesOpenBetweenRepaints_data() {
    QTest::addColumn<int>("missing"); // the entry whose file is gone, or -1
    QTest::newRow("every file there") << -1;
    QTest::newRow("a file gone among them") << 7;
}

// Files open several at a time between repaints of the windows' area; once all are open the
// area is repainted, the first entry's window active and maximised above the others.
void TestWorkspaceLoader::manyFilesOpenBetweenRepaints() {
    QFETCH(int, missing);
    QStringList names;
    for (int i = 0; i < 24; ++i)
        names << QString("file%1.asm").arg(i);
    QStringList files = makeWorkspace("many.klw", names);
    QCOMPARE(files.size(), names.size());
    if (missing >= 0) {
        QVERIFY(QFile::remove(files[missing]));
        files.removeAt(missing);
    }
    ScriptedDialogs dialogs;
    TestSupport::StartedApp started;
    QVERIFY(started.started());
    WorkspaceLoader* loader = started.app().workspaceLoader();
    QWidget* area = started.frame().centralWidget();
    QSignalSpy finished(loader, &WorkspaceLoader::finished);
    QList<bool> repaintedAsOpened;
    connect(loader, &WorkspaceLoader::fileDone, this,
            [&] { repaintedAsOpened << area->updatesEnabled(); });
    // Whenever the user can act between the loader's turns, each window has its caption (the
    // Window menu lists them by it).
    int uncaptioned = 0;
    QTimer betweenTurns;
    connect(&betweenTurns, &QTimer::timeout, this, [&] {
        for (const QMdiSubWindow* window : started.frame().mdiClient()->subWindowList())
            if (window->windowTitle().isEmpty())
                ++uncaptioned;
    });
    betweenTurns.start(0);
    QVERIFY(finished.wait());
    betweenTurns.stop();
    QCOMPARE(uncaptioned, 0);
    QCOMPARE(repaintedAsOpened, QList<bool>(names.size(), false));
    QVERIFY(area->updatesEnabled());
    QStringList reversed(files.rbegin(), files.rend());
    QCOMPARE(openPaths(), reversed);
    CKeltoDoc* active = started.app().documents().activeDocument();
    QVERIFY(active);
    QCOMPARE(active->GetPathName(), files[0]);
    QVERIFY(active->frame()->isVisible() && active->frame()->isMaximized());
    QVERIFY(active->frame()->updatesEnabled());
    QCOMPARE(started.frame().windowTitle(), QString("vkelto[*] - [%1]").arg(files[0]));
    // The windows beneath are restored, as opening them one by one leaves them.
    for (CKeltoDoc* document : started.app().documents().documents()) {
        QCOMPARE(document->frame()->isMaximized(), document == active);
        QCOMPARE(document->frame()->windowTitle(), document->GetPathName());
    }
    QMdiArea* windows = started.frame().mdiClient();
    QCOMPARE(windows->subWindowList(QMdiArea::StackingOrder).last(), active->frame());
    // Closing the active window brings back the one opened before it, and so on.
    QList<QMdiSubWindow*> openingOrder;
    for (CKeltoDoc* document : started.app().documents().documents())
        openingOrder << document->frame();
    QCOMPARE(windows->subWindowList(QMdiArea::ActivationHistoryOrder), openingOrder);
    QCOMPARE(dialogs.messages.size(), missing >= 0 ? 1 : 0);
    if (missing >= 0)
        QVERIFY(dialogs.lastMessage().text.contains(QString("file%1.asm").arg(missing)));
    QCOMPARE(started.frame().statusBar()->currentMessage(), QString(CommandTable::kIdlePrompt));
}

void TestWorkspaceLoader::entryAlreadyOpenComesToTheFront_data() {
    QTest::addColumn<int>("missing"); // the entry whose file is gone, or -1
    QTest::newRow("every file there") << -1;
    QTest::newRow("the file opened before it gone") << 1;
}

// A window open before the workspace, of its first entry, is brought forward in that entry's
// turn, as a window opened then would be: once all are open it is the active, maximised one,
// above the others restored, and the Window menu lists every window in the order it opened.
void TestWorkspaceLoader::entryAlreadyOpenComesToTheFront() {
    QFETCH(int, missing);
    QStringList files = makeWorkspace("open.klw", {"a.asm", "b.asm", "c.asm"});
    QCOMPARE(files.size(), 3);
    if (missing >= 0)
        QVERIFY(QFile::remove(files[missing]));
    const QString later = write("later.asm", "nop\r\n");
    ScriptedDialogs dialogs;
    TestSupport::StartedApp started({"--open", files[0]});
    QVERIFY(started.started());
    WorkspaceLoader* loader = started.app().workspaceLoader();
    QSignalSpy finished(loader, &WorkspaceLoader::finished);
    // While the files open the user opens one more, which the workspace's windows then cover.
    connect(loader, &WorkspaceLoader::fileDone, this, [&](int done) {
        if (done == 1)
            started.app().documents().OpenDocumentFile(later);
    });
    QVERIFY(finished.wait());
    CKeltoDoc* active = started.app().documents().activeDocument();
    QVERIFY(active);
    QCOMPARE(active->GetPathName(), files[0]);
    QVERIFY(active->frame()->isVisible() && active->frame()->isMaximized());
    for (CKeltoDoc* document : started.app().documents().documents())
        QCOMPARE(document->frame()->isMaximized(), document == active);
    CMdiClient* windows = started.frame().mdiClient();
    QCOMPARE(windows->subWindowList(QMdiArea::StackingOrder).last(), active->frame());
    QStringList opened = {files[0], files[2], later, files[1]};
    if (missing >= 0)
        opened.removeAll(files[missing]);
    QCOMPARE(openPaths(), opened);
    WindowMenu::showEntries(*windows, [&](int id) { return started.frame().action(id); });
    for (int i = 0; i < opened.size(); ++i)
        QCOMPARE(started.frame().action(Cmd::WindowEntry1 + i)->text(),
                 QString("&%1 %2").arg(i + 1).arg(opened[i]));
    QVERIFY(!started.frame().action(Cmd::WindowEntry1 + opened.size())->isVisible());
    QCOMPARE(dialogs.messages.size(), missing >= 0 ? 1 : 0);
}

// Files opened over several batches, some brought forward between them and some left for a
// later batch, as the windows are shown or not: the windows stand in the order they opened,
// and closing the active one brings back the one opened before it, maximised.
void TestWorkspaceLoader::closingWindowsOfSeveralBatchesBringsThemBackInOpeningOrder() {
    ScriptedDialogs dialogs;
    TestSupport::StartedApp started;
    QVERIFY(started.started());
    DocumentManager& documents = started.app().documents();
    QList<QMdiSubWindow*> opened;
    for (int batch = 0; batch < 4; ++batch) {
        documents.beginWindowBatch();
        for (int i = 0; i < 3; ++i) {
            const QString file = write(QString("f%1%2.asm").arg(batch).arg(i), "nop\r\n");
            CKeltoDoc* document = documents.OpenDocumentFile(file);
            QVERIFY(document);
            opened << document->frame();
        }
        if (batch % 2 == 0)
            documents.pauseWindowBatch();
        else
            documents.endWindowBatch();
    }
    QMdiArea* windows = started.frame().mdiClient();
    QCOMPARE(windows->subWindowList(QMdiArea::ActivationHistoryOrder), opened);
    for (QMdiSubWindow* window : opened)
        QCOMPARE(window->isMaximized(), window == opened.last());
    QVERIFY(documents.CloseDocument(*documents.activeDocument()));
    opened.removeLast();
    QCOMPARE(windows->activeSubWindow(), opened.last());
    QVERIFY(opened.last()->isMaximized());
}

VKELTO_TEST_MAIN(TestWorkspaceLoader)
#include "tst_workspaceloader.moc"
