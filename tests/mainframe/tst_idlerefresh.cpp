#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QSignalSpy>

#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"

// What the idle refresh after each key shows keeps following what it shows, though it no
// longer asks the window system each time: the clipboard's text and the caption's mark.
class TestIdleRefresh : public QObject {
    Q_OBJECT
    static CKeltoApp& app() { return *TestSupport::currentApp(); }
    static CMainFrame& frame() { return *app().mainFrame(); }
    static bool focusedView() {
        if (!app().router().execute(Cmd::FileNew))
            return false;
        frame().activateWindow();
        if (!QTest::qWaitForWindowActive(&frame()))
            return false;
        CKeltoView* view = app().documents().activeView();
        view->setFocus();
        return QTest::qWaitFor([view] { return QApplication::focusWidget() == view; });
    }
    // The states after a refresh that follows the change: Paste on the toolbar, New from
    // Clipboard in the menu.
    static bool pasteFollows(bool enabled) {
        app().router().scheduleRefresh();
        return QTest::qWaitFor(
                   [enabled] { return frame().action(Cmd::EditPaste)->isEnabled() == enabled; }) &&
               app().router().state(Cmd::NewFromClipboard).enabled == enabled;
    }

private slots:
    void cleanup() { QApplication::clipboard()->clear(); }

    void pasteFollowsEachChangeOfTheClipboard() {
        TestSupport::StartedApp started;
        QVERIFY(started.started());
        QVERIFY(focusedView());
        QClipboard& clipboard = *QApplication::clipboard();
        clipboard.clear();
        QVERIFY(pasteFollows(false));
        // Refreshes with nothing changed in between keep the answer.
        QVERIFY(pasteFollows(false));
        clipboard.setText("nop");
        QVERIFY(pasteFollows(true));
        QVERIFY(pasteFollows(true));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        clipboard.setImage(picture);
        QVERIFY(pasteFollows(false));
        clipboard.setText("int 21h");
        QVERIFY(pasteFollows(true));
        clipboard.clear();
        QVERIFY(pasteFollows(false));
    }

    void theCaptionsMarkFollowsTheActiveDocument() {
        TestSupport::StartedApp started;
        QVERIFY(started.started());
        QVERIFY(focusedView());
        CKeltoView* first = app().documents().activeView();
        QTest::keyClicks(first, "nop");
        QTRY_VERIFY(frame().isWindowModified());
        // Another refresh with the document still modified keeps the mark.
        QSignalSpy refreshed(&app().router(), &CommandRouter::refreshRequested);
        app().router().scheduleRefresh();
        QVERIFY(refreshed.wait());
        QVERIFY(frame().isWindowModified());
        QVERIFY(focusedView());
        QTRY_VERIFY(!frame().isWindowModified());
        QTest::keyClicks(app().documents().activeView(), "x");
        QTRY_VERIFY(frame().isWindowModified());
        QVERIFY(app().router().execute(Cmd::EditUndo));
        QTRY_VERIFY(!frame().isWindowModified());
    }
};

VKELTO_TEST_MAIN(TestIdleRefresh)
#include "tst_idlerefresh.moc"
