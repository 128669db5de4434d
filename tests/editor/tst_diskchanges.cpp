/*
 * Changes files behind the back of the running program and checks which message appears, what the
 * editor then holds and what ends up on disk. Each test function creates its scripted dialogs and
 * the program as locals, opens documents from a temporary directory and has a separate process
 * overwrite their files. Answers are queued before the step that raises the question, since the
 * dialogs take them while the program is running its own code. Messages that should come are
 * waited for; where none should come, comeBack() first works off the pending events.
 */
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CChildFrame.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DiskWatch.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"

// Files of open documents that another program rewrites or removes: the user is asked to
// reload or told, when the window is next activated, and a save over such a file asks first;
// the program's own saves are never asked about.
class TestDiskChanges : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    // The helpers below reach the program through this, so a test creates its StartedApp before
    // calling them.
    static CKeltoApp& app() { return *TestSupport::currentApp(); }
    static DocumentManager& documents() { return app().documents(); }
    static bool run(int command) { return app().router().execute(command); }

    // Null when the file could not be written or opened, so callers verify the result before using
    // it.
    CKeltoDoc* open(const QString& name, const QByteArray& bytes) const {
        if (!TestSupport::writeFile(path(name), bytes))
            return nullptr;
        return documents().OpenDocumentFile(path(name));
    }
    // Another program writes the file in place, as a copy over it does.
    bool rewriteElsewhere(const QString& name, const QByteArray& bytes) const {
        // cp runs as a process of its own and is waited for, so the new bytes are on disk on
        // return. A cp that cannot start or crashes gives a negative result and counts as failure
        // too.
        const QString source = path("elsewhere.tmp");
        return TestSupport::writeFile(source, bytes) &&
               QProcess::execute("cp", {source, path(name)}) == 0;
    }
    // first.asm and second.asm, the second active.
    std::pair<CKeltoDoc*, CKeltoDoc*> openTwo(const QByteArray& first) const {
        // The braces matter: a braced list is evaluated from left to right, so second.asm is
        // opened last and becomes the active window.
        return {open("first.asm", first), open("second.asm", "int 21h\r\n")};
    }
    static void activate(CKeltoDoc* document) {
        documents().mdiArea()->setActiveSubWindow(document->frame());
    }
    // To another window and back, with whatever that makes the program do done.
    static void comeBack(CKeltoDoc* document, CKeltoDoc* other) {
        // Leaving first is what makes the return an activation. The posted and pending events are
        // then handled, so that a question still on its way would be counted by the caller's check
        // that there is none.
        activate(other);
        activate(document);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    static void type(CKeltoDoc* document, const QString& text) {
        // Moves to the end with nothing selected, so the text is added and replaces nothing.
        document->view()->SetSel(-1, -1);
        document->view()->ReplaceSel(text);
    }

private slots:
    void init() {
        TestSupport::clearProfile();
        m_dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup() { m_dir.reset(); }

    void unmodifiedDocumentAsksToReloadWhenActivated_data() {
        QTest::addColumn<bool>("reload");
        QTest::newRow("Yes reloads") << true;
        QTest::newRow("No keeps the text") << false;
    }
    void unmodifiedDocumentAsksToReloadWhenActivated() {
        QFETCH(bool, reload);
        // Declared before the program, so destroyed after it: dialogs raised while the program
        // shuts down still meet the scripted ones.
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        const auto [first, second] = openTwo("mov ax, bx\r\nnop\r\n");
        QVERIFY(first && second);
        // The first line takes 12 characters with its line break, so 13 lies after the first
        // letter of the second line. The new text has a first line of the same length, which keeps
        // the place meaningful.
        first->view()->SetSel(13, 13);
        QVERIFY(rewriteElsewhere("first.asm", "mov ax, cx\r\nret\r\nend\r\n"));
        // The activation below may ask at once, so the answer has to be waiting.
        dialogs.answer(reload ? UserDialogs::Answer::Yes : UserDialogs::Answer::No);
        activate(first);
        QTRY_COMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.lastMessage().text, DiskWatch::reloadQuestion(path("first.asm")));
        QCOMPARE(dialogs.lastMessage().buttons, UserDialogs::Buttons::YesNo);
        QCOMPARE(first->view()->GetText(), reload ? QString("mov ax, cx\r\nret\r\nend\r\n")
                                                  : QString("mov ax, bx\r\nnop\r\n"));
        // Holds after No as well: declining the reload does not by itself mark the text as
        // changed.
        QVERIFY(!first->IsModified());
        if (reload) {
            // The caret stays where it was in the text.
            int start = 0;
            int end = 0;
            first->view()->GetSel(start, end);
            QCOMPARE(start, 13);
        }

        // Asked once: coming back to the window again asks nothing more.
        comeBack(first, second);
        QCOMPARE(dialogs.messages.size(), 1);

        // Kept after No, the old text is only written over the new file when the user says so.
        if (!reload) {
            type(first, "; mine");
            dialogs.answer(UserDialogs::Answer::No);
            // execute() reports that the command ran, not that the file was written: after No it
            // is still true, while the disk keeps the other text and the document stays modified.
            QVERIFY(run(Cmd::FileSave));
            QCOMPARE(dialogs.lastMessage().text, DiskWatch::overwriteQuestion(path("first.asm")));
            QCOMPARE(TestSupport::readFile(path("first.asm")),
                     QByteArray("mov ax, cx\r\nret\r\nend\r\n"));
            QVERIFY(first->IsModified());
            dialogs.answer(UserDialogs::Answer::Yes);
            QVERIFY(run(Cmd::FileSave));
            // The last line was typed without a line break; the save added one.
            QCOMPARE(TestSupport::readFile(path("first.asm")),
                     QByteArray("mov ax, bx\r\nnop\r\n; mine\r\n"));
            QVERIFY(!first->IsModified());
        }
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void modifiedDocumentIsWarnedAndItsSaveAsks() {
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        const auto [first, second] = openTwo("nop\r\n");
        QVERIFY(first && second);
        // The unsaved text turns the question into a warning: nothing is reloaded, and no answer
        // is queued for it.
        type(first, "ret");
        QVERIFY(rewriteElsewhere("first.asm", "theirs\r\n"));
        activate(first);
        QTRY_COMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.lastMessage().text, DiskWatch::changedWarning(path("first.asm")));
        QCOMPARE(dialogs.lastMessage().icon, UserDialogs::Icon::Warning);
        QCOMPARE(first->view()->GetText(), QString("nop\r\nret"));

        // Save All asks to save it, then whether to replace the file: No keeps both as they are.
        dialogs.answer(UserDialogs::Answer::Yes);
        dialogs.answer(UserDialogs::Answer::No);
        QVERIFY(run(Cmd::SaveAll));
        QCOMPARE(dialogs.lastMessage().text, DiskWatch::overwriteQuestion(path("first.asm")));
        QCOMPARE(TestSupport::readFile(path("first.asm")), QByteArray("theirs\r\n"));
        QVERIFY(first->IsModified());
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void saveOverAFileChangedSinceItWasReadAsks() {
        // No window activation comes between: the save itself looks.
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        CKeltoDoc* document = open("main.asm", "nop\r\n");
        QVERIFY(document);
        type(document, "ret");
        QVERIFY(rewriteElsewhere("main.asm", "theirs\r\n"));
        dialogs.answer(UserDialogs::Answer::No);
        QVERIFY(run(Cmd::FileSave));
        // One message in all: the overwrite question is not preceded by an offer to reload.
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.lastMessage().text, DiskWatch::overwriteQuestion(path("main.asm")));
        QCOMPARE(TestSupport::readFile(path("main.asm")), QByteArray("theirs\r\n"));
    }

    void vanishedFileIsToldAndTheTextKeptAsUnsaved() {
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        const auto [first, second] = openTwo("nop\r\n");
        QVERIFY(first && second);
        QVERIFY(QFile::remove(path("first.asm")));
        activate(first);
        QTRY_COMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.lastMessage().text, DiskWatch::vanishedWarning(path("first.asm")));
        QCOMPARE(first->view()->GetText(), QString("nop\r\n"));
        // Nothing was typed; the loss of the file alone marks the text as unsaved, so that it is
        // not closed unnoticed.
        QVERIFY(first->IsModified());
        // Nothing is left on disk to overwrite: the save writes the file again unasked.
        QVERIFY(run(Cmd::FileSave));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(TestSupport::readFile(path("first.asm")), QByteArray("nop\r\n"));
    }

    void activeWindowIsAskedAboutAtOnce() {
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        CKeltoDoc* document = open("main.asm", "nop\r\n");
        QVERIFY(document);
        CMainFrame* frame = app().mainFrame();
        frame->activateWindow();
        // No window is switched in this test, so the main window must be active before the file
        // changes; the question then comes while the event loop runs in the wait below.
        QVERIFY(QTest::qWaitForWindowActive(frame));
        dialogs.answer(UserDialogs::Answer::Yes);
        QVERIFY(rewriteElsewhere("main.asm", "ret\r\nend\r\n"));
        QTRY_COMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.lastMessage().text, DiskWatch::reloadQuestion(path("main.asm")));
        QCOMPARE(document->view()->GetText(), QString("ret\r\nend\r\n"));
    }

    // Saves twice under the old name and once under a new one, then comes back to the window. A
    // save that did not update what the program remembers of the file would look like a foreign
    // change and raise a question.
    void theProgramsOwnSavesAskNothing() {
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        const auto [first, second] = openTwo("nop\r\n");
        QVERIFY(first && second);
        activate(first);
        type(first, "ret");
        QVERIFY(run(Cmd::FileSave));
        // The first save ended "ret" with a line break, so "end" starts a line of its own, as the
        // final comparison shows.
        type(first, "end");
        QVERIFY(run(Cmd::FileSave));
        // Queued for the file dialog that Save As opens.
        dialogs.choosePaths({path("renamed.asm")});
        QVERIFY(run(Cmd::FileSaveAs));
        comeBack(first, second);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(TestSupport::readFile(path("renamed.asm")), QByteArray("nop\r\nret\r\nend\r\n"));

        // After Save As, the file watched is the one the document now goes by.
        QVERIFY(rewriteElsewhere("first.asm", "old name\r\n"));
        comeBack(first, second);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(rewriteElsewhere("renamed.asm", "new name\r\n"));
        // The change to first.asm above raised nothing, so this answer is still free for the
        // question about renamed.asm.
        dialogs.answer(UserDialogs::Answer::No);
        activate(second);
        activate(first);
        QTRY_COMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.lastMessage().text, DiskWatch::reloadQuestion(path("renamed.asm")));
    }
};

VKELTO_TEST_MAIN(TestDiskChanges)
#include "tst_diskchanges.moc"
