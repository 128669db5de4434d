/*
 * Checks what a command line asks of the program, from parsing alone up to a second process. The
 * parser tests compare results and refusal texts without starting anything. Others start the app
 * inside this process on a workspace file written beforehand, then look at the open documents and
 * at the workspace remembered in the profile. The last one also runs the real program, which hands
 * its request to the copy running here. The profile is cleared before each test, while one
 * temporary folder serves the whole run.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "app/CommandLine.h"
#include "editor/CKeltoDoc.h"
#include "editor/DocumentManager.h"
#include "platform/ProfileKeys.h"
#include "workspace/WorkspaceRecord.h"

using Action = CommandLineParser::Result::Action;
Q_DECLARE_METATYPE(Action)

namespace {

// False when the file cannot be opened or when fewer bytes were taken than given. An existing file
// is replaced, since WriteOnly alone truncates it.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A workspace file listing the given sources, as Save Workspace writes it.
bool writeWorkspace(const QString& path, const QStringList& sources) {
    WorkspaceRecord record;
    record.marker = WorkspaceRecord::kOpenMarker;
    WorkspaceRecord::setText(record.name, path.toLocal8Bit());
    // The sources start at index 1 and slot 0 keeps its default. Two sources fill files[1] and
    // files[2], and the count set below is 2, so it does not include slot 0.
    for (qsizetype i = 0; i < sources.size(); ++i)
        WorkspaceRecord::setText(record.files[i + 1], sources[i].toLocal8Bit());
    record.setCount(static_cast<std::int32_t>(sources.size()));
    return writeFile(path, record.bytes());
}

// The paths of the open documents in sorted order, so that a comparison does not depend on the
// order of opening. Expected lists must therefore be sorted as well, as with later.asm before
// later.inc.
QStringList openPaths() {
    QStringList paths;
    for (CKeltoDoc* document : TestSupport::currentApp()->documents().documents())
        paths << document->GetPathName();
    paths.sort();
    return paths;
}

// Empty when no document is active, which keeps a failed comparison from ending in a null pointer.
QString activePath() {
    CKeltoDoc* document = TestSupport::currentApp()->documents().activeDocument();
    return document ? document->GetPathName() : QString();
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void init() { TestSupport::clearProfile(); }

    void parsesRequests_data();
    void parsesRequests();
    void refusesWrongOptions_data();
    void refusesWrongOptions();

    void programAnswersWithoutDisplay_data();
    void programAnswersWithoutDisplay();

    void workspaceOpensAtStart();
    void relativeWorkspaceIsRememberedByFullPath();
    void workspaceTakesThePlaceOfTheLastOne();
    void invalidWorkspaceIsReportedAndStartGoesOn();
    void laterStartReachesRunningCopy_data();
    void laterStartReachesRunningCopy();

private:
    // Lives as long as the test object, not just for one test. Tests keep apart by using file
    // names of their own, and the data functions can already build expected paths from it.
    QTemporaryDir m_folder;
};

// The rows without an open request leave isOpenRequest false. That flag is a column of its own
// because an empty openRequests list does not tell "--open" without files from no "--open" at all.
void TestCommandLine::parsesRequests_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("openRequests");
    QTest::addColumn<QString>("workspace");
    QTest::addColumn<bool>("isOpenRequest");

    QTest::newRow("nothing") << QStringList{} << QStringList{} << QStringList{} << QString()
                             << false;
    QTest::newRow("plain files") << QStringList{"a.asm", "b.inc"} << QStringList{"a.asm", "b.inc"}
                                 << QStringList{} << QString() << false;
    QTest::newRow("open several") << QStringList{"--open", "a.asm", "b.asm"} << QStringList{}
                                  << QStringList{"a.asm", "b.asm"} << QString() << true;
    // The desktop's menu entry starts "vkelto --open" with no file at all.
    QTest::newRow("open without files")
        << QStringList{"--open"} << QStringList{} << QStringList{} << QString() << true;
    // One "--open" turns the whole line into an open request: the file before it moves to
    // openRequests too, in its original place, and files stays empty.
    QTest::newRow("file before open") << QStringList{"a.asm", "--open", "b.asm"} << QStringList{}
                                      << QStringList{"a.asm", "b.asm"} << QString() << true;
    // The workspace is named by its full path: it is remembered as the last one opened.
    const QString here = QDir::current().absoluteFilePath("p.klw");
    QTest::newRow("workspace") << QStringList{"--open-workspace", "p.klw"} << QStringList{}
                               << QStringList{} << here << false;
    // The value ends with the argument that holds the equals sign, so a.asm after it is a plain
    // file and not part of the workspace option.
    QTest::newRow("workspace with equals")
        << QStringList{"--open-workspace=p.klw", "a.asm"} << QStringList{"a.asm"} << QStringList{}
        << here << false;
    QTest::newRow("workspace full path") << QStringList{"--open-workspace", "/w/p.klw"}
                                         << QStringList{} << QStringList{} << "/w/p.klw" << false;
    // The parser has to know that "-style" takes a value and "-reverse" does not. Otherwise
    // "fusion" would be taken for a file, or a.asm would be swallowed as a value.
    QTest::newRow("toolkit options left alone")
        << QStringList{"-style", "fusion", "-reverse", "a.asm"} << QStringList{"a.asm"}
        << QStringList{} << QString() << false;
    // After the bare dashes even "--open" is a file name, so isOpenRequest stays false.
    QTest::newRow("dashes end the options")
        << QStringList{"--", "--open", "-x.asm"} << QStringList{"--open", "-x.asm"} << QStringList{}
        << QString() << false;
}

// QTEST compares with the column of the given name in the current row, so those columns need no
// QFETCH.
void TestCommandLine::parsesRequests() {
    QFETCH(QStringList, arguments);
    const CommandLineParser::Result result = CommandLineParser::parse(arguments);
    QCOMPARE(result.action, Action::Run);
    QTEST(result.commandLine.files, "files");
    QTEST(result.commandLine.openRequests, "openRequests");
    QTEST(result.commandLine.workspace, "workspace");
    QTEST(result.commandLine.isOpenRequest, "isOpenRequest");
}

void TestCommandLine::refusesWrongOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    QTest::newRow("unknown long") << QStringList{"--frobnicate", "a.asm"}
                                  << "Unknown option 'frobnicate'.";
    // The reason names the option without its dashes, for the short form as for the long one.
    QTest::newRow("unknown short") << QStringList{"-x"} << "Unknown option 'x'.";
    QTest::newRow("toolkit's help") << QStringList{"--help-all"} << "Unknown option 'help-all'.";
    QTest::newRow("workspace without file")
        << QStringList{"--open-workspace"} << "Missing value after '--open-workspace'.";
    QTest::newRow("two workspaces")
        << QStringList{"--open-workspace", "a.klw", "--open-workspace", "b.klw"}
        << "Only one workspace can be opened at a time.";
}

void TestCommandLine::refusesWrongOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const CommandLineParser::Result result = CommandLineParser::parse(arguments);
    QCOMPARE(result.action, Action::Refuse);
    // The reason has to be the whole first line after the program name. What follows it is free,
    // apart from the pointer to the help checked next.
    QVERIFY2(result.text.startsWith("vkelto: " + reason + "\n"), qPrintable(result.text));
    QVERIFY(result.text.contains("vkelto --help"));
    // A refused command line asks nothing of the program.
    const CKeltoApp::CommandLine line = CKeltoApp::parseCommandLine(arguments);
    QVERIFY(line.files.isEmpty() && line.openRequests.isEmpty() && line.workspace.isEmpty());
}

// An empty output or errors column means that the stream must stay empty. Otherwise output is
// compared as the beginning of the text and errors as a part of it. The program ends with 0 after
// an answer and with 2 after a refusal.
void TestCommandLine::programAnswersWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors");

    QTest::newRow("version") << QStringList{"--version"} << 0 << "vkelto 00.15.00\n" << QString();
    QTest::newRow("short version") << QStringList{"-v"} << 0 << "vkelto 00.15.00\n" << QString();
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: vkelto [options] [FILE...]"
                          << QString();
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << QString()
                                    << "vkelto: Unknown option 'frobnicate'.\n";
    QTest::newRow("workspace without file") << QStringList{"--open-workspace"} << 2 << QString()
                                            << "Missing value after '--open-workspace'.";
}

// Run where no display can be reached: a program that made a window could not start.
void TestCommandLine::programAnswersWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(QString, errors);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The xcb platform is named outright because the child would otherwise inherit whatever
    // platform the test runs with, such as one that needs no display. With both display variables
    // gone, creating the GUI application would abort the process and the exit status check below
    // would fail.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    program.setProcessEnvironment(environment);
    program.start(TestSupport::programPath(), arguments);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QTEST(program.exitCode(), "exitCode");
    const QString standardOutput = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString standardError = QString::fromLocal8Bit(program.readAllStandardError());
    if (output.isEmpty())
        QCOMPARE(standardOutput, QString());
    else
        QVERIFY2(standardOutput.startsWith(output), qPrintable(standardOutput));
    if (errors.isEmpty())
        QCOMPARE(standardError, QString());
    else
        QVERIFY2(standardError.contains(errors), qPrintable(standardError));
    // The blank after "--open" matters: without it the text of "--open-workspace" would satisfy
    // the check as well. The options of the toolkit itself must not be listed.
    if (QTest::currentDataTag() == QLatin1String("help")) {
        QVERIFY(standardOutput.contains("--open "));
        QVERIFY(standardOutput.contains("--open-workspace <FILE>"));
        QVERIFY(!standardOutput.contains("-platform"));
        QVERIFY(!standardOutput.contains("--help-all"));
        QVERIFY(standardOutput.endsWith("\n"));
    }
}

void TestCommandLine::workspaceOpensAtStart() {
    const QString first = m_folder.filePath("start.asm");
    const QString second = m_folder.filePath("start.inc");
    const QString workspace = m_folder.filePath("start.klw");
    QVERIFY(writeFile(first, "; main\r\n") && writeFile(second, "; include\r\n"));
    QVERIFY(writeWorkspace(workspace, {first, second}));

    // Set up before the app starts, so that a dialog shown during the start is already scripted.
    ScriptedDialogs dialogs;
    TestSupport::StartedApp started({"--open-workspace", workspace});
    QVERIFY(started.started());
    QVERIFY(started.app().state().workspace.isLoaded());
    // QTRY_COMPARE runs the event loop until the lists agree or time runs out, so the documents
    // may open after the start itself has returned.
    QTRY_COMPARE(openPaths(), (QStringList{first, second}));
    // Of the two sources, the one listed first in the workspace ends up active.
    QCOMPARE(activePath(), first);
    QCOMPARE(ProfileKeys::lastws.read(), workspace);
    QCOMPARE(dialogs.unexpected, QStringList());
    QVERIFY(dialogs.messages.isEmpty());
}

void TestCommandLine::relativeWorkspaceIsRememberedByFullPath() {
    const QString source = m_folder.filePath("here.asm");
    const QString workspace = m_folder.filePath("here.klw");
    QVERIFY(writeFile(source, "; here\r\n") && writeWorkspace(workspace, {source}));
    const QString startFolder = QDir::currentPath();
    // The current folder is changed for the parsing alone. By the time the app starts it is the
    // old one again, so a name that had stayed relative would lead to startFolder/here.klw and the
    // source would not open.
    QVERIFY(QDir::setCurrent(m_folder.path()));
    const CKeltoApp::CommandLine line =
        CKeltoApp::parseCommandLine({"--open-workspace", "here.klw"});
    QVERIFY(QDir::setCurrent(startFolder));

    ScriptedDialogs dialogs;
    TestSupport::StartedApp started({"--open-workspace", line.workspace});
    QVERIFY(started.started());
    QTRY_COMPARE(openPaths(), QStringList{source});
    QCOMPARE(ProfileKeys::lastws.read(), workspace);
}

void TestCommandLine::workspaceTakesThePlaceOfTheLastOne() {
    const QString oldSource = m_folder.filePath("old.asm");
    const QString newSource = m_folder.filePath("new.asm");
    const QString oldWorkspace = m_folder.filePath("old.klw");
    const QString newWorkspace = m_folder.filePath("new.klw");
    QVERIFY(writeFile(oldSource, "; old\r\n") && writeFile(newSource, "; new\r\n"));
    QVERIFY(writeWorkspace(oldWorkspace, {oldSource}) && writeWorkspace(newWorkspace, {newSource}));
    // The profile names old.klw as the last workspace and has loadws set, yet the sources of
    // new.klw alone may be open afterwards.
    ProfileKeys::loadws.write(1);
    ProfileKeys::lastws.write(oldWorkspace);

    ScriptedDialogs dialogs;
    TestSupport::StartedApp started({"--open-workspace", newWorkspace});
    QVERIFY(started.started());
    QTRY_COMPARE(openPaths(), QStringList{newSource});
    QCOMPARE(ProfileKeys::lastws.read(), newWorkspace);
}

void TestCommandLine::invalidWorkspaceIsReportedAndStartGoesOn() {
    const QString workspace = m_folder.filePath("broken.klw");
    // Sixteen bytes of 'x' stand in the place of a workspace record.
    QVERIFY(writeFile(workspace, QByteArray(16, 'x')));
    ProfileKeys::lastws.write(m_folder.filePath("earlier.klw"));

    ScriptedDialogs dialogs;
    // The answer has to be queued before the start, because the message comes up while the app is
    // being started.
    dialogs.answer(UserDialogs::Answer::Ok);
    TestSupport::StartedApp started({"--open-workspace", workspace});
    QVERIFY(started.started());
    QCOMPARE(dialogs.messageTexts(), QStringList{"Invalid WorkSpace File"});
    QVERIFY(!started.app().state().workspace.isLoaded());
    // A workspace that could not be read must not replace the remembered one.
    QCOMPARE(ProfileKeys::lastws.read(), m_folder.filePath("earlier.klw"));
}

void TestCommandLine::laterStartReachesRunningCopy_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<bool>("workspaceLoaded");

    const QString dir = m_folder.path();
    QTest::newRow("open") << QStringList{"--open", dir + "/later.asm"}
                          << QStringList{dir + "/later.asm"} << false;
    // The later start's own folder, not the running copy's, gives a relative name its place.
    QTest::newRow("open relative")
        << QStringList{"--open", "later.asm"} << QStringList{dir + "/later.asm"} << false;
    QTest::newRow("workspace relative")
        << QStringList{"--open-workspace", "later.klw"} << QStringList{dir + "/later.inc"} << true;
    // The workspace brings later.inc and the request later.asm. Both are expected, in the sorted
    // order that openPaths returns.
    QTest::newRow("workspace and file")
        << QStringList{"--open-workspace", "later.klw", "--open", "later.asm"}
        << QStringList{dir + "/later.asm", dir + "/later.inc"} << true;
}

// The running copy is the app in this process and the later start is a real second process. The
// files are written again for each row, with the same names and contents.
void TestCommandLine::laterStartReachesRunningCopy() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, opened);
    QFETCH(bool, workspaceLoaded);
    const QString source = m_folder.filePath("later.asm");
    const QString include = m_folder.filePath("later.inc");
    const QString workspace = m_folder.filePath("later.klw");
    QVERIFY(writeFile(source, "; later\r\n") && writeFile(include, "; inc\r\n"));
    QVERIFY(writeWorkspace(workspace, {include}));

    ScriptedDialogs dialogs;
    TestSupport::StartedApp started;
    QVERIFY(started.started());
    QVERIFY(openPaths().isEmpty());

    QProcess later;
    // Relative names in the rows resolve against this folder, while the current folder of the
    // running copy is left as it was.
    later.setWorkingDirectory(m_folder.path());
    later.start(TestSupport::programPath(), arguments);
    // The running copy answers while this loop runs; the later start then ends by itself.
    QTRY_VERIFY_WITH_TIMEOUT(later.state() == QProcess::NotRunning, 60000);
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    // Zero tells that the request was delivered; a start that opened its own window would not have
    // ended at all.
    QCOMPARE(later.exitCode(), 0);
    QTRY_COMPARE(openPaths(), opened);
    QCOMPARE(started.app().state().workspace.isLoaded(), workspaceLoaded);
    // The profile was empty before the test, so a row without a workspace leaves the entry empty.
    // With one, the relative later.klw must have been stored as a full path.
    QCOMPARE(ProfileKeys::lastws.read(), workspaceLoaded ? workspace : QString());
    // The requested file is the active one even when a workspace was opened by the same request.
    if (arguments.contains("--open"))
        QCOMPARE(activePath(), source);
    QCOMPARE(dialogs.unexpected, QStringList());
}

// The test class is defined in this source file, so the output of moc has to be included after it.
VKELTO_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
