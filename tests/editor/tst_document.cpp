/*
 * Drives the running program through its command router and document manager, then compares files
 * on disk, view contents, captions, tree entries and dialog messages with what is expected. A test
 * keeps its program instance in a StartedApp on the stack, and the static helpers reach that
 * instance through TestSupport::currentApp(), so they work only once it is constructed. Questions
 * and file choosers are answered by a ScriptedDialogs object, whose answers are queued before the
 * command that asks for them. The init() slot gives each test function, and each of its data rows,
 * a cleared profile and a new temporary folder.
 */
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <sys/stat.h>
#include <unistd.h>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/AppState.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CChildFrame.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DiskWatch.h"
#include "editor/DocumentManager.h"
#include "editor/TextFile.h"
#include "mainframe/CMainFrame.h"
#include "platform/Profile.h"
#include "platform/ProfileKeys.h"
#include "workspace/WorkspaceFile.h"
#include "workspace/WorkspaceRecord.h"

// Source documents through the program's own commands: the bytes of a file in and out, the
// final line break, titles and captions, windows, and the questions of Save All, Close All
// and Exit.
class TestDocument : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    // Returns the full path so that the call can be nested in OpenDocumentFile(). When the write
    // fails the result is a null QString, which the caller's next check has to catch.
    QString write(const QString& name, const QByteArray& bytes) const {
        return TestSupport::writeFile(path(name), bytes) ? path(name) : QString();
    }

    static CKeltoApp& app() { return *TestSupport::currentApp(); }
    static DocumentManager& documents() { return app().documents(); }
    static bool run(int command) { return app().router().execute(command); }

    // Appends to the text: SetSel(-1, -1) leaves an empty selection at the end, so ReplaceSel()
    // overwrites nothing. "nop\r\n" with "int 20h" becomes "nop\r\nint 20h". No key events are
    // sent, so the document's window need not be active or have the focus.
    static void type(CKeltoDoc* document, const QString& text) {
        document->view()->SetSel(-1, -1);
        document->view()->ReplaceSel(text);
    }

    // Tells a file written in place from one replaced: writing into it keeps the inode, while
    // renaming a new file over it brings another. The result is 0 when stat() fails.
    static ino_t inodeOf(const QString& file) {
        struct stat status {};
        return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? status.st_ino : 0;
    }

    // Typed as the user types it, at line 1, column 1.
    static void typeAtTheStart(CKeltoDoc* document, const QString& text) {
        CKeltoView* view = document->view();
        app().mainFrame()->activateWindow();
        // Key focus needs an active window. A failing QVERIFY returns from this helper only: the
        // test is marked as failed, but the calling function runs on.
        QVERIFY(QTest::qWaitForWindowActive(app().mainFrame()));
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        // Ctrl+Home already puts the caret at the first position, so Left has nowhere to go. The
        // pair makes sure the typing lands in front of everything the view holds; a byte order
        // mark kept in the text would end up behind the typed character.
        QTest::keyClick(view, Qt::Key_Left);
        QTest::keyClicks(view, text);
    }

    static QStringList captions() {
        QStringList list;
        for (CKeltoDoc* document : documents().documents())
            list << document->frame()->windowTitle();
        return list;
    }

private slots:
    void init() {
        // Has to come before a test builds its StartedApp, as start-up reads the profile; the
        // recent files of the test before would otherwise still be listed.
        TestSupport::clearProfile();
        // Replacing the old QTemporaryDir deletes its folder with all it holds, so tests can use
        // the same file names again.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Bytes 10 and 13 do not stand next to each other in the input, so each is a line break of its
    // own and becomes two bytes. The other 254 values, NUL included, come back as they were: 254 +
    // 4 + 2 for the final break makes 260 bytes.
    void everyByteValueComesBackWithItsLineBreaksAsCrLf() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QByteArray all;
        QByteArray expected;
        for (int value = 0; value < 256; ++value) {
            all.append(char(value));
            expected.append(value == '\n' || value == '\r' ? QByteArray("\r\n")
                                                           : QByteArray(1, char(value)));
        }
        // The last byte is 0xFF and not a line break, so the save adds one.
        expected.append("\r\n");
        const QString file = write("bytes.asm", all);
        CKeltoDoc* document = documents().OpenDocumentFile(file);
        QVERIFY(document);
        QVERIFY(!document->IsModified());
        // Marks the document as changed without an edit, so the bytes saved stem from those read
        // and from nothing typed.
        document->SetModifiedFlag(true);
        QVERIFY(run(Cmd::FileSave));
        QCOMPARE(TestSupport::readFile(file), expected);
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void textComesBackByteForByte_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("utf-8") << QByteArray("mov al, 'é' ; ünïcode ✓\r\n")
                               << QByteArray("mov al, 'é' ; ünïcode ✓\r\n");
        // In UTF-8 0xE9 opens a three-byte sequence, and the apostrophe behind it cannot continue
        // one, so the text has to be kept as 8-bit.
        QTest::newRow("8-bit") << QByteArray("db 'caf\xE9', 0\x80\xFF\r\n")
                               << QByteArray("db 'caf\xE9', 0\x80\xFF\r\n");
        // CR LF counts as one break, a lone CR or LF as one each. The five breaks of the input
        // give five in the file, and as the text already ends in one, none is added.
        QTest::newRow("mixed breaks")
            << QByteArray("a\nb\r\nc\rd\n\n") << QByteArray("a\r\nb\r\nc\r\nd\r\n\r\n");
        QTest::newRow("no final break") << QByteArray("nop") << QByteArray("nop\r\n");
        QTest::newRow("final break") << QByteArray("nop\r\n") << QByteArray("nop\r\n");
        // An empty document gets no final break: the file stays at zero bytes.
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // The lengths are given because QByteArray would otherwise end the literal at the NUL: 3
        // bytes go in, and 5 come out with the CR LF added.
        QTest::newRow("nul inside") << QByteArray("a\0b", 3) << QByteArray("a\0b\r\n", 5);
    }
    void textComesBackByteForByte() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, saved);
        TestSupport::StartedApp started;
        const QString file = write("text.asm", bytes);
        CKeltoDoc* document = documents().OpenDocumentFile(file);
        QVERIFY(document);
        document->SetModifiedFlag(true);
        QVERIFY(run(Cmd::FileSave));
        QCOMPARE(TestSupport::readFile(file), saved);
        // Saving again adds nothing more.
        document->SetModifiedFlag(true);
        QVERIFY(run(Cmd::FileSave));
        QCOMPARE(TestSupport::readFile(file), saved);
        QVERIFY(!document->IsModified());
    }

    // A file is read a block at a time straight into the view: a character cut by the end of a
    // block arrives whole, and whether the text is UTF-8 is decided over the whole file.
    void largeFilesArriveByteForByte_data() {
        // The bytes of aroundTheCut lie across the end of the first block, bytesBeforeTheCut of
        // them inside it. With the smiley and 1, F0 is the last byte of the first block and 9F 98
        // 80 open the second.
        QTest::addColumn<QByteArray>("aroundTheCut");
        QTest::addColumn<int>("bytesBeforeTheCut");
        QTest::addColumn<bool>("utf8");
        const QByteArray smiley("\xF0\x9F\x98\x80");
        QTest::newRow("4-byte character, 1 byte before the cut") << smiley << 1 << true;
        QTest::newRow("4-byte character, 2 bytes before the cut") << smiley << 2 << true;
        QTest::newRow("4-byte character, 3 bytes before the cut") << smiley << 3 << true;
        QTest::newRow("character ending at the cut") << smiley << 4 << true;
        // The literal is split because "a" is a hex digit and would be read as part of the escape.
        // C3 announces a second byte, which "a" is not, so the text is 8-bit; that shows only when
        // the next block arrives.
        QTest::newRow("lead byte before the cut, no continuation after") << QByteArray("\xC3"
                                                                                       "a")
                                                                         << 1 << false;
        // The first block is valid UTF-8 by itself and even holds a two-byte character. The E9 in
        // the second block must turn the decision for the whole text, including what was already
        // taken in.
        QTest::newRow("8-bit byte in the second block") << QByteArray("ab\xE9") << 1 << false;
    }
    void largeFilesArriveByteForByte() {
        QFETCH(QByteArray, aroundTheCut);
        QFETCH(int, bytesBeforeTheCut);
        QFETCH(bool, utf8);
        const QByteArray line("mov ax, bx ; \xC3\xA9\r\n");
        QByteArray bytes = line.repeated(int(TextFile::kBlockBytes / line.size()));
        // Brings the text to exactly bytesBeforeTheCut bytes short of a full block, with "a" as
        // filler after the whole lines, so that aroundTheCut starts where the row asks for it.
        bytes.resize(TextFile::kBlockBytes - bytesBeforeTheCut, 'a');
        bytes += aroundTheCut;
        // This tail alone is longer than a block, so the file reaches into a third one and a
        // second cut is crossed as well.
        bytes += line.repeated(int(TextFile::kBlockBytes / line.size()) + 7);
        TestSupport::StartedApp started;
        CKeltoDoc* document = documents().OpenDocumentFile(write("large.asm", bytes));
        QVERIFY(document);
        CKeltoView* view = document->view();
        QCOMPARE(view->content(), bytes);
        QCOMPARE(view->isUtf8(), utf8);
        QVERIFY(!document->IsModified());
        // Loading must not be an undo step, or Undo on a freshly opened file would take its text
        // away.
        QVERIFY(view->SendScintilla(QsciScintillaBase::SCI_CANUNDO) == 0);
        // The text ends in a line break, so its last line is empty and starts where the text ends.
        // This holds only if the line positions came out right although the text arrived in
        // pieces.
        QCOMPARE(view->LineIndex(view->GetLineCount() - 1), view->GetTextLength());
    }

    void typedTextOfANewDocumentIsSavedAsUtf8() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        CKeltoView* view = documents().activeView();
        app().mainFrame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app().mainFrame()));
        view->setFocus();
        for (const QChar character : QString::fromUtf8("db '\u00E9\u20AC'")) {
            // The event carries the character as its text with key code 0, so no key on any
            // keyboard layout has to match é or €.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QApplication::sendEvent(view, &press);
        }
        dialogs.choosePaths({path("typed.asm")});
        QVERIFY(run(Cmd::FileSaveAs));
        // é (U+00E9) is saved as C3 A9 and € (U+20AC) as E2 82 AC. The line break was not typed;
        // the save added it.
        QCOMPARE(TestSupport::readFile(path("typed.asm")),
                 QByteArray("db '\xC3\xA9\xE2\x82\xAC'\r\n"));
    }

    // A UTF-8 byte order mark opening a file is how the file is written, not text: the view
    // shows what follows it, a key typed at line 1, column 1 lands after it, and the save puts
    // it back at the start. The rest decides between UTF-8 and 8-bit text as without it.
    void utf8MarkStaysAtTheStartOfTheFile_data() {
        // In each row, text is what the view holds after opening, and saved is the file after an
        // "x" was typed at the start.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QByteArray>("saved");
        const QByteArray mark("\xEF\xBB\xBF");
        QTest::newRow("UTF-8 after the mark")
            << mark + "mov al, '\xC3\xA9'\r\n"
            << QByteArray("mov al, '\xC3\xA9'\r\n") << true << mark + "xmov al, '\xC3\xA9'\r\n";
        // The mark does not settle the encoding: E9 followed by an apostrophe is not UTF-8, so the
        // view goes to 8-bit, and the mark is still written back in front.
        QTest::newRow("8-bit after the mark")
            << mark + "db 'caf\xE9'\r\n"
            << QByteArray("db 'caf\xE9'\r\n") << false << mark + "xdb 'caf\xE9'\r\n";
        // With the mark taken out the text is empty and counts as UTF-8. The typed "x" and the
        // final break then follow the mark in the file.
        QTest::newRow("the mark alone") << mark << QByteArray() << true << mark + "x\r\n";
        // Only the first three bytes of a file can be a mark. Here it starts at offset 6, so it
        // stays in the view and moves along behind the typed character.
        QTest::newRow("a mark later in the file is text") << "nop ; " + mark + "\r\n"
                                                          << "nop ; " + mark + "\r\n"
                                                          << true << "xnop ; " + mark + "\r\n";
        // Two of the three bytes are no mark, so nothing may be stripped. They are not complete
        // UTF-8 either, which makes the text 8-bit.
        QTest::newRow("the start of a mark is text")
            << QByteArray("\xEF\xBB") << QByteArray("\xEF\xBB") << false
            << QByteArray("x\xEF\xBB\r\n");
    }
    void utf8MarkStaysAtTheStartOfTheFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        QFETCH(bool, utf8);
        QFETCH(QByteArray, saved);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QString file = write("marked.asm", bytes);
        CKeltoDoc* document = documents().OpenDocumentFile(file);
        QVERIFY(document);
        QCOMPARE(document->view()->content(), text);
        QCOMPARE(document->view()->isUtf8(), utf8);
        typeAtTheStart(document, "x");
        QVERIFY(run(Cmd::FileSave));
        QCOMPARE(TestSupport::readFile(file), saved);
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    // The mark belongs to the file the document was read from: a file read again brings its
    // own, or none.
    void reloadedFileBringsItsOwnMark_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QByteArray mark("\xEF\xBB\xBF");
        // The sizes differ in every row: 8 to 12 bytes here, then 8 to 9 and 5 to 12. The change
        // is therefore noticed even if both writes get the same file time.
        QTest::newRow("mark kept") << mark + "nop\r\n" << mark + "int 20h\r\n";
        QTest::newRow("mark removed") << mark + "nop\r\n" << QByteArray("int 20h\r\n");
        QTest::newRow("mark added") << QByteArray("nop\r\n") << mark + "int 20h\r\n";
    }
    void reloadedFileBringsItsOwnMark() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QString file = write("reloaded.asm", before);
        CKeltoDoc* document = documents().OpenDocumentFile(file);
        QVERIFY(document);
        QVERIFY(TestSupport::writeFile(file, after));
        // The file is told from what it was by its size, so the window takes the new text.
        documents().RefreshWrittenFile(file);
        QCOMPARE(document->view()->content(), QByteArray("int 20h\r\n"));
        QVERIFY(!document->IsModified());
        typeAtTheStart(document, ";");
        QVERIFY(run(Cmd::FileSave));
        // Worked out from after, so one line serves all rows: the typed ";" stands before "int",
        // and behind the mark where the new file has one.
        QCOMPARE(TestSupport::readFile(file), QByteArray(after).replace("int", ";int"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A mark that came in with the inserted text would stand in main.asm as an invisible
    // character. main.asm had none when it was read, so none is saved, yet the é must arrive as
    // UTF-8 although the text was plain ASCII until then.
    void insertedFileLeavesItsMarkOut() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QString part = write("part.inc", "\xEF\xBB\xBF; caf\xC3\xA9\r\n");
        CKeltoDoc* document = documents().OpenDocumentFile(write("main.asm", "nop\r\n"));
        QVERIFY(document);
        document->view()->SetSel(0, 0);
        dialogs.choosePaths({part});
        QVERIFY(run(Cmd::InsertFileAsText));
        QCOMPARE(document->view()->GetText(), QString::fromUtf8("; caf\u00E9\r\nnop\r\n"));
        QVERIFY(document->view()->isUtf8());
        QVERIFY(run(Cmd::FileSave));
        QCOMPARE(TestSupport::readFile(path("main.asm")), QByteArray("; caf\xC3\xA9\r\nnop\r\n"));
    }

    // A file known by a second name (a hard link) is written in place, so both names show the
    // saved text; the user is told once that such a save is not atomic. A file of one name is
    // replaced whole, as always.
    void hardLinkedFileKeepsItsOtherNames_data() {
        QTest::addColumn<bool>("secondName");
        QTest::addColumn<int>("command");
        QTest::newRow("one name, Save") << false << int(Cmd::FileSave);
        QTest::newRow("two names, Save") << true << int(Cmd::FileSave);
        QTest::newRow("two names, Save As onto the name") << true << int(Cmd::FileSaveAs);
    }
    void hardLinkedFileKeepsItsOtherNames() {
        QFETCH(bool, secondName);
        QFETCH(int, command);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QString file = write("linked.asm", "old\r\n");
        const QString other = path("other.asm");
        if (secondName)
            QCOMPARE(
                ::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()),
                0);
        // Taken before the document is opened, for comparison after each save.
        const ino_t inode = inodeOf(file);
        CKeltoDoc* document = documents().OpenDocumentFile(file);
        QVERIFY(document);
        QStatusBar* bar = app().mainFrame()->statusBar();
        const QString told = CKeltoDoc::savedInPlaceMessage(file);
        QVERIFY(told.contains("linked.asm"));
        // Two rounds are needed: the second shows that a further save also reaches both names, and
        // that the message is not repeated.
        const QList<QByteArray> texts = {"new\r\n", "newer\r\n"};
        for (const QByteArray& text : texts) {
            // Clears what the round before left in the bar, so that a message found after the save
            // was put there by that save.
            bar->clearMessage();
            document->view()->SetSel(0, -1);
            document->view()->ReplaceSel(QString::fromLatin1(text));
            // Only the Save As row asks for a path; Save already has one from opening the file.
            dialogs.choosePaths({file});
            QVERIFY(run(command));
            QCOMPARE(TestSupport::readFile(file), text);
            QVERIFY(!document->IsModified());
            if (secondName) {
                // The same inode means the save wrote into the existing file. A new file renamed
                // over it would have cut the link and left other.asm with the old text.
                QCOMPARE(inodeOf(file), inode);
                QCOMPARE(TestSupport::readFile(other), text);
            }
            // Told at the first save only.
            QCOMPARE(bar->currentMessage() == told, secondName && text == texts[0]);
        }
        if (secondName) {
            // Another program writing through the other name is a change to this file.
            QVERIFY(TestSupport::writeFile(other, "theirs\r\n"));
            type(document, "mine\r\n");
            // No declines to overwrite, so the text written through the other name must survive
            // the save.
            dialogs.answer(UserDialogs::Answer::No);
            QVERIFY(run(Cmd::FileSave));
            QCOMPARE(dialogs.lastMessage().text, DiskWatch::overwriteQuestion(file));
            QCOMPARE(TestSupport::readFile(file), QByteArray("theirs\r\n"));
        }
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    // The save puts the missing break into the view as well as the file. It goes in at position
    // 10, behind the selected "ax" at 4 to 6, so the selection must not move, and Undo must stay
    // disabled because the user changed nothing.
    void finalBreakNeitherMovesTheSelectionNorEntersUndo() {
        TestSupport::StartedApp started;
        CKeltoDoc* document = documents().OpenDocumentFile(write("sel.asm", "mov ax, bx"));
        QVERIFY(document);
        CKeltoView* view = document->view();
        view->SetSel(4, 6);
        document->SetModifiedFlag(true);
        QVERIFY(run(Cmd::FileSave));
        int start = 0;
        int end = 0;
        view->GetSel(start, end);
        QCOMPARE(start, 4);
        QCOMPARE(end, 6);
        QCOMPARE(view->GetText(), QString("mov ax, bx\r\n"));
        QVERIFY(!app().router().state(Cmd::EditUndo).enabled);
    }

    // Neither the .rtf name nor the opening "{\rtf1" may cause the markup to be interpreted: the
    // view has to show each brace and control word as it stands in the file.
    void richTextMarkupIsShownRaw() {
        TestSupport::StartedApp started;
        const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl\\f0 Courier;}\\f0\\b bold\\b0}\r\n";
        CKeltoDoc* document = documents().OpenDocumentFile(write("markup.rtf", rtf));
        QVERIFY(document);
        QCOMPARE(document->view()->GetText(), QString::fromLatin1(rtf));
    }

    // Numbering starts at 1 in each program instance, which is why other tests can rely on
    // "kelto1" for their first new document. The tree signal carries the title as its first
    // argument as long as a document has no path.
    void newDocumentsAreNumberedAndCaptionedByTheirTitle() {
        TestSupport::StartedApp started;
        QSignalSpy added(&documents(), &DocumentManager::openFileEntryAdded);
        QVERIFY(run(Cmd::FileNew));
        QVERIFY(run(Cmd::FileNew));
        QCOMPARE(documents().documents().size(), 2);
        QCOMPARE(documents().documents()[0]->GetTitle(), QString("kelto1"));
        QCOMPARE(documents().documents()[1]->GetTitle(), QString("kelto2"));
        QCOMPARE(captions(), QStringList({"kelto1", "kelto2"}));
        QCOMPARE(added.size(), 2);
        QCOMPARE(added[1][0].toString(), QString("kelto2"));
        QVERIFY(!documents().activeDocument()->IsModified());
    }

    void saveAsKeepsTheCaptionAndMovesTheTreeEntry() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        CKeltoDoc* document = documents().activeDocument();
        type(document, "org 100h");
        QSignalSpy added(&documents(), &DocumentManager::openFileEntryAdded);
        QSignalSpy removed(&documents(), &DocumentManager::openFileEntryRemoved);
        dialogs.choosePaths({path("prog.asm")});
        QVERIFY(run(Cmd::FileSaveAs));
        QCOMPARE(TestSupport::readFile(path("prog.asm")), QByteArray("org 100h\r\n"));
        QCOMPARE(document->GetPathName(), path("prog.asm"));
        QCOMPARE(document->GetTitle(), QString("prog.asm"));
        // Title and path follow the save, but the window keeps the caption it was created with.
        QCOMPARE(document->frame()->windowTitle(), QString("kelto1"));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed[0][0].toString(), QString("kelto1"));
        QCOMPARE(added.size(), 1);
        // The tree knows an entry by its name, so the rename shows up as one removal under the old
        // title and one addition under the full path.
        QCOMPARE(added[0][0].toString(), path("prog.asm"));
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void openCaptionsTheFullPath() {
        TestSupport::StartedApp started;
        const QString file = write("caption.asm", "nop\r\n");
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir->path()));
        QSignalSpy added(&documents(), &DocumentManager::openFileEntryAdded);
        CKeltoDoc* document = documents().OpenDocumentFile("caption.asm");
        // Restored before the result is checked: a failing QVERIFY leaves the function at once,
        // and the tests after it would run in this test's folder.
        QDir::setCurrent(current);
        QVERIFY(document);
        QCOMPARE(document->frame()->windowTitle(), file);
        QCOMPARE(document->GetPathName(), file);
        QCOMPARE(document->GetTitle(), QString("caption.asm"));
        QCOMPARE(added.size(), 1);
        QCOMPARE(added[0][0].toString(), file);
    }

    // A path reaches the caption, the tree and the document's name without "." or ".."
    // steps, whether it came from the user, the current folder or a workspace's list.
    void pathsAreCleanedBeforeTheyNameADocument_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("given");
        QTest::newRow("open, two folders up") << "open"
                                              << "../../main.asm";
        // From one/two the steps lead to one, back to one/two, stay there, then go up to one and
        // to the temporary folder, where main.asm lies.
        QTest::newRow("open, down and up again") << "open"
                                                 << "../two/./../../main.asm";
        QTest::newRow("workspace entry, two folders up") << "workspace"
                                                         << "../../main.asm";
        QTest::newRow("Save As, doubled separators") << "save as"
                                                     << "..//..//main.asm";
    }
    void pathsAreCleanedBeforeTheyNameADocument() {
        QFETCH(QString, how);
        QFETCH(QString, given);
        const QString file = write("main.asm", "nop\r\n");
        QVERIFY(QDir(m_dir->path()).mkpath("one/two"));
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(path("one/two")));
        // The profile and workspace file must be in place before StartedApp is constructed,
        // because start-up decides from them which workspace to open. The entry is stored in its
        // relative spelling, so the cleaning has to happen when it is read.
        if (how == "workspace") {
            AppState record;
            record.workspace.marker = WorkspaceRecord::kOpenMarker;
            WorkspaceFile::AppendWorkspaceEntry(record, given.toLocal8Bit());
            WorkspaceFile::CreateWorkspaceFile(record, path("proj.klw"));
            ProfileKeys::loadws.write(1);
            ProfileKeys::lastws.write(path("proj.klw"));
        }
        // Set up before the program here, so that dialogs shown while it starts are caught too.
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        QSignalSpy added(&documents(), &DocumentManager::openFileEntryAdded);
        if (how == "open")
            QVERIFY(documents().OpenDocumentFile(given));
        if (how == "save as") {
            // Removes the file written for the other rows, so that Save As names one that does not
            // exist yet.
            QVERIFY(QFile::remove(file));
            QVERIFY(run(Cmd::FileNew));
            type(documents().activeDocument(), "nop");
            dialogs.choosePaths({given});
            QVERIFY(run(Cmd::FileSaveAs));
        }
        // In the workspace row nothing here opens the document; it appears while QTRY_COMPARE runs
        // the event loop. The spy was attached after start-up and still has to see that entry. The
        // current folder is put back only afterwards, as the relative path is resolved against it.
        QTRY_COMPARE(documents().documents().size(), 1);
        QDir::setCurrent(current);
        CKeltoDoc* document = documents().documents().first();
        QCOMPARE(document->GetPathName(), file);
        // Save As leaves the caption of the new document alone, so only the opened ones are
        // captioned by their path.
        if (how != "save as")
            QCOMPARE(document->frame()->windowTitle(), file);
        QCOMPARE(added.last()[0].toString(), file);
        QTreeWidgetItem* sources = app().mainFrame()->tree()->topLevelItem(0);
        QCOMPARE(sources->childCount(), 1);
        QCOMPARE(sources->child(0)->text(0), QString("main.asm -- (%1)").arg(file));
        QCOMPARE(documents().recentFiles().first(), file);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void childWindowsAlwaysOpenMaximised() {
        TestSupport::StartedApp started;
        QVERIFY(run(Cmd::FileNew));
        CChildFrame* first = documents().activeDocument()->frame();
        QVERIFY(first->isMaximized());
        // Back to normal size first, so the second window cannot simply take over the maximised
        // state of the active one.
        first->showNormal();
        QVERIFY(!first->isMaximized());
        documents().OpenDocumentFile(write("second.asm", "nop\r\n"));
        QVERIFY(documents().activeDocument()->frame()->isMaximized());
    }

    void openingAnOpenFileActivatesItsWindow() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(QDir(m_dir->path()).mkdir("sub"));
        const QString file = write("same.asm", "nop\r\n");
        CKeltoDoc* first = documents().OpenDocumentFile(file);
        QVERIFY(run(Cmd::FileNew));
        QVERIFY(documents().activeDocument() != first);
        QVERIFY(QFile::link(file, path("link.asm")));
        const QStringList sameFile = {file, path("sub/../same.asm"), path("link.asm")};
        for (const QString& spelling : sameFile) {
            // Puts another window in front in each round; otherwise the first document would be
            // active already and the check would prove nothing.
            QVERIFY(run(Cmd::FileNew));
            dialogs.choosePaths({spelling});
            QVERIFY(run(Cmd::FileOpen));
            QCOMPARE(documents().activeDocument(), first);
        }
        // The file, one new document before the loop and three inside it. A spelling not
        // recognised as the same file would have added a sixth.
        QCOMPARE(documents().documents().size(), 5);
    }

    // The window goes by the file it was saved to: each spelling of the new file brings it
    // forward, and the file it was opened from opens in a window of its own.
    void openingAFileSavedUnderAnotherNameActivatesItsWindow() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(QDir(m_dir->path()).mkdir("sub"));
        const QString first = write("first.asm", "nop\r\n");
        CKeltoDoc* document = documents().OpenDocumentFile(first);
        QVERIFY(document);
        // The link is made while second.asm does not exist yet, which a symbolic link allows. It
        // leads to the file once Save As has created it.
        QVERIFY(QFile::link(path("second.asm"), path("link.asm")));
        dialogs.choosePaths({path("second.asm")});
        QVERIFY(run(Cmd::FileSaveAs));
        for (const QString& spelling :
             {path("second.asm"), path("sub/../second.asm"), path("link.asm")}) {
            QVERIFY(run(Cmd::FileNew));
            dialogs.choosePaths({spelling});
            QVERIFY(run(Cmd::FileOpen));
            QCOMPARE(documents().activeDocument(), document);
        }
        CKeltoDoc* reopened = documents().OpenDocumentFile(first);
        QVERIFY(reopened && reopened != document);
        QCOMPARE(reopened->GetPathName(), first);
        // The saved document, the three new ones and the reopened first.asm.
        QCOMPARE(documents().documents().size(), 5);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A failed open returns null, gives one message naming the full path and leaves no empty
    // document behind.
    void fileThatCannotBeReadIsReportedAndLeavesNoDocument() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(!documents().OpenDocumentFile(path("missing.asm")));
        QVERIFY(documents().documents().isEmpty());
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.lastMessage().text.contains(path("missing.asm")));
    }

    void failedSaveIsReportedAndKeepsTheModifiedMark() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        CKeltoDoc* document = documents().activeDocument();
        type(document, "nop");
        // A folder that is in fact a file: nothing can be written beneath it.
        const QString blocked = write("plain", "x") + "/prog.asm";
        QSignalSpy added(&documents(), &DocumentManager::openFileEntryAdded);
        dialogs.choosePaths({blocked});
        run(Cmd::FileSaveAs);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.lastMessage().text.contains(blocked));
        QVERIFY(document->IsModified());
        QCOMPARE(document->GetPathName(), QString());
        // A name is taken over only when the write succeeds; until then the document counts as new
        // and unsaved.
        QCOMPARE(document->GetTitle(), QString("kelto1"));
        // The tree keeps naming the document as it is still named.
        QCOMPARE(added.last()[0].toString(), QString("kelto1"));
    }

    void failedSaveKeepsTheOldFile() {
        if (geteuid() == 0)
            QSKIP("permissions do not stop the superuser from writing");
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(QDir(m_dir->path()).mkdir("locked"));
        const QString file = write("locked/old.asm", "old\r\n");
        CKeltoDoc* document = documents().OpenDocumentFile(file);
        QVERIFY(document);
        type(document, "new");
        // Without write permission no file can be created in the folder, so a replacement cannot
        // be prepared there, while the old file can still be reached and read.
        QVERIFY(QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner));
        run(Cmd::FileSave);
        // Given back before the checks, so that a failing one does not leave behind a folder whose
        // contents QTemporaryDir cannot delete.
        QVERIFY(QFile::setPermissions(path("locked"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(TestSupport::readFile(file), QByteArray("old\r\n"));
        QVERIFY(document->IsModified());
        QVERIFY(!dialogs.messages.isEmpty());
        QVERIFY(dialogs.messages.last().text.contains(file));
    }

    // Yes saves, No skips, Cancel stops the remaining questions; unmodified documents are
    // not asked about.
    void saveAllAsksAboutEachModifiedDocument() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QList<CKeltoDoc*> docs;
        for (const char* name : {"a.asm", "b.asm", "c.asm", "d.asm"})
            docs << documents().OpenDocumentFile(write(name, "nop"));
        for (CKeltoDoc* document : {docs[0], docs[1], docs[3]})
            type(document, "\r\nint 20h");
        // The answers are used up in document order: a.asm is saved, b.asm skipped, and d.asm
        // stops the run. c.asm is unmodified and takes none, hence three messages for four
        // documents.
        dialogs.answer(UserDialogs::Answer::Yes);
        dialogs.answer(UserDialogs::Answer::No);
        dialogs.answer(UserDialogs::Answer::Cancel);
        QVERIFY(run(Cmd::SaveAll));
        QCOMPARE(dialogs.messages.size(), 3);
        QVERIFY(dialogs.messages[0].text.contains(path("a.asm")));
        QVERIFY(dialogs.messages[1].text.contains(path("b.asm")));
        QVERIFY(dialogs.messages[2].text.contains(path("d.asm")));
        // The first document got its own final line break although another window is active.
        QCOMPARE(TestSupport::readFile(path("a.asm")), QByteArray("nop\r\nint 20h\r\n"));
        // Not even the missing final break is added to a document that was skipped.
        QCOMPARE(TestSupport::readFile(path("b.asm")), QByteArray("nop"));
        QVERIFY(!docs[0]->IsModified());
        QVERIFY(docs[1]->IsModified());
        QVERIFY(docs[3]->IsModified());
        QCOMPARE(documents().documents().size(), 4);
    }

    void closeAllStopsAtCancelWithThatWindowOpen() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        CKeltoDoc* saved = documents().OpenDocumentFile(write("a.asm", "nop\r\n"));
        CKeltoDoc* kept = documents().OpenDocumentFile(write("b.asm", "nop\r\n"));
        CKeltoDoc* rest = documents().OpenDocumentFile(write("c.asm", "nop\r\n"));
        type(saved, "int 20h");
        type(kept, "int 21h");
        dialogs.answer(UserDialogs::Answer::Yes);
        dialogs.answer(UserDialogs::Answer::Cancel);
        QVERIFY(run(Cmd::CloseAll));
        // a.asm was saved and closed before the question about b.asm came up; c.asm comes after
        // the cancelled one and stays open too. The pointer saved must not be used from here on.
        QCOMPARE(documents().documents(), QList<CKeltoDoc*>({kept, rest}));
        QVERIFY(kept->IsModified());
        QCOMPARE(TestSupport::readFile(path("a.asm")), QByteArray("nop\r\nint 20h\r\n"));
        // Answered No, every window closes and the file stays as it was.
        dialogs.answer(UserDialogs::Answer::No);
        QVERIFY(run(Cmd::CloseAll));
        QVERIFY(documents().documents().isEmpty());
        QCOMPARE(TestSupport::readFile(path("b.asm")), QByteArray("nop\r\n"));
        QCOMPARE(app().mainFrame()->currentMenuId(), 128);
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void exitCancelledKeepsTheProgramAndItsDocuments() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        CKeltoDoc* document = documents().activeDocument();
        type(document, "nop");
        dialogs.answer(UserDialogs::Answer::Cancel);
        // The command reports true even when the user cancels, so whether the program stayed is
        // read from the window and the document list.
        QVERIFY(run(Cmd::Exit));
        QVERIFY(app().mainFrame()->isVisible());
        QCOMPARE(documents().documents(), QList<CKeltoDoc*>({document}));
        dialogs.answer(UserDialogs::Answer::No);
        QVERIFY(run(Cmd::Exit));
        QVERIFY(!app().mainFrame()->isVisible());
        QVERIFY(documents().documents().isEmpty());
    }

    void closeAsksAboutTheActiveDocumentOnly() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        CKeltoDoc* first = documents().OpenDocumentFile(write("a.asm", "nop\r\n"));
        type(first, "x");
        QVERIFY(run(Cmd::FileNew));
        // The new document is active and unmodified, so it closes without a question. That leaves
        // a.asm as the active one for the next close.
        QVERIFY(run(Cmd::FileClose));
        QCOMPARE(documents().documents(), QList<CKeltoDoc*>({first}));
        QVERIFY(dialogs.messages.isEmpty());
        dialogs.answer(UserDialogs::Answer::Cancel);
        QVERIFY(run(Cmd::FileClose));
        QCOMPARE(documents().documents(), QList<CKeltoDoc*>({first}));
    }

    void closeBoxOfAWindowAsksAboutItsDocument() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        CKeltoDoc* document = documents().activeDocument();
        type(document, "nop");
        dialogs.answer(UserDialogs::Answer::Cancel);
        // Closing the window directly, without the command, has to ask the same question and obey
        // Cancel.
        document->frame()->close();
        QCOMPARE(documents().documents(), QList<CKeltoDoc*>({document}));
        QVERIFY(document->frame()->isVisible());
        dialogs.answer(UserDialogs::Answer::No);
        document->frame()->close();
        QVERIFY(documents().documents().isEmpty());
        QCOMPARE(dialogs.messageTexts(),
                 QStringList({"Save changes to kelto1?", "Save changes to kelto1?"}));
    }

    void recentFilesListTheLastFourOpened() {
        TestSupport::StartedApp started;
        for (const char* name : {"1.asm", "2.asm", "3.asm", "4.asm", "5.asm"})
            QVERIFY(documents().OpenDocumentFile(write(name, "nop\r\n")));
        QCOMPARE(documents().recentFiles(),
                 QStringList({path("5.asm"), path("4.asm"), path("3.asm"), path("2.asm")}));
        QVERIFY(run(Cmd::CloseAll));
        // The commands for the list are numbered in a row, so + 3 picks the fourth entry, 2.asm.
        // Opening it moves it to the front.
        QVERIFY(run(Cmd::RecentFile1 + 3));
        QCOMPARE(documents().activeDocument()->GetPathName(), path("2.asm"));
        QCOMPARE(documents().recentFiles().first(), path("2.asm"));
    }

    // Files opened one after another reach the profile's file together once the run is over,
    // where another copy of the program reads them.
    void recentFilesOfARunOfOpeningsReachTheProfile() {
        TestSupport::StartedApp started;
        for (const char* name : {"a.asm", "b.asm", "c.asm"})
            QVERIFY(documents().OpenDocumentFile(write(name, "nop\r\n")));
        const QStringList expected{path("c.asm"), path("b.asm"), path("a.asm")};
        QCOMPARE(documents().recentFiles(), expected);
        // This object serves only to find out where the profile's file lies.
        const QString profile = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                          Profile::kOrganisation, Profile::kApplication)
                                    .fileName();
        // Builds a new QSettings for each lookup, so every retry of QTRY_COMPARE asks the file
        // afresh. Entries count from 1, the newest first.
        auto inTheFile = [&profile](int number) {
            return QSettings(profile, QSettings::IniFormat)
                .value(QString("%1/File%2").arg(ProfileKeys::kRecentFileList).arg(number))
                .toString();
        };
        // The list in memory is right at once, but the file is written later, so the check waits
        // with the event loop running.
        QTRY_COMPARE(QStringList({inTheFile(1), inTheFile(2), inTheFile(3)}), expected);
    }
};

VKELTO_TEST_MAIN(TestDocument)
#include "tst_document.moc"
