/*
 * Checks how the assembler's output is split into message lines and figures, how a message line
 * yields file, line and code, and what the Build Window makes of them. The parsing and catalogue
 * tests call BuildMessages and ErrorCatalogue directly and need no application. The window tests
 * start one, and nearly all of them go through openWindow(), which puts the output into the
 * application state, registers a handler and executes the command. The handler works the dialog
 * while it is open; its effects on documents and messages are checked after the command has
 * returned.
 */
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "BuildTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "assembler/BuildMessages.h"
#include "assembler/CBuildWindow.h"
#include "assembler/ErrorCatalogue.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"

// The Build Window: reading the assembler's output, the error catalogue, Error Info and Go To.
class TestBuildWindow : public QObject {
    Q_OBJECT

    static constexpr const char* kExample = "\r\n"
                                            "HELLO.ASM(12): Error: 21h  Symbol not defined\r\n"
                                            "  check the spelling\r\n"
                                            "\r\n"
                                            "Symbol space free:  1000\r\n"
                                            "Total errors: 1\r\n"
                                            "Total diagnostics: 0\r\n";

    std::unique_ptr<QTemporaryDir> m_dir;
    // The current folder belongs to the whole process, so it is kept here and put back by
    // cleanup().
    QString m_previousFolder;

    static CKeltoApp& app() { return *TestSupport::currentApp(); }
    static QString box(QDialog& dialog, const char* name) {
        return dialog.findChild<QLineEdit*>(name)->text();
    }
    // Controls are found by the object names in CBuildWindow::Control, which tie the dialog to
    // these tests.
    static QListWidget& list(QDialog& dialog) {
        return *dialog.findChild<QListWidget*>(CBuildWindow::Control::Messages);
    }
    static QPushButton& button(QDialog& dialog, const char* name) {
        return *dialog.findChild<QPushButton*>(name);
    }

    // Opens View > Output > Build on a new document with the given output.
    static void openWindow(ScriptedDialogs& dialogs, const QByteArray& output,
                           std::function<int(QDialog&)> handler) {
        // This new document is the only one open, which is why later checks for a count of 1 show
        // that no other was opened.
        app().documents().OnFileNew();
        // Text and exit code are set here but the "cut" flag is not, so a test that needs the flag
        // sets it before calling.
        app().state().buildOutput.text = output;
        app().state().buildOutput.lastExitCode = 1;
        dialogs.handleDialog(std::move(handler));
        QVERIFY(app().router().execute(Cmd::BuildWindow));
        // Exactly one dialog may have appeared, so a second window or a missing one fails here.
        QCOMPARE(dialogs.dialogsShown, QStringList{CBuildWindow::Control::Dialog});
    }

private slots:
    void init() {
        TestSupport::clearProfile();
        m_dir = std::make_unique<QTemporaryDir>();
        m_previousFolder = QDir::currentPath();
        // The messages name HELLO.ASM without a folder, so the current folder decides which file
        // Go To finds.
        QDir::setCurrent(m_dir->path());
    }

    void cleanup() { QDir::setCurrent(m_previousFolder); }

    void theCatalogueHoldsOneTextPerCode() {
        int undefined = 0;
        for (int code = 0; code <= ErrorCatalogue::kLastCode; ++code) {
            const QByteArray text = ErrorCatalogue::entry(code);
            QVERIFY(text.startsWith('\r'));
            QVERIFY(text.size() <= 254);
            if (text.startsWith("\rUndefined Error")) {
                // A code without a text of its own gets this phrase and its two upper-case hex
                // digits, such as "Undefined Error8D" for 0x8D.
                QCOMPARE(text, QByteArray("\rUndefined Error") +
                                   QByteArray::number(code, 16).rightJustified(2, '0').toUpper());
                ++undefined;
            } else {
                // A code with a text starts with the same two digits and "h": code 10 becomes
                // "0A", so its entry must begin with CR and "0Ah".
                QVERIFY(text.startsWith(
                    '\r' + QByteArray::number(code, 16).rightJustified(2, '0').toUpper() + 'h'));
            }
        }
        // Pins the number of codes without a text, so an entry lost from the catalogue or added to
        // it shows up here.
        QCOMPARE(undefined, 86);
        QCOMPARE(ErrorCatalogue::entry(0x8D), QByteArray("\rUndefined Error8D"));
        QCOMPARE(ErrorCatalogue::entry(0x56), QByteArray("\r56h     not specified"));
        QVERIFY(ErrorCatalogue::entry(0x0A).startsWith("\r0Ah = Error opening Lib File.\r KELTO"));
        QCOMPARE(ErrorCatalogue::entry(0x0C).size(), 240);
        // mid(4) skips the CR, the two digits and the "h"; what follows is the same text for both
        // codes.
        QCOMPARE(ErrorCatalogue::entry(0x2E).mid(4), ErrorCatalogue::entry(0x38).mid(4));
    }

    // "figures" holds free symbol space, errors and diagnostics in the order they are printed. In
    // the example, the blank line after "check the spelling" ends the messages, and the three
    // lines below it give 1000, 1 and 0.
    void theOutputIsReadIntoLinesAndFigures_data() {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QList<quint32>>("figures");
        QTest::newRow("example")
            << QByteArray(kExample)
            << QList<QByteArray>{"HELLO.ASM(12): Error: 21h  Symbol not defined",
                                 "  check the spelling"}
            << QList<quint32>{1000, 1, 0};
        QTest::newRow("nothing") << QByteArray() << QList<QByteArray>{} << QList<quint32>{0, 0, 0};
        // Without a short line there is no summary: everything after the lead-in is a message and
        // the figures stay 0.
        QTest::newRow("no short line")
            << QByteArray("\r\nA.ASM(1): x\r\nA.ASM(2): y")
            << QList<QByteArray>{"A.ASM(1): x", "A.ASM(2): y"} << QList<quint32>{0, 0, 0};
        // "errors:" has no digits and the third line is absent; both figures become 0 while the 12
        // already read is kept.
        QTest::newRow("summary cut short")
            << QByteArray("\r\nA.ASM(1): x\r\n\r\nfree: 12\r\nerrors:")
            << QList<QByteArray>{"A.ASM(1): x"} << QList<quint32>{12, 0, 0};
        // "ab" ends the messages just as an empty line does and is itself not listed; the figures
        // are read from the lines after it.
        QTest::newRow("a line of two characters ends the messages")
            << QByteArray("\r\nA.ASM(1): x\r\nab\r\nfree: 5\r\ne: 6\r\nd: 7")
            << QList<QByteArray>{"A.ASM(1): x"} << QList<quint32>{5, 6, 7};
        // The length 29 is given because the text holds a zero byte, at which a plain C string
        // would stop. The CR LF behind that byte must not count.
        QTest::newRow("a zero byte ends the text")
            << QByteArray("\r\nA.ASM(1): x\r\nB.ASM(2): y\0\r\n", 29)
            << QList<QByteArray>{"A.ASM(1): x", "B.ASM(2): y"} << QList<quint32>{0, 0, 0};
        // A figure that cannot be read counts as 0 and still uses up its line, so 3 and 4 keep
        // their places. The blank after the colon may be absent, as in "d:4".
        QTest::newRow("figure without digits") << QByteArray("\r\n\r\nfree: none\r\ne: 3\r\nd:4")
                                               << QList<QByteArray>{} << QList<quint32>{0, 3, 4};
        QTest::newRow("line feeds alone")
            << QByteArray(kExample).replace("\r\n", "\n")
            << QList<QByteArray>{"HELLO.ASM(12): Error: 21h  Symbol not defined",
                                 "  check the spelling"}
            << QList<quint32>{1000, 1, 0};
        // The lead-in must not settle the kind of line end for the rest: here it is CR LF, and the
        // lines after it end in LF.
        QTest::newRow("line feeds after a CR LF lead-in")
            << QByteArray("\r\nA.ASM(1): x\nB.ASM(2): y\n\nfree: 5\ne: 6\nd: 7\n")
            << QList<QByteArray>{"A.ASM(1): x", "B.ASM(2): y"} << QList<quint32>{5, 6, 7};
        // 13 characters of location and 200 of text make a line of 213, which must come back
        // uncut.
        const QByteArray longLine = "LONG.ASM(1): " + QByteArray(200, 'z');
        QTest::newRow("a long line is kept whole")
            << "\r\n" + longLine + "\r\n\r\n"
            << QList<QByteArray>{longLine} << QList<quint32>{0, 0, 0};
    }

    void theOutputIsReadIntoLinesAndFigures() {
        QFETCH(QByteArray, output);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QList<quint32>, figures);
        const BuildMessages messages = BuildMessages::read(output);
        QCOMPARE(messages.lines, lines);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QList<quint32>{messages.symbolSpaceFree, messages.totalErrors,
                                 messages.totalDiagnostics}),
                 figures);
    }

    void theErrorCodeFollowsTheFirstColon_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("code");
        QTest::newRow("plain") << QByteArray("HELLO.ASM(12): Error: 21h  Symbol not defined")
                               << 0x21;
        // The colon of the drive is not the one that counts; the code is looked for after the
        // location.
        QTest::newRow("drive letter") << QByteArray("C:\\SRC\\HELLO.ASM(3): Error: 0Ch  x") << 0x0C;
        // Zero is not accepted as a code and gives 0x8D, as do a value above the catalogue, a line
        // without a colon and one that ends too early.
        QTest::newRow("zero") << QByteArray("A.ASM(1): Error: 00h") << 0x8D;
        QTest::newRow("above the catalogue") << QByteArray("A.ASM(1): Error: 9Fh") << 0x8D;
        // Reading stops at the first character that is not a hex digit, so "2Gh" gives 2 and not
        // the fallback.
        QTest::newRow("a letter outside A-F ends the code")
            << QByteArray("A.ASM(1): Error: 2Gh") << 0x02;
        // The "h" is not needed: digits that run to the end of the line are a full code.
        QTest::newRow("up to the end") << QByteArray("A.ASM(1): Error: 8C") << 0x8C;
        QTest::newRow("no colon") << QByteArray("A.ASM(1) Error 21h") << 0x8D;
        QTest::newRow("line ends before the code") << QByteArray("A.ASM(1): E") << 0x8D;
    }

    void theErrorCodeFollowsTheFirstColon() {
        QFETCH(QByteArray, line);
        QFETCH(int, code);
        QCOMPARE(BuildMessages::parse(line).code, code);
    }

    void theLocationIsTheFileBeforeTheBracketAndTheLine_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("number");
        QTest::newRow("plain") << QByteArray("HELLO.ASM(12): Error") << QByteArray("HELLO.ASM")
                               << 12;
        QTest::newRow("no bracket")
            << QByteArray("Fatal: no file") << QByteArray("Fatal: no file") << 0;
        QTest::newRow("no digits") << QByteArray("A.ASM(): x") << QByteArray("A.ASM") << 0;
    }

    void theLocationIsTheFileBeforeTheBracketAndTheLine() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, file);
        QFETCH(int, number);
        const BuildMessages::Location location = BuildMessages::parse(line).location;
        QCOMPARE(location.file, file);
        QCOMPARE(location.line, number);
    }

    // Lines as the assembler prints them, and as the DOSBox wrapper passes them on with the
    // DOS names it knows turned back into real paths: the location is the "(digits):" the
    // message kind follows, whatever brackets and colons the name holds.
    void aMessageLineNamesItsFileLineAndCode_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("code");
        QTest::newRow("bracketed words in a folder")
            << QByteArray("/home/ann/proj (copy)/t.asm(2): Error: 22h  Syntax error")
            << QByteArray("/home/ann/proj (copy)/t.asm") << 2 << 0x22;
        QTest::newRow("colon in a folder")
            << QByteArray("/tmp/a:b/c.asm(3): Error: 22h  Syntax error")
            << QByteArray("/tmp/a:b/c.asm") << 3 << 0x22;
        // Both "(1):" and "(7):" look like locations, but a path follows them. Only "(31):" is
        // followed by a kind word with its colon, so the name runs up to there.
        QTest::newRow("a folder named like a location")
            << QByteArray("/tmp/take(1):two/v(7): old/a.asm(31): Error: 21h  Symbol not defined")
            << QByteArray("/tmp/take(1):two/v(7): old/a.asm") << 31 << 0x21;
        QTest::newRow("blanks in the names")
            << QByteArray("/home/ann/my work/hello world.asm(12): Error: 21h  Symbol not defined")
            << QByteArray("/home/ann/my work/hello world.asm") << 12 << 0x21;
        QTest::newRow("drive letter, backslashes and brackets")
            << QByteArray("C:\\Program Files (x86)\\SRC\\HELLO.ASM(7): Error: 34h  operand must "
                          "have size")
            << QByteArray("C:\\Program Files (x86)\\SRC\\HELLO.ASM") << 7 << 0x34;
        QTest::newRow("DOS name left as DOS printed it")
            << QByteArray("D:\\INC\\DEFS.INC(4): Error: 0Ch  Include file not found")
            << QByteArray("D:\\INC\\DEFS.INC") << 4 << 0x0C;
        QTest::newRow("DOS name without a folder")
            << QByteArray("DEFS.INC(1): Error: 22h  Syntax error") << QByteArray("DEFS.INC") << 1
            << 0x22;
        // "Diagnostic" is longer than "Error", so the code cannot be read at a fixed distance from
        // the location.
        QTest::newRow("a longer kind word")
            << QByteArray("HELLO.ASM(5): Diagnostic: 76h  Could use JMPS or JMP SHORT")
            << QByteArray("HELLO.ASM") << 5 << 0x76;
        QTest::newRow("blanks around the code")
            << QByteArray("HELLO.ASM(5):  Error:   2Eh") << QByteArray("HELLO.ASM") << 5 << 0x2E;
        // The "(5):" belongs to the message text; the earlier "(3):" is followed by the kind and
        // wins, so the last location is not simply taken.
        QTest::newRow("a location in the message text")
            << QByteArray("HELLO.ASM(3): Error: 22h  Syntax error near (5): x")
            << QByteArray("HELLO.ASM") << 3 << 0x22;
        // "Error" has no colon after it, so no location is followed by a kind. The last one,
        // "(9):", is used then, and the code falls back.
        QTest::newRow("no kind: the last location")
            << QByteArray("/tmp/a(1):b/c.asm(9): Error") << QByteArray("/tmp/a(1):b/c.asm") << 9
            << ErrorCatalogue::kLastCode;
        // "(dosbox)" holds no digits and is no location. The file is then the text before the
        // bracket, with its trailing blank, and the line is 0.
        QTest::newRow("wrapper failure")
            << QByteArray("kelto-dosbox: DOSBox (dosbox) was not found: install the dosbox "
                          "package or set KELTO_DOSBOX")
            << QByteArray("kelto-dosbox: DOSBox ") << 0 << ErrorCatalogue::kLastCode;
    }

    void aMessageLineNamesItsFileLineAndCode() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, file);
        QFETCH(int, number);
        QFETCH(int, code);
        const BuildMessages::MainLine parsed = BuildMessages::parse(line);
        QCOMPARE(parsed.location.file, file);
        QCOMPARE(parsed.location.line, number);
        QCOMPARE(parsed.code, code);
    }

    // Both kinds of line end must fill the window in the same way, so the two rows share one set
    // of expectations.
    void theWindowListsTheExampleWithTheContinuationSelected_data() {
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("CR LF") << QByteArray(kExample);
        QTest::newRow("LF alone") << QByteArray(kExample).replace("\r\n", "\n");
    }

    void theWindowListsTheExampleWithTheContinuationSelected() {
        QFETCH(QByteArray, output);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        openWindow(dialogs, output, [](QDialog& dialog) {
            // QCOMPARE and QVERIFY leave the function with a plain return, which a handler
            // returning int cannot do. The inner lambda takes that return, and the dialog still
            // gets its answer when a check fails.
            [&] {
                QCOMPARE(dialog.windowTitle(), QString("Build Window"));
                QCOMPARE(list(dialog).count(), 2);
                QCOMPARE(list(dialog).item(0)->text(),
                         QString("HELLO.ASM(12): Error: 21h  Symbol not defined"));
                QCOMPARE(list(dialog).item(1)->text(), QString("  check the spelling"));
                QVERIFY(!dialog.findChild<QLabel*>(CBuildWindow::Control::OutputCut));
                // The window opens with the last message line selected. Here that is a
                // continuation without a location or code, so both buttons are disabled until row
                // 0 is chosen.
                QCOMPARE(list(dialog).currentRow(), 1);
                QVERIFY(!button(dialog, CBuildWindow::Control::GoTo).isEnabled());
                QVERIFY(!button(dialog, CBuildWindow::Control::ErrorInfo).isEnabled());
                // The exit code 1 set by openWindow() is shown in hex, with at least two digits.
                QCOMPARE(box(dialog, CBuildWindow::Control::ReturnCode), QString("01h"));
                QCOMPARE(box(dialog, CBuildWindow::Control::SymbolSpaceFree), QString("1000"));
                QCOMPARE(box(dialog, CBuildWindow::Control::TotalErrors), QString("1"));
                QCOMPARE(box(dialog, CBuildWindow::Control::TotalDiagnostics), QString("0"));
                list(dialog).setCurrentRow(0);
                QVERIFY(button(dialog, CBuildWindow::Control::GoTo).isEnabled());
                QVERIFY(button(dialog, CBuildWindow::Control::ErrorInfo).isEnabled());
            }();
            return QDialog::Rejected;
        });
    }

    void outputCutShortIsNotedBelowTheList() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // Set before the window opens, since openWindow() leaves this flag as it finds it.
        app().state().buildOutput.cut = true;
        openWindow(dialogs, kExample, [](QDialog& dialog) {
            // Visibility and positions only mean something once the dialog is shown and laid out.
            dialog.show();
            [&] {
                const QList<QLabel*> notes = dialog.findChildren<QLabel*>();
                const auto note = std::find_if(notes.begin(), notes.end(), [](const QLabel* label) {
                    return label->text() == "Output cut at 32767 bytes";
                });
                QVERIFY(note != notes.end());
                QVERIFY((*note)->isVisible());
                QVERIFY((*note)->geometry().top() >= list(dialog).geometry().bottom());
            }();
            return QDialog::Rejected;
        });
    }

    void errorInfoExplainsTheSelectedCode() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        openWindow(dialogs, kExample, [](QDialog& dialog) {
            // The continuation line is selected at first and keeps the button disabled, and
            // click() does nothing on a disabled button.
            list(dialog).setCurrentRow(0);
            button(dialog, CBuildWindow::Control::ErrorInfo).click();
            return QDialog::Rejected;
        });
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.lastMessage().icon, UserDialogs::Icon::Information);
        QCOMPARE(
            dialogs.lastMessage().text,
            QString(
                "KELTO error return information:\n\nError:  21h\n\n21h  = 'Symbol not defined'\n"
                "  KELTO has found a symbol that you have not defined. Check your spelling of\n"
                "  the symbol"));
    }

    // The heading pads the code to two places with a blank, giving " Dh", while the catalogue text
    // below it keeps its zero, "0Dh".
    void aOneDigitCodeIsPaddedWithABlank() {
        QVERIFY(BuildMessages::errorInfoText("A.ASM(1): Error: 0Dh")
                    .startsWith("KELTO error return information:\n\nError:   Dh\n\n0Dh  = 'Include "
                                "filename needed'"));
    }

    void doubleClickOnAContinuationLineAsksForTheMainLine() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // Starts as false, so the test also fails if the handler is never run.
        bool stillOpen = false;
        openWindow(dialogs, kExample, [&](QDialog& dialog) {
            // The signal is emitted directly, which spares the test from showing the dialog and
            // working out a mouse position.
            emit list(dialog).itemDoubleClicked(list(dialog).item(1));
            // No target means that the double click did not choose a place to go to, so the window
            // has nothing to hand on.
            stillOpen = !static_cast<CBuildWindow&>(dialog).goToTarget().has_value();
            return QDialog::Rejected;
        });
        QCOMPARE(dialogs.messageTexts(), QStringList{"Use Main Error line for this error"});
        QVERIFY(stillOpen);
        QCOMPARE(app().documents().documents().size(), 1);
    }

    // The assembler run under DOSBox names its files on a DOS drive ("D:\\HELLO.ASM"), which
    // stands for the folder it was given.
    void goToSelectsTheNamedLine_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QByteArray>("output");
        QByteArray onDrive(kExample);
        // Only the name changes; the file is still the one in the current folder, so the drive
        // prefix has to be mapped to that folder.
        onDrive.replace("HELLO.ASM", "D:\\HELLO.ASM");
        QTest::newRow("button") << "button" << QByteArray(kExample);
        QTest::newRow("double click") << "double click" << QByteArray(kExample);
        QTest::newRow("enter") << "enter" << QByteArray(kExample);
        QTest::newRow("DOS drive") << "button" << onDrive;
    }

    void goToSelectsTheNamedLine() {
        QFETCH(QString, way);
        QFETCH(QByteArray, output);
        QByteArray source;
        for (int line = 1; line <= 20; ++line)
            source += "line " + QByteArray::number(line) + "\r\n";
        QVERIFY(BuildTestSupport::writeFile("HELLO.ASM", source));
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        openWindow(dialogs, output, [way](QDialog& dialog) {
            if (way == "double click") {
                emit list(dialog).itemDoubleClicked(list(dialog).item(0));
                // Returns the result that the window itself set, so a Go To counts only if the
                // double click really ended the dialog that way.
                return dialog.result();
            }
            list(dialog).setCurrentRow(0);
            if (way == "button") {
                button(dialog, CBuildWindow::Control::GoTo).click();
            } else {
                dialog.show();
                list(dialog).setFocus();
                QTest::keyClick(&list(dialog), Qt::Key_Return);
            }
            return dialog.result();
        });
        CKeltoDoc* document = app().documents().activeDocument();
        QVERIFY(document);
        QCOMPARE(document->GetTitle(), QString("HELLO.ASM"));
        // The selection covers the line without its line end.
        QCOMPARE(document->view()->GetSelText(), QString("line 12"));
    }

    void aFileThatCannotBeOpenedSelectsNothing() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // HELLO.ASM is not written in this test, so Go To has a valid location but no file to
        // open. One message and the single new document are all that may remain.
        openWindow(dialogs, kExample, [](QDialog& dialog) {
            list(dialog).setCurrentRow(0);
            button(dialog, CBuildWindow::Control::GoTo).click();
            return dialog.result();
        });
        QCOMPARE(app().documents().documents().size(), 1);
        QCOMPARE(dialogs.messages.size(), 1);
    }

    // Availability follows the stored text: empty disables the Build Window command, any output
    // enables it. Build output alone must not enable the commands for debug output or the listing.
    void theOutputCommandsAreAvailableOnlyWithOutput() {
        TestSupport::StartedApp started;
        app().documents().OnFileNew();
        app().state().buildOutput.text.clear();
        QVERIFY(!app().router().state(Cmd::BuildWindow).enabled);
        app().state().buildOutput.text = kExample;
        QVERIFY(app().router().state(Cmd::BuildWindow).enabled);
        QVERIFY(!app().router().state(Cmd::DebugOutput).enabled);
        QVERIFY(!app().router().state(Cmd::ViewListing).enabled);
    }

    void aCrashShowsItsCodeWithTheTopBit() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        app().documents().OnFileNew();
        app().state().buildOutput.text = kExample;
        // The value has its top bit set and becomes a negative int. The window must show it as
        // unsigned hex, "80000006h", without a sign. openWindow() is not used here because it
        // would set the exit code to 1.
        app().state().buildOutput.lastExitCode = static_cast<int>(0x80000006u);
        QString code;
        dialogs.handleDialog([&](QDialog& dialog) {
            code = box(dialog, CBuildWindow::Control::ReturnCode);
            return QDialog::Rejected;
        });
        app().router().execute(Cmd::BuildWindow);
        QCOMPARE(code, QString("80000006h"));
    }
};

VKELTO_TEST_MAIN(TestBuildWindow)
#include "tst_buildwindow.moc"
