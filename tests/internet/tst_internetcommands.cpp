/*
 * Runs the web, tip and help commands through the command router and checks what they open.
 * Addresses end up in RecordedLinks and modal dialogs are answered by ScriptedDialogs, so neither
 * a browser nor a user is needed. init prepares the recorders but does not start the application:
 * tests write their settings first and then call startApp, and some work without it. The help
 * window is reached through HelpWindow::current(), which is shared by the whole process, so
 * cleanup deletes it between tests.
 */
#include <QtTest>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

#include "RecordedLinks.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "assembler/ErrorCatalogue.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "internet/CTipDlg.h"
#include "internet/ContextHelpMode.h"
#include "internet/HelpWindow.h"
#include "internet/WebLinks.h"
#include "mainframe/CMainFrame.h"
#include "platform/ProfileKeys.h"

namespace {

// Looks the application up at each call, because a test may end one and start another.
bool execute(int id) {
    return TestSupport::currentApp()->router().execute(id);
}
bool isEnabled(int id) {
    return TestSupport::currentApp()->router().state(id).enabled;
}

QString tipText(QDialog& dialog) {
    return dialog.findChild<QTextEdit*>(CTipDlg::Control::Tip)->toPlainText();
}
QCheckBox* startupBox(QDialog& dialog) {
    return dialog.findChild<QCheckBox*>(CTipDlg::Control::ShowAtStartup);
}

} // namespace

class TestInternetCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void webCommandsOpenTheirTargets_data();
    void webCommandsOpenTheirTargets();
    void defaultsAreOnAPlaceholderHost();
    void onlyWebAndMailAddressesAreHandedOn_data();
    void onlyWebAndMailAddressesAreHandedOn();
    void internetCommandsNeedASourceWindow();
    void tipDialogShowsTheOneTip();
    void tipCheckBoxWritesTheSettingAtOnce();
    void tipSettingDecidesTheStartUpTip();
    void helpTopicsOpensTheManual();
    void manualListsErrorCodesAndShortcuts();
    void helpKeyOpensTheTopicOfTheActiveWindow();
    void shiftF1OpensTheTopicOfWhatIsClicked_data();
    void shiftF1OpensTheTopicOfWhatIsClicked();
    void escapeLeavesTheHelpMode();

private:
    void startApp();

    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Stays null until startApp is called, and in tests that need no application.
    std::unique_ptr<TestSupport::StartedApp> m_app;
    std::unique_ptr<RecordedLinks> m_links;
};

// Leaves the application unstarted, so that a test can still write settings that must be there at
// start-up.
void TestInternetCommands::init() {
    TestSupport::clearProfile();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_links = std::make_unique<RecordedLinks>();
}

// A help window that a test left open is deleted first, so the next test starts without one. The
// application goes before the recorders, which can then still catch what closing it causes.
void TestInternetCommands::cleanup() {
    if (HelpWindow* help = HelpWindow::current())
        delete help;
    m_app.reset();
    m_links.reset();
    QVERIFY2(m_dialogs->unexpected.isEmpty(), qPrintable(m_dialogs->unexpected.join("; ")));
    m_dialogs.reset();
}

void TestInternetCommands::startApp() {
    m_app = std::make_unique<TestSupport::StartedApp>();
    QVERIFY(m_app->started());
}

void TestInternetCommands::webCommandsOpenTheirTargets_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("target");
    // This command and the next one share a page, so both rows expect the same address.
    QTest::newRow("KELTO News") << int(Cmd::KeltoNews)
                                << "http://www.site.example/~vrl/quintara.htm";
    QTest::newRow("Download Page, the same page")
        << int(Cmd::DownloadKelto) << "http://www.site.example/~vrl/quintara.htm";
    QTest::newRow("Vandrell Software")
        << int(Cmd::VandrellSoftware) << "http://www.site.example/~vrl/index.htm";
    // The setting holds the bare address; the mailto: in front is expected from the program.
    QTest::newRow("Subscribe to Newsletter") << int(Cmd::Newsletter) << "mailto:list@site.example";
}

void TestInternetCommands::webCommandsOpenTheirTargets() {
    QFETCH(int, command);
    QFETCH(QString, target);
    // Both settings are written before the start, so the result does not hang on when the program
    // reads them.
    ProfileKeys::MakerSiteBase.write("http://www.site.example");
    ProfileKeys::NewsletterAddress.write("list@site.example");
    startApp();
    // The web commands are disabled until a source window exists.
    m_app->app().documents().OnFileNew();
    QVERIFY(execute(command));
    // Comparing with a list of one also shows that the address was handed over just once.
    QCOMPARE(m_links->opened, QList<QUrl>{QUrl(target)});
    QVERIFY(m_dialogs->messages.isEmpty());
}

// Needs no application: init has cleared the profile, so these calls give the built-in defaults.
void TestInternetCommands::defaultsAreOnAPlaceholderHost() {
    const QUrl page(WebLinks::productPage());
    const QUrl versions(ProfileKeys::VersionFileUrl.read());
    QCOMPARE(page.scheme(), "http");
    QVERIFY(page.host().endsWith(".example"));
    QCOMPARE(page.path(), "/~vrl/quintara.htm");
    QCOMPARE(QUrl(WebLinks::homePage()).path(), "/~vrl/index.htm");
    // The versions file and the product page have to share a host by default.
    QCOMPARE(versions.host(), page.host());
    QCOMPARE(versions.path(), "/~vrl/docs/versions.txt");
    QVERIFY(WebLinks::newsletterTarget().startsWith("mailto:"));
    QVERIFY(WebLinks::newsletterTarget().endsWith(".example"));
}

// The rows cover the three accepted schemes, two others, and a bare path that has no scheme at
// all.
void TestInternetCommands::onlyWebAndMailAddressesAreHandedOn_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << "http://a.example/x" << true;
    QTest::newRow("https") << "https://a.example/x" << true;
    QTest::newRow("mail") << "mailto:someone@a.example" << true;
    QTest::newRow("local file") << "file:///bin/sh" << false;
    QTest::newRow("no scheme") << "/~vrl/index.htm" << false;
    QTest::newRow("other scheme") << "ftp://a.example/x" << false;
}

void TestInternetCommands::onlyWebAndMailAddressesAreHandedOn() {
    QFETCH(QString, target);
    QFETCH(bool, opened);
    // Called directly, without the router, so the filter is tested apart from the state of the
    // commands.
    WebLinks::open(target);
    QCOMPARE(!m_links->opened.isEmpty(), opened);
}

// Checks the same six commands twice, before and after a new document, so a command that is always
// on or always off fails.
void TestInternetCommands::internetCommandsNeedASourceWindow() {
    startApp();
    for (int id : {Cmd::KeltoNews, Cmd::DownloadKelto, Cmd::VandrellSoftware, Cmd::Newsletter,
                   Cmd::CheckVersion, Cmd::TipOfTheDay})
        QVERIFY2(!isEnabled(id), qPrintable(QString::number(id)));
    m_app->app().documents().OnFileNew();
    for (int id : {Cmd::KeltoNews, Cmd::DownloadKelto, Cmd::VandrellSoftware, Cmd::Newsletter,
                   Cmd::CheckVersion, Cmd::TipOfTheDay})
        QVERIFY2(isEnabled(id), qPrintable(QString::number(id)));
}

void TestInternetCommands::tipDialogShowsTheOneTip() {
    startApp();
    m_app->app().documents().OnFileNew();
    QStringList texts;
    // Starts as true, so the later check for an unticked box passes only if the handler really
    // ran.
    bool checked = true;
    QString caption;
    m_dialogs->handleDialog([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        checked = startupBox(dialog)->isChecked();
        texts << tipText(dialog);
        // The text is read once on opening and once after each of two presses, which makes the
        // three equal entries expected below.
        for (int press = 0; press < 2; ++press) {
            dialog.findChild<QPushButton*>(CTipDlg::Control::NextTip)->click();
            texts << tipText(dialog);
        }
        dialog.findChild<QPushButton*>(CTipDlg::Control::Close)->click();
        return dialog.result();
    });
    QVERIFY(execute(Cmd::TipOfTheDay));
    QCOMPARE(m_dialogs->dialogsShown, QStringList{CTipDlg::Control::Dialog});
    QCOMPARE(caption, "Tip of the Day");
    QVERIFY(!checked); // the setting is absent
    // toPlainText() separates lines with "\n" while the constant uses "\r\n", so the line ends are
    // made alike before comparing.
    const QString tip = QString(CTipDlg::kTip).replace("\r\n", "\n");
    QCOMPARE(texts, QStringList(3, tip));
    // Pins the length of the constant in bytes, with each "\r\n" counted as two.
    QCOMPARE(QByteArray(CTipDlg::kTip).size(), 200);
}

// The dialog is built directly and never shown, so OnInitDialog is called by hand to load the box
// from the setting. The setting is read after each click with the dialog still there, which shows
// that no closing button is needed to save it.
void TestInternetCommands::tipCheckBoxWritesTheSettingAtOnce() {
    ProfileKeys::tips.write(1);
    CTipDlg dialog;
    dialog.OnInitDialog();
    QVERIFY(startupBox(dialog)->isChecked());
    startupBox(dialog)->click();
    QCOMPARE(ProfileKeys::tips.read(), 0);
    startupBox(dialog)->click();
    QCOMPARE(ProfileKeys::tips.read(), 1);
}

void TestInternetCommands::tipSettingDecidesTheStartUpTip() {
    ProfileKeys::tips.write(1);
    // The tip shows at start-up; clearing its box there keeps it away next time.
    m_dialogs->handleDialog([](QDialog& dialog) {
        // The dialog ends as rejected, but the click has already stored the setting.
        startupBox(dialog)->click();
        return int(QDialog::Rejected);
    });
    startApp();
    QCOMPARE(m_dialogs->dialogsShown, QStringList{CTipDlg::Control::Dialog});
    // The old application must be gone before the next start: startApp builds the new one before
    // its assignment would release the old.
    m_app.reset();
    startApp();
    // The list goes on growing across starts, so a single entry here means that the second start
    // showed no tip.
    QCOMPARE(m_dialogs->dialogsShown, QStringList{CTipDlg::Control::Dialog});
    m_app.reset();
    // Turns the setting on again, and the third start adds a second entry. This shows that the
    // setting was what kept the tip away.
    ProfileKeys::tips.write(1);
    m_dialogs->handleDialog([](QDialog&) { return int(QDialog::Rejected); });
    startApp();
    QCOMPARE(m_dialogs->dialogsShown,
             (QStringList{CTipDlg::Control::Dialog, CTipDlg::Control::Dialog}));
}

void TestInternetCommands::helpTopicsOpensTheManual() {
    startApp();
    // No document has been opened, so the manual has to be available without a source window.
    QVERIFY(isEnabled(Cmd::HelpTopics));
    QVERIFY(execute(Cmd::HelpTopics));
    HelpWindow* help = HelpWindow::current();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->currentTopic(), HelpWindow::kContents);
    QStringList topics;
    for (int row = 0; row < help->contents()->count(); ++row)
        topics << help->contents()->item(row)->text();
    // Looks for each title anywhere in the list, so neither their order nor further topics matter.
    for (const char* topic :
         {"Getting started", "The editor and colouring", "Workspaces and the wizard",
          "Make settings and the switches", "The build commands and the Build Window",
          "Error codes", "Keyboard shortcuts", "Settings and where they live"})
        QVERIFY2(topics.contains(topic), topic);
    // One window serves every request.
    QVERIFY(execute(Cmd::HelpTopics));
    // The same pointer after a second request means that the window was reused and not replaced.
    QCOMPARE(HelpWindow::current(), help);
}

void TestInternetCommands::manualListsErrorCodesAndShortcuts() {
    startApp();
    QVERIFY(execute(Cmd::HelpTopics));
    // Reads the text as the window first shows it, with no topic chosen, so the codes and the
    // shortcuts have to be in that one page.
    const QString text = HelpWindow::current()->browser()->toPlainText();
    QVERIFY(text.contains("0Ch"));
    QVERIFY(text.contains("'Include file not found'"));
    // Codes that have no message of their own must not be listed.
    QVERIFY(!text.contains("Undefined Error"));
    for (const char* key : {"F7", "F8", "F9", "F10", "Ctrl+Shift+U", "Shift+F1"})
        QVERIFY2(text.contains(key), key);
    QVERIFY(text.contains("Check syntax"));
    QVERIFY(text.contains("VersionFileUrl"));
}

void TestInternetCommands::helpKeyOpensTheTopicOfTheActiveWindow() {
    startApp();
    m_app->frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_app->frame()));
    m_app->app().documents().OnFileNew();
    CKeltoView* view = m_app->app().documents().activeView();
    view->setFocus();
    // The topic depends on the active window, so the test waits until the view really has the
    // focus, which may take a turn of the event loop.
    QTRY_VERIFY(view->hasFocus());
    QVERIFY(execute(Cmd::Help));
    QCOMPARE(HelpWindow::current()->currentTopic(), HelpWindow::kEditorTopic);
}

// Covers three kinds of target: an editor, a toolbar button that would normally run a command, and
// a tree.
void TestInternetCommands::shiftF1OpensTheTopicOfWhatIsClicked_data() {
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("topic");
    QTest::newRow("source window") << "view" << HelpWindow::kEditorTopic;
    QTest::newRow("Assemble button") << "assemble" << HelpWindow::kBuildTopic;
    QTest::newRow("workspace tree") << "tree" << HelpWindow::kWorkspaceTopic;
}

void TestInternetCommands::shiftF1OpensTheTopicOfWhatIsClicked() {
    QFETCH(QString, clicked);
    QFETCH(QString, topic);
    startApp();
    CMainFrame& frame = m_app->frame();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    m_app->app().documents().OnFileNew();
    QVERIFY(isEnabled(Cmd::ContextHelp));
    QVERIFY(execute(Cmd::ContextHelp));
    // The command returns at once with the mode switched on; the topic is chosen by the click that
    // follows.
    QVERIFY(ContextHelpMode::isActive());
    QCOMPARE(frame.statusBar()->currentMessage(), "Select an object on which to get Help");
    // In a scroll area the viewport receives the mouse, so the view and the tree are clicked
    // there. The button is found through its action on the toolbar, which gives null if it is not
    // there.
    QWidget* target =
        clicked == "view" ? m_app->app().documents().activeView()->viewport()
        : clicked == "tree"
            ? static_cast<QWidget*>(frame.tree()->viewport())
            : frame.toolBar(CMainFrame::ButtonBarId)->widgetForAction(frame.action(Cmd::Assemble));
    QVERIFY(target);
    // Created after the ContextHelp command has run, so it records just what the click sets off.
    QSignalSpy ran(&TestSupport::currentApp()->router(), &CommandRouter::commandExecuted);
    QTest::mouseClick(target, Qt::LeftButton);
    // One click ends the mode, whatever it hit.
    QVERIFY(!ContextHelpMode::isActive());
    QVERIFY(HelpWindow::current());
    QCOMPARE(HelpWindow::current()->currentTopic(), topic);
    QVERIFY(ran.isEmpty()); // the click only chose the topic
    // Waits, since the usual message may come back only after the event loop has run.
    QTRY_COMPARE(frame.statusBar()->currentMessage(), "For Help, press F1");
}

// Leaving by the key must end the mode without choosing a topic, so no help window may exist
// afterwards.
void TestInternetCommands::escapeLeavesTheHelpMode() {
    startApp();
    m_app->frame().show();
    QVERIFY(execute(Cmd::ContextHelp));
    QTest::keyClick(&m_app->frame(), Qt::Key_Escape);
    QVERIFY(!ContextHelpMode::isActive());
    QVERIFY(!HelpWindow::current());
}

VKELTO_TEST_MAIN(TestInternetCommands)
#include "tst_internetcommands.moc"
