/*
 * Opens the About box through the command router while no source window is open, and checks its
 * texts and its two buttons. ScriptedDialogs plays the user: runAbout queues a handler that
 * performs a test's steps, presses OK and hands back the box's result. The steps copy what they
 * see into local variables, and the tests compare those once the box has gone. RecordedLinks
 * catches the addresses that would otherwise go to the desktop.
 */
#include <QtTest>

#include <QLabel>
#include <QPushButton>

#include "../internet/RecordedLinks.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "internet/AboutDialog.h"
#include "internet/CVersionCheckDlg.h"
#include "internet/WebLinks.h"
#include "platform/ProfileKeys.h"

namespace {

QPushButton* button(QDialog& dialog, const char* id) {
    return dialog.findChild<QPushButton*>(id);
}

// Labels without text are left out, so the list holds just what can be read in the box.
QStringList labels(QDialog& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aboutShowsProductMakerAndVersion();
    void siteButtonOpensTheProductPageAndStays();
    void versionButtonRunsTheCheckWithoutASourceWindow_data();
    void versionButtonRunsTheCheckWithoutASourceWindow();

private:
    // Runs About with no source window open and works the box with the given steps.
    void runAbout(const std::function<void(QDialog&)>& steps);

    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TestSupport::StartedApp> m_app;
    std::unique_ptr<RecordedLinks> m_links;
};

// The profile is cleared and both recorders are installed before the application starts, so
// start-up runs on default settings and whatever it shows or opens is caught.
void TestAbout::init() {
    TestSupport::clearProfile();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_links = std::make_unique<RecordedLinks>();
    m_app = std::make_unique<TestSupport::StartedApp>();
    QVERIFY(m_app->started());
}

// The application goes first, while the recorders still stand to catch what its closing may cause.
// Only then is the list of unexpected dialogs final enough to check.
void TestAbout::cleanup() {
    m_app.reset();
    m_links.reset();
    QVERIFY2(m_dialogs->unexpected.isEmpty(), qPrintable(m_dialogs->unexpected.join("; ")));
    m_dialogs.reset();
}

void TestAbout::runAbout(const std::function<void(QDialog&)>& steps) {
    // steps is captured by reference, so the box has to be worked before runAbout returns.
    m_dialogs->handleDialog([&steps](QDialog& dialog) {
        steps(dialog);
        button(dialog, CAboutDlg::Control::Ok)->click();
        return dialog.result();
    });
    QVERIFY(TestSupport::currentApp()->router().state(Cmd::About).enabled);
    QVERIFY(TestSupport::currentApp()->router().execute(Cmd::About));
    // Looks at the first dialog, because the steps may have opened another one from inside the
    // box.
    QCOMPARE(m_dialogs->dialogsShown.first(), CAboutDlg::Control::Dialog);
}

void TestAbout::aboutShowsProductMakerAndVersion() {
    // Written before the box opens; the site button's caption is this base followed by the product
    // page's path.
    ProfileKeys::MakerSiteBase.write("http://maker.example");
    QString caption, version, site;
    QStringList texts;
    runAbout([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        version = button(dialog, CAboutDlg::Control::Version)->text();
        site = button(dialog, CAboutDlg::Control::Site)->text();
        texts = labels(dialog);
    });
    QCOMPARE(caption, "About kelto");
    QCOMPARE(version, "v00.15.00");
    QCOMPARE(site, "http://maker.example/~vrl/quintara.htm");
    QVERIFY(texts.contains("Quintara Visual Assembler"));
    QVERIFY(texts.contains("Vandrell Software"));
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestAbout::siteButtonOpensTheProductPageAndStays() {
    bool open = false;
    runAbout([&](QDialog& dialog) {
        // No finished signal after the click means that the box stayed open. This is read inside
        // the steps, since the OK click that follows them ends the box.
        QSignalSpy finished(&dialog, &QDialog::finished);
        button(dialog, CAboutDlg::Control::Site)->click();
        open = finished.isEmpty();
    });
    QCOMPARE(m_links->opened, QList<QUrl>{QUrl(WebLinks::productPage())});
    QVERIFY(open);
}

void TestAbout::versionButtonRunsTheCheckWithoutASourceWindow_data() {
    QTest::addColumn<bool>("consent");
    QTest::newRow("No returns to the box") << false;
    QTest::newRow("Yes shows the check") << true;
}

void TestAbout::versionButtonRunsTheCheckWithoutASourceWindow() {
    QFETCH(bool, consent);
    // The menu command is disabled without a source window, yet the button in the box must still
    // run the check.
    QVERIFY(!TestSupport::currentApp()->router().state(Cmd::CheckVersion).enabled);
    m_dialogs->answer(consent ? UserDialogs::Answer::Yes : UserDialogs::Answer::No);
    bool open = false;
    runAbout([&](QDialog& dialog) {
        // Queued while the About handler is still running, so it is there when the button opens a
        // second dialog. It accepts a CVersionCheckDlg and returns -1 for another type.
        if (consent)
            m_dialogs->handleDialog([](QDialog& check) {
                return qobject_cast<CVersionCheckDlg*>(&check) ? int(QDialog::Accepted) : -1;
            });
        QSignalSpy finished(&dialog, &QDialog::finished);
        button(dialog, CAboutDlg::Control::Version)->click();
        open = finished.isEmpty();
    });
    QCOMPARE(m_dialogs->messageTexts(), QStringList{VersionCheck::kConsentQuestion});
    // With consent the check comes after the About box in the list; without it the box stands
    // alone.
    QCOMPARE(m_dialogs->dialogsShown,
             consent ? (QStringList{CAboutDlg::Control::Dialog, CVersionCheckDlg::Control::Dialog})
                     : QStringList{CAboutDlg::Control::Dialog});
    QVERIFY(open);
}

VKELTO_TEST_MAIN(TestAbout)
#include "tst_about.moc"
