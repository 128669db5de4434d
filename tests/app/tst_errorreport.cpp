/*
 * Checks the report shown when an exception escapes a command or an event handler. Tests add
 * commands that throw, queue the answers to the coming dialogs, run the command through the router
 * and then compare the messages and the stored internal error code. The answers are used up in
 * order: first the one to the report, then one to each further question. An app has to be started
 * before commands can be added, since they go into that app's command map.
 */
#include <stdexcept>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "app/ErrorReport.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "platform/InternalError.h"

namespace {
// Commands that exist only in these tests.
constexpr int kRaiseWithCode = 40001;
// Raises without a code, so the report shows whatever internalErrorCode holds at that moment.
constexpr int kRaiseWithoutCode = 40002;
constexpr int kThrowOther = 40003;
} // namespace

// The report of an exception that escaped a command: its text and what each answer does.
class TestErrorReport : public QObject {
    Q_OBJECT

    static CKeltoApp& app() { return *TestSupport::currentApp(); }
    // True even for a command that throws, because the exception is caught and reported before
    // execute returns.
    static bool run(int command) { return app().router().execute(command); }

    static void addFailingCommands() {
        app()
            .commands()
            .on(kRaiseWithCode, [] { RaiseInternalError(app().state(), 2); })
            .on(kRaiseWithoutCode, [] { RaiseInternalError(); })
            .on(kThrowOther, [] { throw std::runtime_error("disk on fire"); });
    }

    // Builds the whole report for a command run through the router. The window id is padded to at
    // least four hex digits and the command to eight: 40001 is 0x9C41 and appears as 00009C41. The
    // caller passes the internal code already formatted.
    static QString expectedText(quint32 command, const QString& internal) {
        return QString("An unhandled/internal error occurred in your program.\n\n"
                       "type\tCUserException\n"
                       "HWND\t0x%1\nmsg\t0x03E8\nwParam\t0x%2\nlParam\t0x00000000\nInternal\t%3"
                       "\nVersion\t00.15.00"
                       "\n\nPlease send the above information to the author."
                       "\n         See the documentation on how to contact the author."
                       "\n\nSelect:\n\tAbort \tto terminate the program;"
                       "\n\tRetry \tto let MFC handle the error; or"
                       "\n\tIgnore \tto ignore it and continue."
                       "\n\nAfter this dialog, you'll have a chance to save modified documents.")
            .arg(QString::number(app().mainFrame()->winId(), 16).toUpper().rightJustified(4, '0'))
            .arg(QString::number(command, 16).toUpper().rightJustified(8, '0'))
            .arg(internal);
    }

private slots:
    void init() { TestSupport::clearProfile(); }

    void internalErrorShowsItsCodeAndIgnoreResetsIt() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        addFailingCommands();
        dialogs.answer(UserDialogs::Answer::Ignore);
        QVERIFY(run(kRaiseWithCode));
        QCOMPARE(dialogs.messages.size(), 1);
        const UserDialogs::Message report = dialogs.messages.first();
        QCOMPARE(report.caption, QString("Error!"));
        QCOMPARE(report.buttons, UserDialogs::Buttons::AbortRetryIgnore);
        QCOMPARE(report.text, expectedText(kRaiseWithCode, "0x00000002"));
        // Ignore puts the code back to -1. As 32 bits that is 0xFFFFFFFF, which is what the second
        // report, raised without a code, shows below.
        QCOMPARE(app().state().internalErrorCode, -1);
        dialogs.answer(UserDialogs::Answer::Ignore);
        QVERIFY(run(kRaiseWithoutCode));
        QCOMPARE(dialogs.messages.size(), 2);
        QCOMPARE(dialogs.messages[1].text, expectedText(kRaiseWithoutCode, "0xFFFFFFFF"));
    }

    void aLaterReportWithoutANewCodeShowsTheOldOne() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        addFailingCommands();
        // Stands for a code left over from an earlier error.
        app().state().internalErrorCode = 0x1234;
        dialogs.answer(UserDialogs::Answer::Retry);
        QVERIFY(run(kRaiseWithoutCode));
        QVERIFY(dialogs.lastMessage().text.contains("Internal\t0x00001234\n"));
        // Retry, unlike Ignore, leaves the code as it was.
        QCOMPARE(app().state().internalErrorCode, 0x1234);
    }

    void retryShowsNothingMoreForTheInternalError() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        addFailingCommands();
        dialogs.answer(UserDialogs::Answer::Retry);
        QVERIFY(run(kRaiseWithCode));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(app().state().internalErrorCode, 2);
        QVERIFY(started.frame().isVisible());
    }

    // For an exception other than the internal one, Retry brings up a second message with the text
    // of what().
    void retryShowsTheMessageOfAnyOtherError() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        addFailingCommands();
        dialogs.answer(UserDialogs::Answer::Retry);
        QVERIFY(run(kThrowOther));
        QCOMPARE(dialogs.messages.size(), 2);
        QVERIFY(dialogs.messages[0].text.contains("type\tstd::runtime_error\n"));
        QCOMPARE(dialogs.messages[1].text, QString("disk on fire"));
    }

    void everyAnswerOffersToSaveModifiedDocuments_data() {
        QTest::addColumn<UserDialogs::Answer>("answer");
        QTest::newRow("Abort") << UserDialogs::Answer::Abort;
        QTest::newRow("Retry") << UserDialogs::Answer::Retry;
        QTest::newRow("Ignore") << UserDialogs::Answer::Ignore;
    }
    void everyAnswerOffersToSaveModifiedDocuments() {
        QFETCH(UserDialogs::Answer, answer);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        addFailingCommands();
        int terminated = 0;
        // Replaces the real termination, which would end the test process on Abort, with a
        // counter.
        app().errorReport().setTerminate([&terminated] { ++terminated; });
        QVERIFY(run(Cmd::FileNew));
        QVERIFY(run(Cmd::FileNew));
        // Two documents are open but one alone is changed, so a single question follows the report
        // and two messages are expected in all.
        app().documents().documents().first()->view()->ReplaceSel("nop");
        dialogs.answer(answer);
        // No discards the change, which avoids a dialog for a file name.
        dialogs.answer(UserDialogs::Answer::No);
        QVERIFY(run(kRaiseWithCode));
        QCOMPARE(dialogs.messages.size(), 2);
        QCOMPARE(dialogs.messages[1].text, QString("Save changes to kelto1?"));
        QCOMPARE(terminated, answer == UserDialogs::Answer::Abort ? 1 : 0);
    }

    // The new document is created before the error is raised and must still be there afterwards.
    // It is unmodified, so no question about saving follows and one answer is enough.
    void whatTheCommandDidBeforeTheErrorStaysDone() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        app().commands().on(kRaiseWithCode, [] {
            app().documents().OnFileNew();
            RaiseInternalError(app().state(), 7);
        });
        dialogs.answer(UserDialogs::Answer::Ignore);
        QVERIFY(run(kRaiseWithCode));
        QCOMPARE(app().documents().documents().size(), 1);
        QCOMPARE(app().state().internalErrorCode, -1);
    }

    // An error raised while an event is handled (here a key release in a source view) is
    // reported with the window and the event's type, and the program goes on.
    void errorInAnEventHandlerReachesTheReport() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        CKeltoView* view = app().documents().activeView();
        // The key press has already put "a" into the text when the release raises the error. The
        // document is therefore modified, and the question about saving needs the second answer.
        connect(view, &CKeltoView::keyReleased, view, [] { RaiseInternalError(app().state(), 5); });
        dialogs.answer(UserDialogs::Answer::Ignore);
        dialogs.answer(UserDialogs::Answer::No);
        QTest::keyClick(view, Qt::Key_A);
        QCOMPARE(dialogs.messages.size(), 2);
        const QString text = dialogs.messages[0].text;
        QVERIFY(text.contains("Internal\t0x00000005\n"));
        // 7 is the value of QEvent::KeyRelease; for a command this field holds 0x03E8 instead.
        QVERIFY(text.contains("msg\t0x0007\n"));
        // The window reported is the main frame, although the event went to the view.
        QVERIFY(text.contains(QString("HWND\t0x%1\n")
                                  .arg(QString::number(started.frame().winId(), 16)
                                           .toUpper()
                                           .rightJustified(4, '0'))));
        QCOMPARE(app().state().internalErrorCode, -1);
        QCOMPARE(view->GetText(), QString("a"));
    }

    void typeNamesTheException() {
        QCOMPARE(ErrorReport::typeName(std::make_exception_ptr(CUserException())),
                 QString("CUserException"));
        QCOMPARE(ErrorReport::typeName(std::make_exception_ptr(std::runtime_error("x"))),
                 QString("std::runtime_error"));
        // Something thrown that is no exception class, here an int, has no name to give.
        QCOMPARE(ErrorReport::typeName(std::make_exception_ptr(42)), QString("unknown"));
    }
};

VKELTO_TEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
