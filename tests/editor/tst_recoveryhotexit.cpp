#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "editor/CChildFrame.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/DocumentRecovery.h"
#include "mainframe/CMainFrame.h"
#include "platform/ProfileKeys.h"
#include "recovery/RecoveryFolder.h"
#include "workspace/WorkspaceCommands.h"
#include "workspace/WorkspaceFile.h"

namespace {

QStringList recoveryFiles() {
    return QDir(RecoveryFolder::defaultPath()).entryList({"*.vkr"}, QDir::Files, QDir::Name);
}

long caretOf(CKeltoDoc* document) {
    return document->view()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
}

// Types into the document's window as the user would, from the caret.
void type(CKeltoDoc* document, long caret, const char* text) {
    CKeltoView* view = document->view();
    view->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(caret));
    view->setFocus();
    QTest::keyClicks(view, text);
}

} // namespace

// With hot exit chosen, closing the program asks nothing, and the next start brings back every
// window in its order, the active one active, each with its caret and its unsaved text, and the
// workspace as it was left. Without it, closing asks as it always did and nothing comes back.
class TestRecoveryHotExit : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

private slots:
    void init();
    void exitAndStartAgain_data();
    void exitAndStartAgain();
};

void TestRecoveryHotExit::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(RecoveryFolder::defaultPath()).removeRecursively();
}

void TestRecoveryHotExit::exitAndStartAgain_data() {
    QTest::addColumn<bool>("hotExit");
    QTest::newRow("hot exit") << true;
    QTest::newRow("asked at exit") << false;
}

void TestRecoveryHotExit::exitAndStartAgain() {
    QFETCH(bool, hotExit);
    const QString saved = path("saved.asm");
    const QString edited = path("edited.asm");
    const QString workspacePath = path("project.klw");
    QVERIFY(TestSupport::writeFile(saved, "mov ax, bx\r\nret\r\n"));
    QVERIFY(TestSupport::writeFile(edited, "ret\r\n"));
    TestSupport::clearProfile();
    ProfileKeys::hotexit.write(hotExit ? 1 : 0);
    {
        ScriptedDialogs dialogs;
        TestSupport::StartedApp program;
        QVERIFY(program.started());
        DocumentManager& documents = program.app().documents();
        // A workspace with a change not saved.
        WorkspaceState& workspace = program.app().state();
        WorkspaceRecord::setText(workspace.workspace.name, "project.klw");
        workspace.workspace.marker = WorkspaceRecord::kOpenMarker;
        QVERIFY(WorkspaceFile::CreateWorkspaceFile(workspace, workspacePath).isEmpty());
        QVERIFY(WorkspaceCommands::appendEntry(workspace, saved));
        workspace.workspaceModified = true;

        CKeltoDoc* untitled = documents.OnFileNew();
        type(untitled, 0, "nop\r");
        CKeltoDoc* changed = documents.OpenDocumentFile(edited);
        type(changed, 0, "int 20h\r");
        CKeltoDoc* plain = documents.OpenDocumentFile(saved);
        plain->view()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 4);
        documents.OpenDocumentFile(edited); // the active window
        QCOMPARE(documents.activeDocument(), changed);

        if (!hotExit) {
            dialogs.answer(UserDialogs::Answer::No); // the workspace
            dialogs.answer(UserDialogs::Answer::No); // kelto1
            dialogs.answer(UserDialogs::Answer::No); // edited.asm
        }
        QVERIFY(program.frame().close());
        QVERIFY(documents.documents().isEmpty());
        QCOMPARE(dialogs.messageTexts().size(), hotExit ? 0 : 3);
        QVERIFY(dialogs.unexpected.isEmpty());
        // Nothing was written over the files.
        QCOMPARE(TestSupport::readFile(edited), QByteArray("ret\r\n"));
        QCOMPARE(QFileInfo(workspacePath).size(), qint64(sizeof(WorkspaceRecord)));
    }
    QCOMPARE(recoveryFiles().size(), hotExit ? 2 : 0);

    ScriptedDialogs dialogs;
    TestSupport::StartedApp again;
    QVERIFY(again.started());
    // Restored without the offer's question.
    QVERIFY(dialogs.dialogsShown.isEmpty());
    QVERIFY(dialogs.messageTexts().isEmpty());
    DocumentManager& documents = again.app().documents();
    const QList<CKeltoDoc*> open = documents.documents();
    if (!hotExit) {
        QVERIFY(open.isEmpty());
        QVERIFY(!again.app().state().workspace.isOpen());
        return;
    }
    QStringList names;
    for (CKeltoDoc* document : open)
        names << document->name();
    QCOMPARE(names, QStringList({"kelto1", edited, saved}));
    QCOMPARE(open[0]->frame()->windowTitle(), QString("kelto1"));
    QCOMPARE(open[0]->view()->content(), QByteArray("nop\r\n"));
    QCOMPARE(open[1]->view()->content(), QByteArray("int 20h\r\nret\r\n"));
    QCOMPARE(open[2]->view()->content(), QByteArray("mov ax, bx\r\nret\r\n"));
    QCOMPARE(caretOf(open[0]), 5L);
    QCOMPARE(caretOf(open[1]), 9L);
    QCOMPARE(caretOf(open[2]), 4L);
    // Unsaved text stays unsaved until the user saves it; the saved file is just open.
    QVERIFY(open[0]->IsModified() && open[1]->IsModified() && !open[2]->IsModified());
    QCOMPARE(documents.activeDocument(), open[1]);
    QCOMPARE(TestSupport::readFile(edited), QByteArray("ret\r\n"));
    // The workspace is the one left, its change still unsaved.
    const WorkspaceState& workspace = again.app().state();
    QVERIFY(workspace.workspace.isLoaded());
    QVERIFY(workspace.workspaceModified);
    QCOMPARE(workspace.workspacePath, workspacePath);
    QCOMPARE(workspace.workspace.count(), 1);
    // The restored caption is not handed out again.
    QCOMPARE(documents.OnFileNew()->GetTitle(), QString("kelto2"));
    // Each restored text is kept in a file of this copy; the last copy's files are gone.
    QVERIFY(documents.recovery().flush());
    QCOMPARE(recoveryFiles().size(), 2);
    for (CKeltoDoc* document : {open[0], open[1]})
        QVERIFY(recoveryFiles().contains(
            QFileInfo(documents.recovery().filePath(*document)).fileName()));
    QVERIFY(!QFileInfo::exists(QDir(RecoveryFolder::defaultPath()).filePath("session.vks")));
    QVERIFY(dialogs.unexpected.isEmpty());
}

VKELTO_TEST_MAIN(TestRecoveryHotExit)
#include "tst_recoveryhotexit.moc"
