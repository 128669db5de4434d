#include <QLabel>
#include <QtTest>

#include "PrivateXServer.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "commands/CommandIds.h"
#include "mainframe/CMainFrame.h"

// Qt's headers come first: the X headers define names such as None and KeyPress.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace {

Display* xDisplay() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// Locks or unlocks the keyboard's modifiers in the X server, as pressing the lock keys would.
void lockModifiers(unsigned mask, bool on) {
    Display* display = xDisplay();
    XkbLockModifiers(display, XkbUseCoreKbd, mask, on ? mask : 0);
    XSync(display, False);
}

unsigned modifierOf(KeySym key) {
    return XkbKeysymToModifiers(xDisplay(), key);
}

} // namespace

// The CAP and NUM panes show the keyboard's lock state, which the X server keeps for every
// program: it is read again at each key event and whenever a window of the program becomes
// active (another program may have changed it meanwhile).
class TestLockKeys : public QObject {
    Q_OBJECT

    static QString pane(TestSupport::StartedApp& started, int id) {
        return started.frame().statusPane(id)->text();
    }

private slots:
    void init() {
        if (!xDisplay())
            QSKIP("the lock keys are read from an X server, and none could be started");
        lockModifiers(modifierOf(XK_Caps_Lock) | modifierOf(XK_Num_Lock), false);
    }

    void cleanup() {
        if (xDisplay())
            lockModifiers(modifierOf(XK_Caps_Lock) | modifierOf(XK_Num_Lock), false);
    }

    void thePanesFollowTheLockKeysAtEachKey() {
        TestSupport::StartedApp started;
        QVERIFY(started.started());
        CMainFrame& frame = started.frame();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(pane(started, Cmd::CapsLockPane), QString());
        QCOMPARE(pane(started, Cmd::NumLockPane), QString());

        lockModifiers(modifierOf(XK_Caps_Lock), true);
        QTest::keyClick(frame.windowHandle(), Qt::Key_Shift);
        QTRY_COMPARE(pane(started, Cmd::CapsLockPane), QString("CAP"));
        QCOMPARE(pane(started, Cmd::NumLockPane), QString());

        lockModifiers(modifierOf(XK_Num_Lock), true);
        QTest::keyClick(frame.windowHandle(), Qt::Key_Shift);
        QTRY_COMPARE(pane(started, Cmd::NumLockPane), QString("NUM"));
        QCOMPARE(pane(started, Cmd::CapsLockPane), QString("CAP"));

        lockModifiers(modifierOf(XK_Caps_Lock), false);
        QTest::keyClick(frame.windowHandle(), Qt::Key_Shift);
        QTRY_COMPARE(pane(started, Cmd::CapsLockPane), QString());
        QCOMPARE(pane(started, Cmd::NumLockPane), QString("NUM"));
    }

    void thePanesFollowTheLockKeysWhenTheFrameIsActivated() {
        TestSupport::StartedApp started;
        QVERIFY(started.started());
        CMainFrame& frame = started.frame();
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));

        // Caps Lock pressed while another window had the keyboard.
        lockModifiers(modifierOf(XK_Caps_Lock), true);
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QTRY_COMPARE(pane(started, Cmd::CapsLockPane), QString("CAP"));
    }
};

int main(int argc, char** argv) {
    TestSupport::prepareEnvironment();
    TestSupport::usePrivateXServer();
    KeltoApplication app(argc, argv);
    TestSupport::recordInstallFolder();
    TestLockKeys test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lockkeys.moc"
