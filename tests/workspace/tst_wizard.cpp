/*
 * Runs the New Workspace command from start to finish with scripted dialogs and checks the files,
 * the workspace record, the profile and the open windows it leaves; the source text, the derived
 * names and the options dialog are also tested on their own. Before each test init() makes one
 * temporary folder for the project and another that becomes the current folder, so a file written
 * to a relative path can be noticed. The helpers queue dialog handlers and answers in the order
 * the command will ask for them, and the command is run last. Most checks of refused or cancelled
 * projects compare what is left on disk with what was there before.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "WorkspaceTestSupport.h"
#include "app/AppState.h"
#include "commands/CommandIds.h"
#include "editor/CKeltoView.h"
#include "platform/ProfileKeys.h"
#include "workspace/CreateNewDialog.h"
#include "workspace/NewProjectDialog.h"
#include "workspace/ProjectSource.h"
#include "workspace/ProjectWizard.h"
#include "workspace/WorkspaceFile.h"

using namespace WorkspaceTest;

// QTest::addColumn and QFETCH carry values as QVariant, so a type of the program's own has to be
// declared to the meta-type system before a data table can use it.
Q_DECLARE_METATYPE(ProjectOptions)
Q_DECLARE_METATYPE(UserDialogs::Answer)

namespace {

const QString kHeader1 = "; This source file was created using KELTO's Wizard software";
const QString kHeader2 = "; Vandrell Software";
// The space after the semicolon belongs to the expected text, as lines are compared character by
// character.
const QString kHeader3 = "; ";

// Splits at CR LF and drops the one empty piece that the final line end leaves: "a\r\nb\r\n"
// splits into a, b and an empty string, and gives two lines. A blank line before the end is kept,
// and a lone LF stays inside its line, where a comparison will show it.
QStringList linesOf(const QByteArray& text) {
    QStringList lines = QString::fromLocal8Bit(text).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// New Workspace: the main source made from the kind and the options, the names the wizard
// derives, and the whole project it leaves on disk, in the record and in windows.
class TestWizard : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Current folder while a test runs, apart from the project folder. Several tests check that it
    // is still empty, which would fail if the wizard wrote to a bare file name.
    std::unique_ptr<QTemporaryDir> m_elsewhere;
    // The current folder from before init() changed it, put back by cleanup().
    QString m_startFolder;
    // Where the wizard finds "includes": the templates placed beside the built program.
    QString m_installFolder;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    // Ends in a slash, so that tests can append a file or folder name to it directly.
    QString location() const { return m_dir->path() + "/"; }
    static QString templates() { return QDir(VKELTO_BUILD_DIR).filePath("includes"); }

    // Answers the "New .COM project" dialog with the given choices and presses Create.
    static void fillOptions(ScriptedDialogs& dialogs, const ProjectOptions& options,
                            const QString& stackText = {}) {
        // The handler captures copies, because it runs later, when the command shows the dialog
        // and this function has long returned.
        dialogs.handleDialog([=](QDialog& dialog) {
            dialog.findChild<QCheckBox*>(NewProjectDialog::Control::Start)
                ->setChecked(options.startDirective);
            dialog.findChild<QCheckBox*>(NewProjectDialog::Control::Stack)
                ->setChecked(options.stack);
            // A null stackText means that the number from the options is used, while any other
            // text, even an empty one, is entered as it stands. QLineEdit::setText works on a
            // read-only field too, so the size is set even with the stack box clear.
            dialog.findChild<QLineEdit*>(NewProjectDialog::Control::StackSize)
                ->setText(stackText.isNull() ? QString::number(options.stackSize) : stackText);
            dialog.findChild<QCheckBox*>(NewProjectDialog::Control::Cpu)
                ->setChecked(options.lowestCpu);
            dialog.findChild<QComboBox*>(NewProjectDialog::Control::CpuList)
                ->setCurrentText(options.cpu);
            dialog.findChild<QCheckBox*>(NewProjectDialog::Control::StandardIncludes)
                ->setChecked(options.standardInclude);
            dialog.findChild<QCheckBox*>(NewProjectDialog::Control::ExtendedIncludes)
                ->setChecked(options.extendedInclude);
            dialog.findChild<QCheckBox*>(NewProjectDialog::Control::Readme)
                ->setChecked(options.readme);
            // The click is handled before the next statement, so the result returned here is
            // already the one that Create has set.
            dialog.findChild<QPushButton*>(NewProjectDialog::Control::Create)->click();
            return dialog.result();
        });
    }

    // The options are taken by value, so the caller's copy keeps its own assembler and kind.
    static ProjectOptions withNasm(ProjectOptions options, bool exe = false) {
        options.assembler = ProjectOptions::Assembler::Nasm;
        if (exe)
            options.kind = ProjectOptions::Kind::Exe;
        return options;
    }

    // Ticks the three boxes that bring template files into a project; the other options keep their
    // defaults.
    static ProjectOptions allIncludes() {
        ProjectOptions options;
        options.standardInclude = true;
        options.extendedInclude = true;
        options.readme = true;
        return options;
    }

    // Runs the whole wizard for the given names and options. The test's choice of m_installFolder
    // has to be made before this call, as it is written to the profile here.
    void newProject(ScriptedDialogs& dialogs, int kind, const QString& name,
                    const ProjectOptions& options, const QString& target = {}) {
        // Set once the program runs: start-up checks the install folder against itself.
        ProfileKeys::fullpath.write(QDir::toNativeSeparators(m_installFolder));
        // Two handlers are queued in the order in which the dialogs appear, first Create New and
        // then the project options.
        fillCreateNew(dialogs, kind, name, location(), target);
        fillOptions(dialogs, options);
        QVERIFY(run(Cmd::NewWorkspace));
    }

private slots:
    void init() {
        TestSupport::clearProfile();
        // Set again for each test, because some tests point it at a folder without templates.
        m_installFolder = VKELTO_BUILD_DIR;
        m_dir = std::make_unique<QTemporaryDir>();
        m_elsewhere = std::make_unique<QTemporaryDir>();
        // Has to be read before the current folder changes, or cleanup() would return to the
        // temporary folder.
        m_startFolder = QDir::currentPath();
        QDir::setCurrent(m_elsewhere->path());
    }

    // Qt Test calls this after each test row, even a failed one. The temporary folder is then no
    // longer the current one when the next init() replaces it.
    void cleanup() { QDir::setCurrent(m_startFolder); }

    void mainSourceLineByLine_data() {
        QTest::addColumn<ProjectOptions>("options");
        QTest::addColumn<QStringList>("lines");
        // The end that the expected sources share. It begins with a blank line, which follows the
        // blank line after org when there is no .start between them.
        const QStringList tail = {"", "; Place your code here", "", "                .exit",
                                  ".end"};
        // Without options, the two blank lines between .model and .code are those that otherwise
        // enclose the include lines. The stack and CPU lines leave no gap when they are missing.
        ProjectOptions off;
        QTest::newRow("com, all options off")
            << off
            << (QStringList{kHeader1, kHeader2, kHeader3,
                            ".model tiny               ; create a .com file", "", "", ".code",
                            "            org  100h", ""} +
                tail);
        ProjectOptions all = allIncludes();
        all.startDirective = true;
        all.stack = true;
        // The smallest stack size the options dialog accepts; the exe row below takes the largest.
        all.stackSize = 64;
        // The CPU text is not set here, so the .x86 expected below is the default of
        // ProjectOptions.
        all.lowestCpu = true;
        QTest::newRow("com, everything ticked")
            << all
            << (QStringList{kHeader1, kHeader2, kHeader3,
                            ".model tiny               ; create a .com file", ".stack 64", ".x86",
                            "", "include keltoc.inc        ; include standard includes",
                            "include keltoe.inc        ; include extended includes", "", ".code",
                            "            org  100h", "", "            .start"} +
                tail);
        // Copied from the row above, so startDirective is still true although no .start is
        // expected. The kind also changes the model line and turns org 100h into 00h.
        ProjectOptions exe = all;
        exe.kind = ProjectOptions::Kind::Exe;
        exe.stackSize = 65534;
        exe.cpu = ".386P";
        // With one of the two include files off, its line disappears and the blank lines around
        // the block stay.
        exe.standardInclude = false;
        QTest::newRow("exe never has .start")
            << exe
            << (QStringList{kHeader1, kHeader2, kHeader3,
                            ".model small              ; create an .obj file", ".stack 65534",
                            ".386P", "", "include keltoe.inc        ; include extended includes",
                            "", ".code", "            org   00h", ""} +
                tail);
        ProjectOptions typedCpu;
        typedCpu.lowestCpu = true;
        typedCpu.cpu = "my cpu";
        typedCpu.stackSize = 300; // not written while the stack box is clear
        // The CPU text goes into the source as it is, without a check that it is a known
        // directive.
        QTest::newRow("typed cpu text")
            << typedCpu
            << (QStringList{kHeader1, kHeader2, kHeader3,
                            ".model tiny               ; create a .com file", "my cpu", "", "",
                            ".code", "            org  100h", ""} +
                tail);
    }

    void mainSourceLineByLine() {
        QFETCH(ProjectOptions, options);
        QFETCH(QStringList, lines);
        // Calls the generator directly, so no program, dialog or file is involved.
        const QByteArray text = ProjectSource::mainSource(options);
        QCOMPARE(linesOf(text), lines);
        QVERIFY(text.endsWith(".end\r\n"));
        // The two counts work together: if there are as many LF characters as CR LF pairs, no line
        // ends in a bare LF.
        QCOMPARE(text.count("\r\n"), qsizetype(lines.size()));
        QCOMPARE(text.count('\n'), qsizetype(lines.size()));
    }

    void completedNames_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("wantSource");
        QTest::addColumn<QString>("wantTarget");
        QTest::addColumn<QString>("wantWorkspace");
        // A source name without a dot gets .asm, and an empty target is made from the source name.
        QTest::newRow("hello") << 0 << "hello"
                               << ""
                               << "hello.asm"
                               << "hello.COM"
                               << "hello.klw";
        // A typed target replaces the derived one, while the workspace still takes its name from
        // the source.
        QTest::newRow("exe named out") << 1 << "main"
                                       << "out"
                                       << "main.asm"
                                       << "out.OBJ"
                                       << "main.klw";
        // The target drops everything from the last dot, but the workspace name drops the last
        // four characters whatever they are. From "boot.s", six characters long, "bo" is left.
        QTest::newRow("own extension") << 0 << "boot.s"
                                       << ""
                                       << "boot.s"
                                       << "boot.COM"
                                       << "bo.klw";
        // Both rules agree here: "a.b.asm" without its last four characters, or without the part
        // from its last dot, is "a.b".
        QTest::newRow("last dot only") << 0 << "a.b.asm"
                                       << ""
                                       << "a.b.asm"
                                       << "a.b.COM"
                                       << "a.b.klw";
        // Three characters are too few to take four away, so .klw is added to the whole name.
        QTest::newRow("too short to cut") << 0 << "x.y"
                                          << ""
                                          << "x.y"
                                          << "x.COM"
                                          << "x.y.klw";
    }

    void completedNames() {
        QFETCH(int, kind);
        QFETCH(QString, source);
        QFETCH(QString, target);
        const ProjectWizard::ProjectNames names =
            ProjectWizard::completeNames(kind, "/proj", source, target);
        // The location is given without a separator at its end and has to come back with one,
        // since file names are appended to it.
        QCOMPARE(names.location, QString("/proj") + QDir::separator());
        QTEST(names.source, "wantSource");
        QTEST(names.target, "wantTarget");
        QTEST(names.workspaceName(), "wantWorkspace");
    }

    void comProjectHello() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // Leaves an untitled, unchanged window open, which the wizard has to close without a
        // question.
        QVERIFY(run(Cmd::FileNew));
        newProject(dialogs, 0, "hello", {});
        QCOMPARE(dialogs.dialogsShown, QStringList({CreateNewDialog::Control::Dialog,
                                                    NewProjectDialog::Control::Dialog}));
        const WorkspaceRecord& record = state().workspace;
        QCOMPARE(record.marker, WorkspaceRecord::kOpenMarker);
        QCOMPARE(WorkspaceRecord::text(record.source), path("hello.asm").toLocal8Bit());
        QCOMPARE(WorkspaceRecord::text(record.target), path("hello.COM").toLocal8Bit());
        QCOMPARE(WorkspaceRecord::text(record.name), QByteArray("hello.klw"));
        // A new project counts as not built yet.
        QCOMPARE(record.built, std::uint8_t(0));
        QCOMPARE(entries(), QStringList{path("hello.asm")});
        QCOMPARE(ProfileKeys::lastws.read(), path("hello.klw"));
        // The file on disk and the record in memory have to be the same bytes, which is why the
        // workspace does not count as modified below.
        QCOMPARE(readAll(path("hello.klw")), record.bytes());
        QCOMPARE(readAll(path("hello.asm")), ProjectSource::mainSource({}));
        // The untitled window from File New is gone and the main source is the one document open.
        QCOMPARE(openPaths(), QStringList{path("hello.asm")});
        QCOMPARE(activePath(), path("hello.asm"));
        QVERIFY(!state().workspaceModified);
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void exeProjectNamedOut() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        ProjectOptions options;
        // Ticked on purpose: an exe project has to leave .start out even when it is asked for.
        options.startDirective = true;
        newProject(dialogs, 1, "prog", options, "out");
        QCOMPARE(WorkspaceRecord::text(state().workspace.target), path("out.OBJ").toLocal8Bit());
        const QStringList lines = linesOf(readAll(path("prog.asm")));
        QVERIFY(lines.contains(".model small              ; create an .obj file"));
        QVERIFY(lines.contains("            org   00h"));
        QVERIFY(!lines.contains("            .start"));
    }

    void templatesAreCopiedOpenedAndListed() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // The include folder has to exist beforehand, as the wizard does not make a missing one; a
        // later test covers that case.
        QDir(m_dir->path()).mkdir("inc");
        const QString includes = location() + "inc/";
        ProfileKeys::incpath.write(includes);
        // An older file of the same name stands in the way and has to be replaced by the template.
        writeAll(includes + "keltoc.inc", "old contents\r\n");
        QVERIFY(run(Cmd::FileNew));
        newProject(dialogs, 0, "hello", allIncludes());
        // The order of the entries, with the extended include file ahead of the standard one. The
        // include lines in the source come the other way round.
        const QStringList copies = {includes + "keltoe.inc", includes + "keltoc.inc",
                                    includes + "readme.txt"};
        QCOMPARE(entries(), QStringList{path("hello.asm")} + copies);
        for (const QString& copy : copies) {
            const QByteArray original =
                readAll(QDir(templates()).filePath(QFileInfo(copy).fileName()));
            QVERIFY(!original.isEmpty());
            QCOMPARE(readAll(copy), original);
            QVERIFY(openPaths().contains(copy));
        }
        // The copies are opened as well, but the main source has to end up in front.
        QCOMPARE(activePath(), path("hello.asm"));
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void templatesAreCrLfText() {
        for (const char* name : {"keltoc.inc", "keltoe.inc", "readme.txt", "readme-nasm.txt"}) {
            const QByteArray text = readAll(QDir(templates()).filePath(name));
            QVERIFY2(!text.isEmpty(), name);
            // Equal counts mean that no template line ends in a bare LF.
            QCOMPARE(text.count('\n'), text.count("\r\n"));
            QVERIFY(text.endsWith("\r\n"));
        }
    }

    // A copy that cannot be made is reported with the file and why, and left out.
    void aTemplateThatCannotBeCopiedIsReportedAndLeftOut_data() {
        QTest::addColumn<bool>("templatesMissing");
        QTest::addColumn<QString>("includeFolder"); // under the project folder
        // The empty include folder name stands for the project folder itself, which exists, so the
        // template is the one thing missing in this row.
        QTest::newRow("missing template") << true << "";
        QTest::newRow("include folder missing") << false << "absent/";
    }

    void aTemplateThatCannotBeCopiedIsReportedAndLeftOut() {
        QFETCH(bool, templatesMissing);
        QFETCH(QString, includeFolder);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // The second temporary folder holds no "includes", so no template can be found there.
        if (templatesMissing)
            m_installFolder = m_elsewhere->path();
        ProfileKeys::incpath.write(location() + includeFolder);
        QVERIFY(run(Cmd::FileNew));
        ProjectOptions options;
        options.readme = true;
        newProject(dialogs, 0, "hello", options);
        QCOMPARE(entries(), QStringList{path("hello.asm")});
        QCOMPARE(openPaths(), QStringList{path("hello.asm")});
        QCOMPARE(dialogs.messages.size(), 1);
        const QString report = dialogs.lastMessage().text;
        // The report names the file that was to be made in the include folder, not the template it
        // would have come from.
        QVERIFY2(report.contains(location() + includeFolder + "readme.txt"), qPrintable(report));
        // The reason follows the names on a line of its own.
        QVERIFY2(!report.section('\n', 1).trimmed().isEmpty(), qPrintable(report));
        QCOMPARE(activePath(), path("hello.asm"));
        // The failed copy was left out before the workspace was written, so the record and its
        // file agree and nothing is left to save.
        QVERIFY(!state().workspaceModified);
    }

    void aMainSourceThatCannotBeMadeStartsNoWorkspace() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        ProfileKeys::fullpath.write(QDir::toNativeSeparators(m_installFolder));
        // The location exists and the missing folder is part of the name. No question about making
        // a folder comes up, and the failure is reported for the main source itself.
        fillCreateNew(dialogs, 0, "absent/hello", location());
        fillOptions(dialogs, {});
        QVERIFY(run(Cmd::NewWorkspace));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.lastMessage().text.contains(location() + "absent/hello.asm"));
        QVERIFY(!state().workspace.isOpen());
        QCOMPARE(ProfileKeys::lastws.read(), QString());
    }

    // The target name, typed or taken from the main source, gets the kind's extension only
    // when it does not end in it already.
    void targetNameGetsItsExtensionOnce_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("wantTarget");
        QTest::newRow("com typed with .com") << 0 << "hello"
                                             << "hello.com"
                                             << "hello.com";
        QTest::newRow("com typed with .COM") << 0 << "hello"
                                             << "HELLO.COM"
                                             << "HELLO.COM";
        // The extension is compared without regard to case, and the user's spelling is kept.
        QTest::newRow("com typed with .Com") << 0 << "hello"
                                             << "hello.Com"
                                             << "hello.Com";
        QTest::newRow("exe typed with .obj") << 1 << "prog"
                                             << "out.obj"
                                             << "out.obj";
        QTest::newRow("exe typed with .OBJ") << 1 << "prog"
                                             << "OUT.OBJ"
                                             << "OUT.OBJ";
        // Taking .asm off leaves "x.com", which already has the right ending, so nothing is added.
        QTest::newRow("com from a source named x.com.asm") << 0 << "x.com.asm"
                                                           << ""
                                                           << "x.com";
        // The other kind's extension does not count as one, so the name gets a second extension
        // after it.
        QTest::newRow("com typed with .obj") << 0 << "hello"
                                             << "hello.obj"
                                             << "hello.obj.COM";
        QTest::newRow("exe typed with .com") << 1 << "prog"
                                             << "prog.com"
                                             << "prog.com.OBJ";
        // The last three letters match, but the dot is part of the extension, so .COM is still
        // added.
        QTest::newRow("com ending in com without a dot") << 0 << "hello"
                                                         << "telecom"
                                                         << "telecom.COM";
    }

    void targetNameGetsItsExtensionOnce() {
        QFETCH(int, kind);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, wantTarget);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        // Goes through the dialogs and the stored record, where completedNames() asks the name
        // function alone.
        newProject(dialogs, kind, source, {}, target);
        QCOMPARE(WorkspaceRecord::text(state().workspace.target), path(wantTarget).toLocal8Bit());
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A folder that is not there yet is asked about before any window closes, and made with
    // its parents when the user agrees.
    void aMissingFolderIsMadeWhenTheUserAgrees() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        // Typed text makes the document modified, so that closing its window raises the question
        // about saving.
        documents().activeView()->ReplaceSel("unsaved work");
        // Two levels are missing, so making the last folder alone would not be enough.
        const QString folder = location() + "new/deeper/";
        ProfileKeys::fullpath.write(QDir::toNativeSeparators(m_installFolder));
        fillCreateNew(dialogs, 0, "hello", folder);
        // Answers are used in the order they were queued. The folder question has to come before
        // the one about saving, because a refusal must still find the windows open.
        dialogs.answer(UserDialogs::Answer::Yes); // make the folder
        dialogs.answer(UserDialogs::Answer::No);  // do not save the untitled document
        fillOptions(dialogs, {});
        QVERIFY(run(Cmd::NewWorkspace));
        QVERIFY(dialogs.allAnswersUsed());
        QVERIFY(dialogs.unexpected.isEmpty());
        QCOMPARE(dialogs.messages.size(), 2);
        // The first of the two messages is about the folder; the other is the question about the
        // untitled document.
        const UserDialogs::Message question = dialogs.messages.first();
        QVERIFY2(question.text.contains(folder), qPrintable(question.text));
        QCOMPARE(question.icon, UserDialogs::Icon::Question);
        QCOMPARE(question.buttons, UserDialogs::Buttons::YesNo);
        QCOMPARE(readAll(folder + "hello.asm"), ProjectSource::mainSource({}));
        QCOMPARE(readAll(folder + "hello.klw"), state().workspace.bytes());
        QCOMPARE(WorkspaceRecord::text(state().workspace.source),
                 (folder + "hello.asm").toLocal8Bit());
        QCOMPARE(openPaths(), QStringList{folder + "hello.asm"});
    }

    // Declined, or impossible to make: the open windows and the workspace stay as they were
    // and nothing is written.
    void aFolderNotMadeChangesNothing_data() {
        QTest::addColumn<QString>("folder"); // under the project folder, beside "plain.txt"
        QTest::addColumn<UserDialogs::Answer>("answer");
        QTest::addColumn<bool>("reported");
        QTest::newRow("declined") << "new/deeper/" << UserDialogs::Answer::No << false;
        // The user agrees, but plain.txt is a file, so no folder can be made below it and a
        // warning has to follow.
        QTest::newRow("a file among its parents")
            << "plain.txt/sub/" << UserDialogs::Answer::Yes << true;
    }

    void aFolderNotMadeChangesNothing() {
        QFETCH(QString, folder);
        QFETCH(UserDialogs::Answer, answer);
        QFETCH(bool, reported);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // Written in both rows, so that the folder listing at the end has the same expected
        // content.
        QVERIFY(writeAll(path("plain.txt"), "text\r\n"));
        QVERIFY(run(Cmd::FileNew));
        documents().activeView()->ReplaceSel("unsaved work");
        fillCreateNew(dialogs, 0, "hello", location() + folder);
        // One answer is enough: the command has to stop before it reaches the question about
        // saving the document.
        dialogs.answer(answer);
        QVERIFY(run(Cmd::NewWorkspace));
        QCOMPARE(dialogs.dialogsShown, QStringList{CreateNewDialog::Control::Dialog});
        QVERIFY(dialogs.unexpected.isEmpty());
        QCOMPARE(dialogs.messages.first().icon, UserDialogs::Icon::Question);
        // Either the question alone, or the question and then the warning that the folder could
        // not be made.
        QCOMPARE(dialogs.messages.size(), reported ? 2 : 1);
        if (reported) {
            const UserDialogs::Message report = dialogs.lastMessage();
            QCOMPARE(report.icon, UserDialogs::Icon::Warning);
            QVERIFY2(report.text.contains(location() + folder), qPrintable(report.text));
            // The reason follows the folder on a line of its own.
            QVERIFY2(!report.text.section('\n', 1).trimmed().isEmpty(), qPrintable(report.text));
        }
        QCOMPARE(documents().documents().size(), 1);
        QVERIFY(documents().activeDocument()->IsModified());
        QVERIFY(!state().workspace.isOpen());
        QCOMPARE(ProfileKeys::lastws.read(), QString());
        // Folders are listed too, so a half-made "new" would show up here.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"plain.txt"});
    }

    void aFileInTheFoldersPlaceIsRefused() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(writeAll(path("plain.txt"), "text\r\n"));
        QVERIFY(run(Cmd::FileNew));
        // The location is the path of an existing file. Making a folder is not offered, so a
        // single warning comes and the options dialog is not reached.
        fillCreateNew(dialogs, 0, "hello", path("plain.txt"));
        QVERIFY(run(Cmd::NewWorkspace));
        QCOMPARE(dialogs.dialogsShown, QStringList{CreateNewDialog::Control::Dialog});
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.lastMessage().icon, UserDialogs::Icon::Warning);
        QVERIFY2(dialogs.lastMessage().text.contains(path("plain.txt")),
                 qPrintable(dialogs.lastMessage().text));
        // The refusal comes before any window closes, so the untitled document is still there.
        QCOMPARE(documents().documents().size(), 1);
        QVERIFY(!state().workspace.isOpen());
        QCOMPARE(readAll(path("plain.txt")), QByteArray("text\r\n"));
    }

    // "Create New ..." starts in the folder of the last new project, in this run and the
    // next, not in whatever folder the program was started from.
    void createNewStartsWhereTheLastProjectWasMade() {
        QString shown;
        // Notes the folder shown and then cancels, so the handler can be used for either command
        // that opens the dialog. It writes to a variable of the test, which therefore has to
        // outlive both runs.
        auto readLocation = [&shown](QDialog& dialog) {
            shown = dialog.findChild<QLineEdit*>(CreateNewDialog::Control::Location)->text();
            dialog.findChild<QPushButton*>(CreateNewDialog::Control::Cancel)->click();
            return dialog.result();
        };
        {
            TestSupport::StartedApp started;
            ScriptedDialogs dialogs;
            QVERIFY(run(Cmd::FileNew));
            newProject(dialogs, 0, "hello", {});
            dialogs.handleDialog(readLocation);
            // Adding a file to the open project shows the same Create New dialog, so the folder is
            // checked in the first run as well.
            QVERIFY(run(Cmd::AddNewFile));
            // The location was entered with a slash at its end and is shown without one.
            QCOMPARE(shown, QDir::toNativeSeparators(m_dir->path()));
        }
        // newProject() left its own folder under the install folder key, and start-up checks that
        // key. It is recorded again before the program starts a second time; the first run ended
        // with the block above.
        TestSupport::recordInstallFolder();
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        // Cleared, so that the value read in the first run cannot satisfy the comparison below.
        shown.clear();
        dialogs.handleDialog(readLocation);
        QVERIFY(run(Cmd::NewWorkspace));
        QCOMPARE(shown, QDir::toNativeSeparators(m_dir->path()));
    }

    void createNewStartsInTheHomeFolderOtherwise_data() {
        QTest::addColumn<bool>("remembered");
        QTest::newRow("no project made yet") << false;
        QTest::newRow("last project's folder removed") << true;
    }

    void createNewStartsInTheHomeFolderOtherwise() {
        QFETCH(bool, remembered);
        if (remembered) {
            // Has to be in the profile before the program starts. The folder was never made, which
            // for the wizard is the same as one that has been removed.
            ProfileKeys::lastloc.write(QDir::toNativeSeparators(path("gone")));
            QVERIFY(!QFileInfo::exists(path("gone")));
        }
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        QString shown;
        dialogs.handleDialog([&shown](QDialog& dialog) {
            shown = dialog.findChild<QLineEdit*>(CreateNewDialog::Control::Location)->text();
            dialog.findChild<QPushButton*>(CreateNewDialog::Control::Cancel)->click();
            return dialog.result();
        });
        QVERIFY(run(Cmd::NewWorkspace));
        // The current folder is the second temporary folder, so a dialog that simply used the
        // current folder would fail here.
        QCOMPARE(shown, QDir::toNativeSeparators(QDir::homePath()));
    }

    // With no include folder set, the copies go beside the main source, where its include
    // lines find them, and nowhere else.
    void noIncludeFolderPutsTheCopiesBesideTheMainSource() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // The condition this test rests on: init() cleared the profile, so no include folder is
        // set.
        QVERIFY(ProfileKeys::incpath.read().isEmpty());
        QVERIFY(run(Cmd::FileNew));
        newProject(dialogs, 0, "hello", allIncludes());
        QCOMPARE(entries(), QStringList({path("hello.asm"), path("keltoe.inc"), path("keltoc.inc"),
                                         path("readme.txt")}));
        for (const char* name : {"keltoc.inc", "keltoe.inc", "readme.txt"})
            QCOMPARE(readAll(path(name)), readAll(QDir(templates()).filePath(name)));
        // A copy made to a bare file name would have landed in the current folder.
        QVERIFY(QDir(m_elsewhere->path()).isEmpty());
        QVERIFY(dialogs.messages.isEmpty());
    }

    // The workspace file and the copies never take the place of the main source or of a file
    // that is not a workspace: refused before any file is written.
    void namesThatWouldOverwriteAFileAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("readme");
        // The last four characters of the source name are replaced by .klw, which for "x.klw"
        // gives the source name itself.
        QTest::newRow("main source ending in .klw") << "x.klw" << QString() << false;
        // The derived name is "X.klw", which differs from the source in case alone and counts as
        // the same file.
        QTest::newRow("upper-case .KLW") << "X.KLW" << QString() << false;
        QTest::newRow("existing main source ending in .klw") << "x.klw"
                                                             << "x.klw" << false;
        // The source is new, but the workspace file derived from it would replace a file that is
        // plain text and not a workspace.
        QTest::newRow("workspace name taken by another file") << "notes.asm"
                                                              << "notes.klw" << false;
        // No include folder is set, so the readme copy would go beside the source and land on it.
        QTest::newRow("main source named like the readme") << "readme.txt"
                                                           << "readme.txt" << true;
    }

    void namesThatWouldOverwriteAFileAreRefused() {
        QFETCH(QString, name);
        QFETCH(QString, existing);
        QFETCH(bool, readme);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QByteArray mine = "my own text\r\n";
        if (!existing.isEmpty())
            QVERIFY(writeAll(path(existing), mine));
        QVERIFY(run(Cmd::FileNew));
        ProjectOptions options;
        options.readme = readme;
        newProject(dialogs, 0, name, options);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.lastMessage().icon, UserDialogs::Icon::Warning);
        QVERIFY(!state().workspace.isOpen());
        QCOMPARE(ProfileKeys::lastws.read(), QString());
        const QStringList left = QDir(m_dir->path()).entryList(QDir::Files);
        // What was there before has to be the only file left, so neither a source nor a workspace
        // file was written on the way.
        QCOMPARE(left, existing.isEmpty() ? QStringList() : QStringList{existing});
        if (!existing.isEmpty())
            QCOMPARE(readAll(path(existing)), mine);
        QVERIFY(QDir(m_elsewhere->path()).isEmpty());
    }

    void aMissingTemplateLeavesTheFileInTheWayAlone() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // No template can be found here, while the include folder is the project folder, where the
        // user's own readme.txt lies.
        m_installFolder = m_elsewhere->path();
        ProfileKeys::incpath.write(location());
        writeAll(path("readme.txt"), "my notes\r\n");
        QVERIFY(run(Cmd::FileNew));
        ProjectOptions options;
        options.readme = true;
        newProject(dialogs, 0, "hello", options);
        // The file in the way may go only once its replacement can be read. Removing it first
        // would lose the user's text when the template is missing.
        QCOMPARE(readAll(path("readme.txt")), QByteArray("my notes\r\n"));
    }

    // Also for NASM, whose readme comes from a template of another name.
    void anIncludeFolderThatIsTheTemplatesOwnKeepsThem_data() {
        QTest::addColumn<int>("assembler");
        QTest::newRow("KELTO") << ProfileKeys::kAssemblerKelto;
        QTest::newRow("NASM") << ProfileKeys::kAssemblerNasm;
    }

    void anIncludeFolderThatIsTheTemplatesOwnKeepsThem() {
        QFETCH(int, assembler);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        ProfileKeys::akind.write(assembler);
        // The test works on its own copy of the templates, so a failure cannot damage those of the
        // build.
        m_installFolder = m_elsewhere->path();
        const QString own = QDir(m_installFolder).filePath("includes");
        QVERIFY(QDir().mkpath(own));
        const auto names = {"keltoc.inc", "keltoe.inc", "readme.txt", "readme-nasm.txt"};
        for (const char* name : names)
            QVERIFY(QFile::copy(QDir(templates()).filePath(name), QDir(own).filePath(name)));
        // Source and destination are now one folder, so a careless copy would empty or delete the
        // template it is reading.
        ProfileKeys::incpath.write(own + "/");
        QVERIFY(run(Cmd::FileNew));
        newProject(dialogs, 0, "hello", allIncludes());
        // With NASM the project's readme.txt is made from readme-nasm.txt. In this folder that
        // would overwrite the KELTO readme template, so all four files are compared, not just the
        // ones the project uses.
        for (const char* name : names)
            QCOMPARE(readAll(QDir(own).filePath(name)), readAll(QDir(templates()).filePath(name)));
        // The main source and the three files are listed even though nothing had to be copied.
        QCOMPARE(entries().size(), 4);
    }

    // With NASM chosen the wizard writes a whole program that NASM builds as it is, warnings
    // counted as errors, with the include files it names beside it or in the include folder.
    void nasmProjectIsBuiltByNasm_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<ProjectOptions>("options");
        QTest::addColumn<bool>("useIncludeFolder");
        QTest::newRow("com, all options off") << 0 << ProjectOptions{} << false;
        ProjectOptions all = allIncludes();
        all.lowestCpu = true;
        all.cpu = ".286P";
        QTest::newRow("com, includes in the include folder, lowest CPU") << 0 << all << true;
        QTest::newRow("com, includes beside the source") << 0 << all << false;
        // Adds the choices that mean nothing to NASM in a com program; the source has to build
        // cleanly all the same.
        ProjectOptions kelto = all;
        kelto.startDirective = true;
        kelto.stack = true;
        kelto.stackSize = 512;
        kelto.cpu = ".x86";
        QTest::newRow("com, .start, stack and any CPU have no NASM meaning") << 0 << kelto << false;
        // Still has .start ticked and the stack at 512, now for the obj format.
        ProjectOptions exe = kelto;
        exe.standardInclude = false;
        exe.cpu = ".386";
        QTest::newRow("exe with a stack") << 1 << exe << true;
        ProjectOptions exeNoStack;
        QTest::newRow("exe without a stack") << 1 << exeNoStack << false;
    }

    void nasmProjectIsBuiltByNasm() {
        QFETCH(int, kind);
        QFETCH(ProjectOptions, options);
        QFETCH(bool, useIncludeFolder);
        // Looked up before the program starts, so a machine without NASM skips the row instead of
        // failing it.
        if (QStandardPaths::findExecutable("nasm").isEmpty())
            QSKIP("nasm is not installed");
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        ProfileKeys::akind.write(ProfileKeys::kAssemblerNasm);
        // Names the folder where the copies are expected in either case. When it is the project
        // folder, the profile key stays empty and the wizard has to choose that folder itself.
        const QString includes = useIncludeFolder ? location() + "inc/" : location();
        QVERIFY(QDir().mkpath(includes));
        if (useIncludeFolder)
            ProfileKeys::incpath.write(includes);
        QVERIFY(run(Cmd::FileNew));
        newProject(dialogs, kind, "hello", options);
        QVERIFY(dialogs.unexpected.isEmpty());
        QVERIFY(dialogs.messages.isEmpty());

        const QByteArray text = readAll(path("hello.asm"));
        QVERIFY(text.startsWith(ProjectSource::headerBlock()));
        QCOMPARE(text.count('\n'), text.count("\r\n"));
        // The rows do not carry the assembler, and the kind stands in a column of its own, so both
        // are put into the options before the expected text is generated.
        QCOMPARE(text, ProjectSource::mainSource(withNasm(options, kind == 1)));
        // NASM includes a file with %include and a quoted name, unlike the bare include line of a
        // KELTO source.
        QCOMPARE(text.contains("%include \"keltoc.inc\""), options.standardInclude);
        QCOMPARE(text.contains("%include \"keltoe.inc\""), options.extendedInclude);
        // The copy is called readme.txt as for KELTO, but its content comes from the template
        // written for NASM.
        if (options.readme)
            QCOMPARE(readAll(includes + "readme.txt"),
                     readAll(QDir(templates()).filePath("readme-nasm.txt")));

        const bool com = kind == 0;
        // The output name is given to NASM here and does not depend on the target in the record.
        const QString made = path(com ? "hello.com" : "hello.obj");
        QProcess nasm;
        nasm.setWorkingDirectory(m_elsewhere->path()); // the include files are found by -i only
        // A com program is assembled as a flat binary, an exe project as an object file. With
        // -Werror a mere warning gives a failing exit code.
        nasm.start("nasm", {"-Werror", "-f", com ? "bin" : "obj", "-i",
                            QDir::toNativeSeparators(includes), "-o", made, path("hello.asm")});
        // Also false when NASM could not be started at all.
        QVERIFY(nasm.waitForFinished());
        QCOMPARE(QString::fromLocal8Bit(nasm.readAllStandardError()), QString());
        QCOMPARE(nasm.exitCode(), 0);
        // The text has to be in the output in both formats, which shows that the program's data
        // was assembled and not just its code.
        QVERIFY(readAll(made).contains("Hello from your new project!\r\n$"));
    }

    // NASM has no ".start": the choice is kept as it was but cannot be changed.
    void theStartChoiceIsOnlyForKelto_data() {
        QTest::addColumn<int>("assembler");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("KELTO") << ProfileKeys::kAssemblerKelto << true;
        QTest::newRow("NASM") << ProfileKeys::kAssemblerNasm << false;
    }

    void theStartChoiceIsOnlyForKelto() {
        QFETCH(int, assembler);
        QFETCH(bool, enabled);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        ProfileKeys::akind.write(assembler);
        // The stored choice ticks the box, so the test can tell a disabled box from one that was
        // also cleared.
        ProfileKeys::start.write(1);
        QVERIFY(run(Cmd::FileNew));
        ProfileKeys::fullpath.write(QDir::toNativeSeparators(m_installFolder));
        fillCreateNew(dialogs, 0, "hello", location());
        dialogs.handleDialog([enabled](QDialog& dialog) {
            auto* start = dialog.findChild<QCheckBox*>(NewProjectDialog::Control::Start);
            // A failing QCOMPARE executes a plain return, which would not compile in a handler
            // that returns a result. Inside this inner function it leaves just the checks, and the
            // dialog is still cancelled below.
            [&] {
                QCOMPARE(start->isEnabled(), enabled);
                QVERIFY(start->isChecked());
            }();
            dialog.findChild<QPushButton*>(NewProjectDialog::Control::Cancel)->click();
            return dialog.result();
        });
        QVERIFY(run(Cmd::NewWorkspace));
        QCOMPARE(dialogs.dialogsShown, QStringList({CreateNewDialog::Control::Dialog,
                                                    NewProjectDialog::Control::Dialog}));
        // Cancelling must not lose the stored choice, not even with NASM, where the box cannot be
        // changed.
        QVERIFY(ProfileKeys::start.isSet());
    }

    // KELTO chosen in so many words writes what the wizard has always written.
    void keltoChosenWritesTheKeltoProject() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // Written out, where the other KELTO tests leave the key unset and rely on the default.
        ProfileKeys::akind.write(ProfileKeys::kAssemblerKelto);
        QVERIFY(run(Cmd::FileNew));
        ProjectOptions options = allIncludes();
        options.startDirective = true;
        newProject(dialogs, 0, "hello", options);
        const QStringList lines = linesOf(readAll(path("hello.asm")));
        QVERIFY(lines.contains(".model tiny               ; create a .com file"));
        QVERIFY(lines.contains("include keltoc.inc        ; include standard includes"));
        QVERIFY(lines.contains("            .start"));
        QCOMPARE(readAll(path("readme.txt")), readAll(QDir(templates()).filePath("readme.txt")));
    }

    void stackSizeOutOfRangeIsRefusedEvenWhenUnticked() {
        ScriptedDialogs dialogs;
        // The dialog is used without being shown and without a running program; clicking its
        // buttons is enough to run the checks.
        NewProjectDialog dialog;
        dialog.findChild<QCheckBox*>(NewProjectDialog::Control::Stack)->setChecked(false);
        QVERIFY(dialog.findChild<QLineEdit*>(NewProjectDialog::Control::StackSize)->isReadOnly());
        // The field is read-only for the user, but the program can still set it, which is how a
        // bad size gets in with the box clear.
        dialog.findChild<QLineEdit*>(NewProjectDialog::Control::StackSize)->setText("20");
        dialog.findChild<QPushButton*>(NewProjectDialog::Control::Create)->click();
        // Rejected is also the result of a dialog that has not finished, so this shows that Create
        // did not close it.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialogs.lastMessage().text,
                 QString("Please enter an integer between 64 and 65534."));
        // One above the upper limit; the limit itself is accepted below.
        dialog.findChild<QLineEdit*>(NewProjectDialog::Control::StackSize)->setText("65535");
        dialog.findChild<QPushButton*>(NewProjectDialog::Control::Create)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        dialog.findChild<QLineEdit*>(NewProjectDialog::Control::StackSize)->setText("65534");
        dialog.findChild<QPushButton*>(NewProjectDialog::Control::Create)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // One message for each refused size and none for the accepted one.
        QCOMPARE(dialogs.messages.size(), 2);
    }

    void stackFieldIsReadOnlyUnlessTicked() {
        NewProjectDialog dialog;
        auto* box = dialog.findChild<QCheckBox*>(NewProjectDialog::Control::Stack);
        auto* field = dialog.findChild<QLineEdit*>(NewProjectDialog::Control::StackSize);
        QVERIFY(field->isReadOnly());
        // click() toggles the box as a user would, so the field has to follow both changes.
        box->click();
        QVERIFY(!field->isReadOnly());
        box->click();
        QVERIFY(field->isReadOnly());
    }

    void optionsAreRememberedForTheNextProject() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        ProjectOptions options;
        options.stack = true;
        options.stackSize = 512;
        options.lowestCpu = true;
        options.cpu = ".286";
        options.readme = true;
        newProject(dialogs, 0, "first", options);
        QCOMPARE(ProfileKeys::stacksize.read(), 512);
        QCOMPARE(ProfileKeys::cpulist.read(), QString(".286"));
        // Boxes that were ticked are stored as set, and those left clear must not be.
        QVERIFY(ProfileKeys::stack.isSet() && ProfileKeys::cpu.isSet() &&
                ProfileKeys::readme.isSet());
        QVERIFY(!ProfileKeys::start.isSet() && !ProfileKeys::stdinc.isSet() &&
                !ProfileKeys::extinc.isSet());
        // A second dialog that gets its values from the profile by loadSettings(), as the next
        // project would.
        NewProjectDialog next;
        next.loadSettings();
        const ProjectOptions shown = next.options();
        QCOMPARE(shown.stackSize, 512);
        QCOMPARE(shown.cpu, QString(".286"));
        QVERIFY(shown.stack && shown.lowestCpu && shown.readme && !shown.standardInclude);
    }

    void cancelledOptionsLeaveTheDocumentsClosed() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        fillCreateNew(dialogs, 0, "hello", location());
        // Queued after the Create New handler, so it answers the options dialog.
        cancelDialog(dialogs);
        QVERIFY(run(Cmd::NewWorkspace));
        // The windows close between the two dialogs, so cancelling the second one does not bring
        // the untitled document back.
        QVERIFY(documents().documents().isEmpty());
        QVERIFY(!state().workspace.isOpen());
        QVERIFY(!QFileInfo::exists(path("hello.asm")));
        QVERIFY(QDir(m_dir->path()).isEmpty());
    }

    void cancelAtSavingStopsBeforeAnythingIsWritten() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        documents().activeView()->ReplaceSel("unsaved work");
        fillCreateNew(dialogs, 0, "hello", location());
        // Answers the question about the unsaved document, which comes before the options dialog.
        dialogs.answer(UserDialogs::Answer::Cancel);
        QVERIFY(run(Cmd::NewWorkspace));
        // The options dialog was not reached, so the command stopped at the question.
        QCOMPARE(dialogs.dialogsShown, QStringList{CreateNewDialog::Control::Dialog});
        QCOMPARE(documents().documents().size(), 1);
        QVERIFY(documents().activeDocument()->IsModified());
        QVERIFY(!state().workspace.isOpen());
        QVERIFY(QDir(m_dir->path()).isEmpty());
        QCOMPARE(ProfileKeys::lastws.read(), QString());
    }

    void existingFilesAreNotOverwritten() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // The file in the way has to be a real workspace record; any other content under this name
        // would make the wizard refuse the project.
        WorkspaceRecord old;
        old.marker = WorkspaceRecord::kOpenMarker;
        WorkspaceRecord::setText(old.name, "hello.klw");
        writeAll(path("hello.asm"), "mine\r\n");
        writeAll(path("hello.klw"), old.bytes());
        QVERIFY(run(Cmd::FileNew));
        newProject(dialogs, 0, "hello", {});
        // The wizard goes on with the main source it finds instead of writing a new one over it.
        QCOMPARE(readAll(path("hello.asm")), QByteArray("mine\r\n"));
        QCOMPARE(readAll(path("hello.klw")), old.bytes());
        // The new workspace is only in memory, so leaving it asks first; saving writes it to
        // that file.
        QVERIFY(state().workspaceModified);
        QVERIFY(run(Cmd::SaveWorkspace));
        QCOMPARE(readAll(path("hello.klw")), state().workspace.bytes());
        // Saving has to use the full path of the project, not the bare name held in the record,
        // which would end up in the current folder.
        QVERIFY(!QFileInfo::exists(QDir(m_elsewhere->path()).filePath("hello.klw")));
    }

    void aNameThatDoesNotFitIsRefusedFirst() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        // The name is 130 characters long, more than the wizard takes. It has to be refused while
        // the untitled window is still open and before the options are asked for.
        fillCreateNew(dialogs, 0, QString(130, 'n'), location());
        QVERIFY(run(Cmd::NewWorkspace));
        QCOMPARE(dialogs.dialogsShown, QStringList{CreateNewDialog::Control::Dialog});
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(!state().workspace.isOpen());
        QCOMPARE(documents().documents().size(), 1);
        QVERIFY(QDir(m_dir->path()).isEmpty());
    }

    void projectRightAfterClosingAnotherListsOnlyItsOwnFiles() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        newProject(dialogs, 0, "first", allIncludes());
        // The main source and three copies, so there are old entries that could show up in the
        // next project.
        QCOMPARE(entries().size(), 4);
        // Answers the question that closing the workspace brings up.
        dialogs.answer(UserDialogs::Answer::Yes);
        QVERIFY(run(Cmd::CloseWorkspace));
        QVERIFY(run(Cmd::FileNew));
        newProject(dialogs, 0, "second", {});
        // Nothing of the first project's four entries may remain in the record that the second one
        // uses.
        QCOMPARE(entries(), QStringList{path("second.asm")});
        QCOMPARE(openPaths(), QStringList{path("second.asm")});
    }

    void workspaceReopensInANewRunByteForByte() {
        QByteArray written;
        QStringList files;
        {
            TestSupport::StartedApp started;
            ScriptedDialogs dialogs;
            // The include folder is the project folder, so the copies are listed and reopened from
            // there.
            ProfileKeys::incpath.write(location());
            QVERIFY(run(Cmd::FileNew));
            newProject(dialogs, 0, "hello", allIncludes());
            // Kept for the second run, where the same files have to be open again.
            files = entries();
            QVERIFY(run(Cmd::SaveWorkspace));
            written = readAll(path("hello.klw"));
            QCOMPARE(written, state().workspace.bytes());
            dialogs.answer(UserDialogs::Answer::Yes);
            QVERIFY(run(Cmd::CloseWorkspace));
            QVERIFY(documents().documents().isEmpty());
        }
        // Read again after the first run has ended, to show that closing the program did not
        // rewrite the file.
        QCOMPARE(readAll(path("hello.klw")), written);
        // newProject() changed the install folder key, which start-up checks, so it is recorded
        // again first.
        TestSupport::recordInstallFolder();
        // Both keys are written by hand, so reopening does not depend on what closing the
        // workspace left in the profile.
        ProfileKeys::lastws.write(path("hello.klw"));
        ProfileKeys::loadws.write(1);
        TestSupport::StartedApp started;
        QVERIFY(started.started());
        QCOMPARE(state().workspace.bytes(), written);
        // Tried repeatedly while events are processed, as the active window may settle only after
        // start-up has returned.
        QTRY_COMPARE(activePath(), files.first());
        for (const QString& file : files)
            QVERIFY(openPaths().contains(file));
        // Reopened at start-up, the workspace is saved back to the file it came from.
        state().workspace.built = 1;
        QVERIFY(run(Cmd::SaveWorkspace));
        // The built mark is the byte at offset 385 of the file. Reading it there shows that the
        // changed record went to the project's own file and that the field keeps its place in the
        // format.
        QCOMPARE(quint8(readAll(path("hello.klw"))[385]), quint8(1));
        QVERIFY(!QFileInfo::exists(QDir(m_elsewhere->path()).filePath("hello.klw")));
    }
};

VKELTO_TEST_MAIN(TestWizard)
#include "tst_wizard.moc"
