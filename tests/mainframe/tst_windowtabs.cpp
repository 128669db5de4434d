#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QTabBar>
#include <memory>

#include "../editor/RunningApp.h"
#include "app/ProfileKeys.h"
#include "editor/CChildFrame.h"
#include "editor/EditorPropertySheet.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/CommandIds.h"
#include "mainframe/CommandRouter.h"
#include "mainframe/WindowTabs.h"

// The main area's windows as tabs, chosen on the Document page of Editor Properties: the
// real sheet, the real area with its tab bar and the real Window menu actions.
class TestWindowTabs : public QObject {
    Q_OBJECT

    std::unique_ptr<RunningApp> m_run;

    CKeltoApp& app() { return *m_run->app; }
    CMainFrame& frame() { return *app().mainFrame(); }
    CMdiClient& area() { return *frame().mdiClient(); }
    QTabBar* tabBar() { return frame().windowTabs().tabBar(); }

    // Sets "Show windows as tabs" on the Document page and presses OK; returns whether the
    // box was checked when the page showed.
    bool chooseTabs(bool tabbed) {
        bool shown = false;
        m_run->dialogs->handleDialog([&](QDialog& dialog) {
            qobject_cast<CPropertySheet*>(&dialog)->setCurrentPage(2);
            auto* box = control<QCheckBox>(dialog, "1088");
            shown = box->isChecked();
            if (box->isChecked() != tabbed)
                box->click();
            return press(dialog, "1");
        });
        app().router().execute(Cmd::EditorProperties);
        return shown;
    }
    bool enabledInMenu(int command) {
        QAction* action = frame().action(command);
        frame().updateActions({action});
        return action->isEnabled();
    }
    QStringList tabTexts() {
        QStringList texts;
        for (int i = 0; tabBar() && i < tabBar()->count(); ++i)
            texts << tabBar()->tabText(i);
        return texts;
    }
    CKeltoView* openFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        file.write(bytes);
        file.close();
        CKeltoDoc* document = app().documents().OpenDocumentFile(path);
        return document ? document->view() : nullptr;
    }

private slots:
    void init() { m_run = std::make_unique<RunningApp>(); }
    void cleanup() { m_run.reset(); }

    void theWindowsBecomeTabsAndBackMaximisedWindows() {
        QTemporaryDir dir;
        CKeltoView* first = openFile(dir.filePath("first.asm"), "nop\r\n");
        CKeltoView* second = openFile(dir.filePath("second.inc"), "ret\r\n");
        QVERIFY(first && second);
        QCOMPARE(area().viewMode(), QMdiArea::SubWindowView);
        QVERIFY(enabledInMenu(Cmd::Cascade));
        QVERIFY(enabledInMenu(Cmd::Tile));

        QVERIFY(!chooseTabs(true));
        QCOMPARE(ProfileKeys::tabbed.read(), 1);
        QCOMPARE(area().viewMode(), QMdiArea::TabbedView);
        QVERIFY(tabBar() && tabBar()->isVisible());
        QCOMPARE(tabTexts(), (QStringList{"first.asm", "second.inc"}));
        QCOMPARE(tabBar()->tabToolTip(0), dir.filePath("first.asm"));
        QVERIFY(tabBar()->tabsClosable());
        QVERIFY(tabBar()->isMovable());
        QCOMPARE(tabBar()->currentIndex(), 1);
        QVERIFY(!enabledInMenu(Cmd::Cascade));
        QVERIFY(!enabledInMenu(Cmd::Tile));
        QVERIFY(!app().router().execute(Cmd::Tile));
        // A click on a tab makes its window the active one.
        QTest::mouseClick(tabBar(), Qt::LeftButton, {}, tabBar()->tabRect(0).center());
        QCOMPARE(app().documents().activeView(), first);
        // A window opened now gets its tab.
        m_run->newView("");
        QCOMPARE(tabTexts(), (QStringList{"first.asm", "second.inc", "kelto1"}));

        QVERIFY(chooseTabs(false));
        QCOMPARE(ProfileKeys::tabbed.read(), 0);
        QCOMPARE(area().viewMode(), QMdiArea::SubWindowView);
        QVERIFY(!tabBar());
        QVERIFY(area().activeSubWindow()->isMaximized());
        QVERIFY(enabledInMenu(Cmd::Cascade));
        // The next window activated is maximised as well.
        QMdiSubWindow* active = area().activeSubWindow();
        area().activateNextSubWindow();
        QVERIFY(area().activeSubWindow() != active);
        QVERIFY(area().activeSubWindow()->isMaximized());
    }

    void theTabOfAModifiedDocumentIsMarked() {
        QTemporaryDir dir;
        CKeltoView* first = openFile(dir.filePath("first.asm"), "nop\r\n");
        CKeltoView* second = openFile(dir.filePath("second.asm"), "ret\r\n");
        chooseTabs(true);
        first->ReplaceSel("inc ax\r\n");
        QCOMPARE(tabTexts(), (QStringList{"first.asm*", "second.asm"}));
        // Moved, the tabs keep their marks.
        tabBar()->moveTab(0, 1);
        QCOMPARE(tabTexts(), (QStringList{"second.asm", "first.asm*"}));
        second->ReplaceSel("x");
        QCOMPARE(tabTexts(), (QStringList{"second.asm*", "first.asm*"}));
        QCOMPARE(app().documents().activeView(), second);
        QVERIFY(app().router().execute(Cmd::EditUndo));
        QCOMPARE(tabTexts(), (QStringList{"second.asm", "first.asm*"}));
        QVERIFY(app().documents().DoFileSave(*app().documents().documents().first()));
        QCOMPARE(tabTexts(), (QStringList{"second.asm", "first.asm"}));
    }

    void aTabsCloseButtonClosesItsDocumentAskingFirst() {
        QTemporaryDir dir;
        CKeltoView* first = openFile(dir.filePath("first.asm"), "nop\r\n");
        openFile(dir.filePath("second.asm"), "ret\r\n");
        chooseTabs(true);
        first->ReplaceSel("inc ax\r\n");
        auto closeButton = [this](int tab) {
            return qobject_cast<QAbstractButton*>(tabBar()->tabButton(tab, QTabBar::RightSide));
        };
        QVERIFY(closeButton(0));
        m_run->dialogs->answer(UserDialogs::Answer::Cancel);
        closeButton(0)->click();
        QCOMPARE(m_run->dialogs->messages.size(), 1);
        QCOMPARE(tabTexts(), (QStringList{"first.asm*", "second.asm"}));
        m_run->dialogs->answer(UserDialogs::Answer::No);
        closeButton(0)->click();
        QTRY_COMPARE(tabTexts(), QStringList{"second.asm"});
        QCOMPARE(app().documents().documents().size(), 1);
        closeButton(0)->click();
        QTRY_VERIFY(app().documents().documents().isEmpty());
        QCOMPARE(m_run->dialogs->messages.size(), 2);
        QVERIFY(m_run->dialogs->allAnswersUsed());
    }

    void theChoiceIsKeptForTheNextStart() {
        m_run.reset();
        TestSupport::clearProfile();
        ProfileKeys::tabbed.write(1);
        {
            TestSupport::StartedApp started;
            QVERIFY(started.started());
            QCOMPARE(started.frame().mdiClient()->viewMode(), QMdiArea::TabbedView);
            started.app().documents().OnFileNew();
            QCOMPARE(started.frame().windowTabs().tabBar()->tabText(0), QString("kelto1"));
        }
        m_run = std::make_unique<RunningApp>();
        QCOMPARE(frame().mdiClient()->viewMode(), QMdiArea::SubWindowView);
    }
};

VKELTO_TEST_MAIN(TestWindowTabs)
#include "tst_windowtabs.moc"
