#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BuildTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "assembler/AssemblerCommand.h"
#include "assembler/BuildMarks.h"
#include "assembler/CBuildWindow.h"
#include "assembler/CMakeSettingsDialog.h"
#include "assembler/CNoErrorsDialog.h"
#include "assembler/MakeSettings.h"
#include "assembler/NasmMessages.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "platform/ProfileKeys.h"

using namespace BuildTestSupport;

// Lets the enum travel through a test data column. It has to stand outside any namespace and
// before the first use as a column type.
Q_DECLARE_METATYPE(AssemblyPurpose)

namespace {

// Two errors with a warning between them; NASM reports all three.
constexpr const char* kErrorSource = "org 100h\n"
                                     "start:\n"
                                     "    mov ax, 1\n"
                                     "    mov bx, nowhere\n"
                                     "    mov al, 300\n"
                                     "    inc [bx]\n"
                                     "    ret\n";

// 300 does not fit into the eight bits of al. NASM answers with a warning on the third line and
// still writes its output.
constexpr const char* kWarningSource = "org 100h\n"
                                       "    mov ah, 4ch\n"
                                       "    mov al, 300\n"
                                       "    int 21h\n";

// Needs kCleanInclude beside it as defs.inc: code is 3 there, so the program ends with 4c03h in
// ax. The message comes last, which lets a test recognise the .COM by its final bytes.
constexpr const char* kCleanSource = "org 100h\n"
                                     "%include \"defs.inc\"\n"
                                     "    mov dx, message\n"
                                     "    mov ah, 9\n"
                                     "    int 21h\n"
                                     "    mov ax, 4c00h + code\n"
                                     "    int 21h\n"
                                     "message db 'Hello$'\n";

// The source uses this constant, so it assembles without errors only if the include file is really
// found.
constexpr const char* kCleanInclude = "code equ 3\n";

constexpr const char* kIncludingSource = "org 100h\n"
                                         "    mov ax, 1\n"
                                         "%include \"defs.inc\"\n"
                                         "    ret\n";

constexpr const char* kBrokenInclude = "five equ 5\n"
                                       "    mov cx, undefined_here\n";

// An object file for an .EXE: no org, a segment and an entry point.
constexpr const char* kObjectSource = "segment code\n"
                                      "..start:\n"
                                      "    mov ax, 4c00h\n"
                                      "    int 21h\n";

// Searches PATH for the same program name that an empty assembler setting stands for.
bool haveNasm() {
    return !QStandardPaths::findExecutable(kNasmProgram).isEmpty();
}

QList<int> markerLines(CKeltoView& view) {
    QList<int> lines;
    // SCI_MARKERGET gives one bit per marker number for a line, so the build mark is tested by its
    // own bit and other markers on the line do not disturb the result.
    for (int line = 0; line < view.GetLineCount(); ++line)
        if (view.SendScintilla(QsciScintillaBase::SCI_MARKERGET, static_cast<unsigned long>(line)) &
            (1 << BuildMarks::kMarker))
            lines << line;
    return lines;
}

QString annotation(CKeltoView& view, int line) {
    // Called with a null buffer, the message gives just the length of the text, which sizes the
    // buffer for the second call.
    const long length =
        view.SendScintilla(QsciScintillaBase::SCI_ANNOTATIONGETTEXT,
                           static_cast<unsigned long>(line), static_cast<char*>(nullptr));
    // One byte more than the text leaves room for a terminating zero, which is chopped off again
    // below. A line without an annotation ends up as an empty string.
    QByteArray text(length + 1, '\0');
    view.SendScintilla(QsciScintillaBase::SCI_ANNOTATIONGETTEXT, static_cast<unsigned long>(line),
                       text.data());
    text.chop(1);
    return QString::fromUtf8(text);
}

} // namespace

// A macro because QSKIP returns from the function it stands in; inside a helper function it would
// leave the helper and the test would go on. The loop that runs once makes it a single statement,
// so it takes a semicolon like a call.
#define REQUIRE_NASM()                                                                             \
    do {                                                                                           \
        if (!haveNasm())                                                                           \
            QSKIP("nasm is not installed");                                                        \
    } while (false)

// NASM as the assembler: the arguments it is given, its messages read for their file and
// line, the Make Settings choice, and the real nasm run through the commands into the Build
// Window and the build marks, in a folder whose name holds blanks, brackets and a colon.
class TestNasm : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString folder() const { return QDir(m_dir->path()).filePath("my (first) dos: prog"); }
    QString path(const QString& name) const { return QDir(folder()).filePath(name); }
    static CKeltoApp& app() { return *TestSupport::currentApp(); }
    static AppState& state() { return app().state(); }
    static bool run(int command) { return app().router().execute(command); }
    static bool enabled(int command) { return app().router().state(command).enabled; }
    // Dereferences the result of findChild, so it may be used only on a dialog that has the
    // message list, which is the Build Window.
    static QListWidget& list(QDialog& dialog) {
        return *dialog.findChild<QListWidget*>(CBuildWindow::Control::Messages);
    }
    // A missing edit gives "(none)" instead of a null access, so a test can state that a figure is
    // not shown at all, as with NASM's symbol space.
    static QString box(QDialog& dialog, const char* name) {
        const auto* edit = dialog.findChild<QLineEdit*>(name);
        return edit ? edit->text() : QString("(none)");
    }
    static QPushButton& button(QDialog& dialog, const char* name) {
        return *dialog.findChild<QPushButton*>(name);
    }

    // The text goes to disk before the document opens, because the real NASM reads the file and
    // not the editor. Null tells the test that the file could not be written.
    CKeltoDoc* openSource(const QString& name, const QByteArray& text) {
        if (!writeFile(path(name), text))
            return nullptr;
        return app().documents().OpenDocumentFile(path(name));
    }

    // Hidden entries are included, so that a temporary file left behind by a command would be
    // noticed too.
    QStringList folderEntries() const {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Without a document or a view the answer is an empty string, so a comparison fails instead of
    // crashing.
    static QString selectedText() {
        CKeltoDoc* document = app().documents().activeDocument();
        return document && document->view() ? document->view()->GetSelText() : QString();
    }
    static QString activeName() {
        return QFileInfo(app().documents().activeDocument()->GetPathName()).fileName();
    }

    // The rows of the Build Window the command opens, which closes again.
    static QStringList rowsShownBy(ScriptedDialogs& dialogs, int command) {
        QStringList rows;
        dialogs.handleDialog([&rows](QDialog& dialog) {
            for (int row = 0; row < list(dialog).count(); ++row)
                rows << list(dialog).item(row)->text();
            return QDialog::Rejected;
        });
        run(command);
        return rows;
    }

    // What the dialog for a clean run showed. The flag stays false when the dialog never opens, so
    // a test has to check it as well as the size.
    struct NoErrors {
        bool shown = false;
        QString size;
    };
    // Queues the handler for a dialog that a later command opens. The handler keeps a reference to
    // seen, which must therefore outlive that command.
    static void expectNoErrors(ScriptedDialogs& dialogs, NoErrors& seen) {
        dialogs.handleDialog([&seen](QDialog& dialog) {
            seen.shown = dialog.objectName() == CNoErrorsDialog::Control::Dialog;
            seen.size =
                dialog.findChild<QLineEdit*>(CNoErrorsDialog::Control::ExecutableSize)->text();
            // The dialog names the assembler that ran.
            const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
            // The flag ends up true when the dialog has the expected name and one of its labels
            // holds this sentence. Another dialog, or the same one naming another assembler,
            // leaves it false.
            seen.shown = seen.shown && std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
                             return label->text() == "NASM found no errors with your code.";
                         });
            return QDialog::Accepted;
        });
    }

    // The size as the dialog prints it, with a leading blank: a file of 20 bytes gives " 20
    // (bytes)". Call it after the command, since it reads the file as it is now.
    static QString sizeOf(const QString& file) {
        return QString(" %1 (bytes)").arg(QFileInfo(file).size());
    }

private slots:
    void init() {
        // Has to come before the assembler kind is written at the end, which it would wipe out
        // again.
        TestSupport::clearProfile();
        resetAssembler();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(folder()));
        // "Assembler" stays empty: nasm is found along PATH.
        ProfileKeys::akind.write(ProfileKeys::kAssemblerNasm);
    }

    void nasmArgumentsFollowTheSettings_data() {
        QTest::addColumn<MakeSettings>("settings");
        QTest::addColumn<AssemblyPurpose>("purpose");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("expected");

        const QString source = "/p q/(x)/hello.asm";
        // The source's own folder is an include path, so that files beside the source are found.
        // It keeps its trailing separator, and blanks and brackets need no quoting because each
        // argument is an entry of its own.
        const QStringList bin{"-f", "bin", "-i", "/p q/(x)/"};
        const QStringList toCom{"-o", "/p q/(x)/hello.com"};
        const QStringList listing{"-l", "/p q/(x)/hello.lst"};
        // A syntax check has nowhere to put its output but the null device. --keep-all stops NASM
        // from deleting the output file after an error, which would here be the device itself.
        const QStringList toNothing{"-o", QProcess::nullDevice(), "--keep-all"};
        MakeSettings none;
        // The data rows build on these settings, so the kind is set once here and with() copies it
        // along.
        none.assemblerKind = ProfileKeys::kAssemblerNasm;
        auto with = [none](auto change) {
            MakeSettings settings = none;
            change(settings);
            return settings;
        };
        const auto check = AssemblyPurpose::CheckSyntax;
        const auto assemble = AssemblyPurpose::Assemble;
        const auto build = AssemblyPurpose::Build;

        QTest::newRow("check syntax writes to the null device")
            << none << check << "" << bin + toNothing + QStringList{source};
        // The listing setting is on, yet there is no -l: a check must not leave files behind.
        QTest::newRow("check syntax makes no listing")
            << with([](MakeSettings& s) { s.listing = 1; }) << check << ""
            << bin + toNothing + QStringList{source};
        QTest::newRow("assemble") << none << assemble << "" << bin + toCom + QStringList{source};
        // The listing is named after the source and comes after the output; the source is the last
        // argument.
        QTest::newRow("assemble with a listing")
            << with([](MakeSettings& s) { s.listing = 1; }) << assemble << ""
            << bin + toCom + listing + QStringList{source};
        // The user's include path follows the source's folder and gets a separator when it has
        // none: "/k inc" becomes "/k inc/". In the next row "/kinc/" is left as it is.
        QTest::newRow("include path")
            << with([](MakeSettings& s) { s.include = 1, s.ipath = "/k inc"; }) << assemble << ""
            << bin + QStringList{"-i", "/k inc/"} + toCom + QStringList{source};
        QTest::newRow("include path with its separator")
            << with([](MakeSettings& s) { s.include = 1, s.ipath = "/kinc/"; }) << check << ""
            << bin + QStringList{"-i", "/kinc/"} + toNothing + QStringList{source};
        QTest::newRow("include path not ticked")
            << with([](MakeSettings& s) { s.ipath = "/kinc"; }) << assemble << ""
            << bin + toCom + QStringList{source};
        // A tick without a path adds nothing, where KELTO's switches would have an empty /i{}.
        QTest::newRow("include ticked without a path")
            << with([](MakeSettings& s) { s.include = 1; }) << assemble << ""
            << bin + toCom + QStringList{source};
        QTest::newRow("build a .COM target")
            << none << build << "/t/OUT.COM" << bin + QStringList{"-o", "/t/OUT.COM", source};
        // The target's extension selects the obj format. The listing still takes its place and
        // name from the source, not from the target.
        QTest::newRow("build an .OBJ target")
            << with([](MakeSettings& s) { s.listing = 1; }) << build << "/t/OUT.OBJ"
            << QStringList{"-f", "obj", "-i", "/p q/(x)/", "-o", "/t/OUT.OBJ"} + listing +
                   QStringList{source};
        // The extension is compared without regard to case, while the target's name is passed on
        // as it was written.
        QTest::newRow("build a lower-case .obj target")
            << none << build << "/t/out.obj"
            << QStringList{"-f", "obj", "-i", "/p q/(x)/", "-o", "/t/out.obj", source};
        // Sets the switches that exist for KELTO alone. The expected list is that of a plain
        // assemble, so none of them may leak into NASM's arguments.
        QTest::newRow("options of KELTO's alone add nothing") << with([](MakeSettings& s) {
            s.alpha = s.beep = s.boot = s.cbdrv = s.diag = s.jumps = s.optimise = 1;
            s.longNames = 0;
        }) << assemble << "" << bin + toCom + QStringList{source};
    }

    void nasmArgumentsFollowTheSettings() {
        QFETCH(MakeSettings, settings);
        QFETCH(AssemblyPurpose, purpose);
        QFETCH(QString, target);
        QFETCH(QStringList, expected);
        // Must be the same literal as in the data function, since the expected arguments were
        // built from it.
        const QString source = "/p q/(x)/hello.asm";
        QCOMPARE(NasmArguments(settings, purpose, source, target), expected);
        // The composed command has to carry the same arguments as the direct call, along with the
        // kind and the source.
        const AssemblerCommand command =
            AssemblerCommand::compose(settings, purpose, source, target);
        QCOMPARE(command.arguments, expected);
        QCOMPARE(command.kind, ProfileKeys::kAssemblerNasm);
        QCOMPARE(command.source, source);
    }

    void theCommandNamesTheChosenAssembler_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("apath");
        QTest::addColumn<QString>("program");
        QTest::newRow("NASM along PATH") << int{ProfileKeys::kAssemblerNasm} << ""
                                         << "nasm";
        QTest::newRow("NASM named") << int{ProfileKeys::kAssemblerNasm} << "/opt/nasm/bin/nasm"
                                    << "/opt/nasm/bin/nasm";
        // Only NASM has a program name to fall back on; an unset KELTO path stays empty.
        QTest::newRow("KELTO unnamed stays unnamed") << int{ProfileKeys::kAssemblerKelto} << ""
                                                     << "";
        // 7 is not a known kind. It counts as KELTO, so the given path is used and KELTO's
        // arguments follow.
        QTest::newRow("an unknown kind is KELTO") << 7 << "/k/kelto"
                                                  << "/k/kelto";
    }

    void theCommandNamesTheChosenAssembler() {
        QFETCH(int, kind);
        QFETCH(QString, apath);
        QFETCH(QString, program);
        MakeSettings settings;
        settings.assemblerKind = kind;
        settings.apath = apath;
        const AssemblerCommand command = AssemblerCommand::compose(settings, AssemblyPurpose::Build,
                                                                   "/s/main.asm", "/s/MAIN.COM");
        QCOMPARE(command.assembler, program);
        // KELTO gets the source, the target and then its switches. The /l comes from the default
        // settings, whose long names value adds it.
        if (kind != ProfileKeys::kAssemblerNasm)
            QCOMPARE(command.arguments, (QStringList{"/s/main.asm", "/s/MAIN.COM", "/l"}));
    }

    void nasmRowsAreReadFromTheRight_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("number"); // 0: no location
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("error") << QByteArray("hello.asm:12: error: parser: instruction expected")
                               << QByteArray("hello.asm") << 12 << QByteArray("error")
                               << QByteArray("parser: instruction expected");
        // Blanks, brackets and the bracketed warning class need no special care: the class stays
        // part of the text, and the folder part of the file.
        QTest::newRow("blanks and brackets")
            << QByteArray("/a b/(c)/x y.asm:3: warning: byte data exceeds bounds "
                          "[-w+number-overflow]")
            << QByteArray("/a b/(c)/x y.asm") << 3 << QByteArray("warning")
            << QByteArray("byte data exceeds bounds [-w+number-overflow]");
        QTest::newRow("a location and a kind in the file name")
            << QByteArray("/x:12: error: y/z.inc:9: fatal: unable to open include file")
            << QByteArray("/x:12: error: y/z.inc") << 9 << QByteArray("fatal")
            << QByteArray("unable to open include file");
        // The later colons have no line number in front of them, so the search from the right
        // passes them by and stops at :2: error.
        QTest::newRow("colons in the text")
            << QByteArray("a.asm:2: error: symbol `x' : redefined: here") << QByteArray("a.asm")
            << 2 << QByteArray("error") << QByteArray("symbol `x' : redefined: here");
        // The three dots stand where a severity would and are taken as the kind.
        QTest::newRow("a macro's trace")
            << QByteArray("m.asm:3: ... from macro `m' defined here") << QByteArray("m.asm") << 3
            << QByteArray("...") << QByteArray("from macro `m' defined here");
        // The message is about the run and not a line, so it has no location. Its kind is still
        // read, and the leading program name is dropped.
        QTest::newRow("no line")
            << QByteArray("nasm: fatal: unable to open input file `nope.asm' No such file")
            << QByteArray() << 0 << QByteArray("fatal")
            << QByteArray("unable to open input file `nope.asm' No such file");
        // A row of no known shape is kept whole as text, with neither kind nor location. The
        // number in it must not be taken for a line.
        QTest::newRow("another shape") << QByteArray("something odd: 12 here") << QByteArray() << 0
                                       << QByteArray() << QByteArray("something odd: 12 here");
    }

    void nasmRowsAreReadFromTheRight() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, file);
        QFETCH(int, number);
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, text);
        const NasmMessages::Row row = NasmMessages::parse(line);
        QCOMPARE(row.location.has_value(), number > 0);
        // File and line are compared only when a location was found, as an empty optional must not
        // be dereferenced.
        if (row.location) {
            QCOMPARE(row.location->file, file);
            QCOMPARE(row.location->line, number);
        }
        QCOMPARE(row.kind, kind);
        QCOMPARE(row.text, text);
    }

    // Whether each of the options that NASM has no use for is available, and whether each
    // that it has is.
    static QList<bool> keltoOptionsAvailable(QDialog& dialog) {
        // One entry per control, in the order of the list below. theKindIsChosenInMakeSettings
        // compares the result with lists of nine, so a control added here changes that number too.
        QList<bool> available;
        for (const char* name :
             {CMakeSettingsDialog::Control::Beep, CMakeSettingsDialog::Control::NoDiagnostics,
              CMakeSettingsDialog::Control::Optimise, CMakeSettingsDialog::Control::LongNames,
              CMakeSettingsDialog::Control::ShortNames, CMakeSettingsDialog::Control::NeitherNames,
              CMakeSettingsDialog::Control::Boot, CMakeSettingsDialog::Control::BootDrive,
              CMakeSettingsDialog::Control::DosBox})
            available << dialog.findChild<QWidget*>(name)->isEnabled();
        return available;
    }
    static bool sharedOptionsAvailable(QDialog& dialog) {
        for (const char* name :
             {CMakeSettingsDialog::Control::Assembler, CMakeSettingsDialog::Control::IncludeFolder,
              CMakeSettingsDialog::Control::Listing, CMakeSettingsDialog::Control::Include,
              CMakeSettingsDialog::Control::IncludePath, CMakeSettingsDialog::Control::Runner})
            if (!dialog.findChild<QWidget*>(name)->isEnabled())
                return false;
        return true;
    }

    void theKindIsChosenInMakeSettings() {
        // Overrides the NASM that init has stored, so that the dialog opens on KELTO and the
        // change is made by the test.
        ProfileKeys::akind.write(ProfileKeys::kAssemblerKelto);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QList<bool> all(9, true);
        const QList<bool> none(9, false);
        dialogs.handleDialog([&](QDialog& dialog) {
            // The checks stand in an inner function without a result, since they leave their
            // function with a bare return and the handler has to return an int.
            [&] {
                auto* kind = dialog.findChild<QComboBox*>(CMakeSettingsDialog::Control::Kind);
                QCOMPARE(kind->currentText(), QString("KELTO"));
                QCOMPARE(keltoOptionsAvailable(dialog), all);
                // The choice takes effect at once: the KELTO options are greyed while the dialog
                // is still open, before anything is stored.
                kind->setCurrentIndex(kind->findText("NASM"));
                QCOMPARE(keltoOptionsAvailable(dialog), none);
                QVERIFY(sharedOptionsAvailable(dialog));
            }();
            return QDialog::Accepted;
        });
        app().documents().OnFileNew();
        QVERIFY(run(Cmd::MakeSettings));
        QCOMPARE(ProfileKeys::akind.read(), ProfileKeys::kAssemblerNasm);

        // Shown as stored, and given back to KELTO with its options.
        dialogs.handleDialog([&](QDialog& dialog) {
            [&] {
                auto* kind = dialog.findChild<QComboBox*>(CMakeSettingsDialog::Control::Kind);
                QCOMPARE(kind->currentText(), QString("NASM"));
                QCOMPARE(keltoOptionsAvailable(dialog), none);
                kind->setCurrentIndex(kind->findText("KELTO"));
                QCOMPARE(keltoOptionsAvailable(dialog), all);
                QVERIFY(sharedOptionsAvailable(dialog));
            }();
            return QDialog::Accepted;
        });
        QVERIFY(run(Cmd::MakeSettings));
        QCOMPARE(ProfileKeys::akind.read(), ProfileKeys::kAssemblerKelto);
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void choosingNasmGivesBackTheAssemblerTheDosBoxBoxReplaced() {
        ProfileKeys::akind.write(ProfileKeys::kAssemblerKelto);
        ProfileKeys::apath.write("/usr/local/bin/nasm");
        // Puts the build folder ahead of the folders already in PATH, so a program found there
        // wins over an installed one of the same name.
        qputenv("PATH", QByteArray(VKELTO_BUILD_DIR) + ":" + qgetenv("PATH"));
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        dialogs.choosePaths({m_dir->path()});
        dialogs.handleDialog([](QDialog& dialog) {
            [&] {
                auto* dosBox = dialog.findChild<QCheckBox*>(CMakeSettingsDialog::Control::DosBox);
                // click() rather than setChecked(), so that the dialog reacts as it does to a
                // user. The queued folder answers a chooser that opens on the way.
                dosBox->click();
                QVERIFY(dosBox->isChecked());
                auto* kind = dialog.findChild<QComboBox*>(CMakeSettingsDialog::Control::Kind);
                kind->setCurrentIndex(kind->findText("NASM"));
                // Choosing NASM has to undo the tick by itself. The folder edit that belongs to
                // the box is disabled with it.
                QVERIFY(!dosBox->isChecked());
                QVERIFY(!dialog.findChild<QLineEdit*>(CMakeSettingsDialog::Control::KeltoFolder)
                             ->isEnabled());
            }();
            return QDialog::Accepted;
        });
        app().documents().OnFileNew();
        QVERIFY(run(Cmd::MakeSettings));
        // The path from before the tick comes back: what is stored on confirming is the nasm named
        // at the start.
        QCOMPARE(ProfileKeys::apath.read(), QString("/usr/local/bin/nasm"));
        QCOMPARE(ProfileKeys::akind.read(), ProfileKeys::kAssemblerNasm);
    }

    void checkSyntaxListsNasmsMessagesAndWritesNothing() {
        REQUIRE_NASM();
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(openSource("hello world.asm", kErrorSource));
        // Taken after the source was written and opened, so any difference later comes from the
        // command.
        const QStringList before = folderEntries();
        const QString source = path("hello world.asm");
        QStringList rows;
        QStringList figures;
        QStringList labels;
        dialogs.handleDialog([&](QDialog& dialog) {
            for (int row = 0; row < list(dialog).count(); ++row)
                rows << list(dialog).item(row)->text();
            // Collected while the dialog is open and compared after the command has returned,
            // because the dialog is gone by then.
            figures << box(dialog, CBuildWindow::Control::ReturnCode)
                    << box(dialog, CBuildWindow::Control::TotalErrors)
                    << box(dialog, CBuildWindow::Control::TotalDiagnostics)
                    << box(dialog, CBuildWindow::Control::SymbolSpaceFree);
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                labels << label->text();
            return QDialog::Rejected;
        });
        QVERIFY(run(Cmd::CheckSyntax));
        QCOMPARE(rows, (QStringList{source + ":4: error: symbol `nowhere' not defined",
                                    source + ":5: warning: byte data exceeds bounds "
                                             "[-w+number-overflow]",
                                    source + ":6: error: operation size not specified"}));
        // The return code is NASM's exit status; NASM reports no symbol space.
        QCOMPARE(figures, (QStringList{"01h", "2", "1", "(none)"}));
        QVERIFY(labels.contains("Total Warnings:"));
        QCOMPARE(folderEntries(), before);
        // NASM removes its output after an error; the null device is not to be removed.
        const QFileInfo nullDevice(QProcess::nullDevice());
        QVERIFY(nullDevice.exists());
        // A regular file under this name would mean that the device had been deleted and replaced
        // by ordinary output.
        QVERIFY(!nullDevice.isFile());
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void everyRowsGoToLandsOnItsLine_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QString>("line");
        QTest::newRow("error, button") << 0 << false << "    mov bx, nowhere";
        QTest::newRow("warning, double click") << 1 << true << "    mov al, 300";
        QTest::newRow("last error, double click") << 2 << true << "    inc [bx]";
    }

    void everyRowsGoToLandsOnItsLine() {
        REQUIRE_NASM();
        QFETCH(int, row);
        QFETCH(bool, doubleClick);
        QFETCH(QString, line);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(openSource("hello world.asm", kErrorSource));
        // Go To from another window brings the source's to the front.
        app().documents().OnFileNew();
        QVERIFY(openSource("other.asm", "nop\n"));
        // Opening a file that is already open makes its document the active one again, so the
        // command works on the source with the errors and not on other.asm.
        app().documents().OpenDocumentFile(path("hello world.asm"));
        dialogs.handleDialog([row, doubleClick](QDialog& dialog) {
            if (doubleClick) {
                // The signal is sent directly, without a mouse event, so the test does not depend
                // on where the row is painted.
                emit list(dialog).itemDoubleClicked(list(dialog).item(row));
            } else {
                list(dialog).setCurrentRow(row);
                button(dialog, CBuildWindow::Control::GoTo).click();
            }
            // Go To settles the dialog's outcome itself, so the handler passes that on instead of
            // choosing one.
            return dialog.result();
        });
        QVERIFY(run(Cmd::Assemble));
        QCOMPARE(activeName(), QString("hello world.asm"));
        // The selection is the whole source line with its indentation but without the line end.
        QCOMPARE(selectedText(), line);
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void anErrorInAnIncludedFileGoesToThatFile() {
        REQUIRE_NASM();
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // Written to disk but not opened: Go To has to open the included file itself.
        QVERIFY(writeFile(path("defs.inc"), kBrokenInclude));
        QVERIFY(openSource("main.asm", kIncludingSource));
        QStringList rows;
        dialogs.handleDialog([&rows](QDialog& dialog) {
            rows << list(dialog).item(0)->text();
            emit list(dialog).itemDoubleClicked(list(dialog).item(0));
            return dialog.result();
        });
        QVERIFY(run(Cmd::CheckSyntax));
        QCOMPARE(rows,
                 QStringList{path("defs.inc") + ":2: error: symbol `undefined_here' not defined"});
        QCOMPARE(activeName(), QString("defs.inc"));
        QCOMPARE(selectedText(), QString("    mov cx, undefined_here"));
        CKeltoView& include = *app().documents().activeView();
        QCOMPARE(markerLines(include), QList<int>{1});
        QCOMPARE(annotation(include, 1), rows.first());
    }

    void marksCarryNasmsWordsAndF4VisitsThem() {
        REQUIRE_NASM();
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        CKeltoDoc* document = openSource("hello world.asm", kErrorSource);
        QVERIFY(document);
        // Called on the spot, so the rows can be a constant although a handler fills the list
        // while the command runs.
        const QStringList rows = [&] {
            QStringList shown;
            dialogs.handleDialog([&shown](QDialog& dialog) {
                for (int row = 0; row < list(dialog).count(); ++row)
                    shown << list(dialog).item(row)->text();
                return QDialog::Rejected;
            });
            run(Cmd::Assemble);
            return shown;
        }();
        QCOMPARE(rows.size(), 3);
        CKeltoView& view = *document->view();
        QCOMPARE(markerLines(view), (QList<int>{3, 4, 5}));
        // NASM's own words alone: KELTO's catalogue has nothing to say about them.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(annotation(view, 3 + i), rows[i]);

        started.frame().show();
        started.frame().activateWindow();
        // Waits until the frame is really active, as a shortcut key such as F4 is handled only in
        // an active window.
        QVERIFY(QTest::qWaitForWindowActive(&started.frame()));
        // The caret goes to the start of the text, above the first mark, so the order of the
        // visits does not depend on where it was left.
        view.SetSel(0, 0);
        QList<int> visited;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(app().documents().activeView(), Qt::Key_F4);
            visited << app().documents().activeView()->LineFromChar(-1);
        }
        QCOMPARE(visited, (QList<int>{3, 4, 5, 3}));
    }

    void errorInfoShowsNasmsOwnWords() {
        REQUIRE_NASM();
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(openSource("hello world.asm", kErrorSource));
        bool available = false;
        dialogs.handleDialog([&available](QDialog& dialog) {
            list(dialog).setCurrentRow(0);
            // Read after the row is selected and before the click; the test then checks the
            // button's state on its own, apart from what the click did.
            available = button(dialog, CBuildWindow::Control::ErrorInfo).isEnabled();
            button(dialog, CBuildWindow::Control::ErrorInfo).click();
            return QDialog::Rejected;
        });
        QVERIFY(run(Cmd::CheckSyntax));
        QVERIFY(available);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.lastMessage().icon, UserDialogs::Icon::Information);
        // The message repeats the complete row, file and line included, below a heading that names
        // the assembler.
        QCOMPARE(dialogs.lastMessage().text, "NASM reported:\n\n" + path("hello world.asm") +
                                                 ":4: error: symbol `nowhere' not defined");
    }

    void aWarningAloneIsACleanRunWhoseWarningStays() {
        REQUIRE_NASM();
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        CKeltoDoc* document = openSource("warn.asm", kWarningSource);
        QVERIFY(document);
        NoErrors seen;
        expectNoErrors(dialogs, seen);
        QVERIFY(run(Cmd::Assemble));
        QVERIFY(seen.shown);
        // The warning did not keep NASM from writing warn.com, and its size is shown as after a
        // run without any message.
        QCOMPARE(seen.size, sizeOf(path("warn.com")));
        QCOMPARE(state().workspace.built, 1);
        QCOMPARE(markerLines(*document->view()), QList<int>{2});
        QVERIFY(enabled(Cmd::BuildWindow));
        QStringList figures;
        // A second handler, for the Build Window, which did not open by itself after the clean run
        // and is now asked for by its command.
        dialogs.handleDialog([&figures](QDialog& dialog) {
            figures << QString::number(list(dialog).count())
                    << box(dialog, CBuildWindow::Control::ReturnCode)
                    << box(dialog, CBuildWindow::Control::TotalErrors)
                    << box(dialog, CBuildWindow::Control::TotalDiagnostics);
            return QDialog::Rejected;
        });
        QVERIFY(run(Cmd::BuildWindow));
        // One row, exit status 00h, no errors and one warning: a warning does not raise the
        // status.
        QCOMPARE(figures, (QStringList{"1", "00h", "0", "1"}));
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void assembleMakesTheComAndTheListingBesideTheSource() {
        REQUIRE_NASM();
        // Stored before the command runs, so that the assemble also asks NASM for a listing.
        ProfileKeys::listing.write(1);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(writeFile(path("defs.inc"), kCleanInclude));
        QVERIFY(openSource("hello.asm", kCleanSource));
        NoErrors seen;
        expectNoErrors(dialogs, seen);
        QVERIFY(run(Cmd::Assemble));
        QVERIFY(seen.shown);
        const QByteArray program = readFile(path("hello.com"));
        // The source ends with the text of its message, so these are the last bytes of a complete
        // .COM.
        QVERIFY(program.endsWith("Hello$"));
        QCOMPARE(seen.size, sizeOf(path("hello.com")));
        QVERIFY(readFile(path("hello.lst")).contains("mov dx, message"));
        // The listing is opened after the run and becomes the active document in place of the
        // source.
        QCOMPARE(activeName(), QString("hello.lst"));
        // The path of the new .COM goes into the first file slot, the one Execute takes its
        // program from.
        QCOMPARE(QString::fromLocal8Bit(WorkspaceRecord::text(state().workspace.files[0])),
                 path("hello.com"));
        QCOMPARE(state().buildOutput.length(), 0);
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void aCleanBuildReportsNoErrorsWithTheSize_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<char>("firstByte");
        QTest::addColumn<bool>("sized");
        // The .COM starts with its first instruction; the object file with OMF's header record.
        QTest::newRow(".COM") << "PROG.COM" << QByteArray(kCleanSource) << char(0xBA) << true;
        // For the object file the dialog shows a fixed text where the size would be; the last
        // column says which of the two to expect.
        QTest::newRow(".OBJ") << "PROG.OBJ" << QByteArray(kObjectSource) << char(0x80) << false;
    }

    void aCleanBuildReportsNoErrorsWithTheSize() {
        REQUIRE_NASM();
        QFETCH(QString, target);
        QFETCH(QByteArray, source);
        QFETCH(char, firstByte);
        QFETCH(bool, sized);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // Written for both rows, though the object source does not include it.
        QVERIFY(writeFile(path("defs.inc"), kCleanInclude));
        QVERIFY(openSource("main.asm", source));
        // Build takes its source and target from the workspace, so the record is marked open and
        // both paths are filled in, as bytes in the local encoding.
        state().workspace.marker = WorkspaceRecord::kOpenMarker;
        WorkspaceRecord::setText(state().workspace.source, path("main.asm").toLocal8Bit());
        WorkspaceRecord::setText(state().workspace.target, path(target).toLocal8Bit());
        NoErrors seen;
        expectNoErrors(dialogs, seen);
        QVERIFY(run(Cmd::Build));
        QVERIFY(seen.shown);
        // left(1) of a missing or empty file is an empty array, so the comparison fails then as
        // well as on a wrong format.
        QCOMPARE(readFile(path(target)).left(1), QByteArray(1, firstByte));
        QCOMPARE(seen.size, sized ? sizeOf(path(target)) : QString("Error getting file status"));
        QCOMPARE(state().workspace.built, 1);
        QVERIFY(dialogs.unexpected.isEmpty());
    }
};

// The class is declared in a .cpp file, so the code moc generates for it is included below, after
// the declaration it depends on.
VKELTO_TEST_MAIN(TestNasm)
#include "tst_nasm.moc"
