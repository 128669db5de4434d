/*
 * Starts the program on Qt's offscreen platform with two described screens and checks that the
 * help window lies wholly on the screen where the main window is. main writes the screen
 * description to a temporary file and names it in the environment before the application object
 * exists. The test then runs once for each screen, found by its name.
 */
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "internet/HelpWindow.h"
#include "mainframe/CMainFrame.h"

namespace {

// Two screens side by side; the second is smaller than the manual's usual size.
constexpr const char* kScreens = R"({"screens": [
    {"name": "left", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96},
    {"name": "right", "x": 1280, "y": 0, "width": 800, "height": 560, "logicalDpi": 96}]})";

// Gives null when no screen has the name; the test then skips.
QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

} // namespace

// The manual opens on the screen that holds the main window, whole.
class TestHelpPlacement : public QObject {
    Q_OBJECT

private slots:
    void theManualOpensOnTheMainWindowsScreen_data() {
        QTest::addColumn<QString>("screen");
        QTest::newRow("first screen") << "left";
        QTest::newRow("second, smaller screen") << "right";
    }

    void theManualOpensOnTheMainWindowsScreen() {
        QFETCH(QString, screen);
        QScreen* target = screenNamed(screen);
        // Reached when the platform did not take up the screen description, so the test skips
        // instead of failing.
        if (QGuiApplication::screens().size() < 2 || !target)
            QSKIP("the platform offers only one screen");
        TestSupport::StartedApp started;
        QVERIFY(started.started());
        CMainFrame& frame = started.frame();
        // The geometry is in coordinates shared by both screens, so the right screen starts at x =
        // 1280. With its full 800 x 560 available, the main window becomes 740 x 500, placed at
        // (1310, 30).
        const QRect free = target->availableGeometry();
        frame.setGeometry(free.adjusted(30, 30, -30, -30));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(started.app().router().execute(Cmd::HelpTopics));
        HelpWindow* help = HelpWindow::current();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        // frameGeometry() includes the title bar and borders, so the whole window has to fit and
        // not just its contents.
        QVERIFY2(free.contains(help->frameGeometry()),
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(help->frameGeometry().x())
                                .arg(help->frameGeometry().y())
                                .arg(help->frameGeometry().width())
                                .arg(help->frameGeometry().height())));
        help->close();
    }
};

// A main of its own is needed because Qt reads the platform variable when the application object
// is constructed.
int main(int argc, char** argv) {
    TestSupport::prepareEnvironment();
    // Lives until main returns, so the file is still there when the platform reads it.
    QTemporaryDir folder;
    QFile screens(folder.filePath("screens.json"));
    // Closing the file flushes it before its name is passed on. If writing fails, the variable
    // keeps the value it had.
    if (screens.open(QIODevice::WriteOnly) && screens.write(kScreens) > 0) {
        screens.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    KeltoApplication app(argc, argv);
    TestSupport::recordInstallFolder();
    TestHelpPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_helpplacement.moc"
