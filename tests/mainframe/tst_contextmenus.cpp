/*
 * Sends right clicks to the editor and checks which popup appears, what it offers, and what the
 * help command says about the word at the caret. init gives each test a fresh application. pointOf
 * and rightClick turn a character offset into mouse events, and shownPopup finds the menu that
 * results; the choice of popup and the cutting of the word are also tested without the mouse,
 * through popupFor and the command router.
 */
#include <QtTest>

#include <QMenu>

#include "../editor/RunningApp.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "commands/MenuResources.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/ContextMenus.h"

class TestContextMenus : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void popupChoice_data();
    void popupChoice();
    void rightClickShowsThePopupForTheKeysHeld_data();
    void rightClickShowsThePopupForTheKeysHeld();
    void shiftRightClickNamesTheClickedWord();
    void releaseWithAnotherButtonHeldIsAnInternalError();
    void helpWord_data();
    void helpWord();
    void helpOnItemNeedsText();

private:
    QPoint pointOf(CKeltoView* view, int character) const;
    void rightClick(CKeltoView* view, const QPoint& at, Qt::KeyboardModifiers modifiers,
                    Qt::MouseButtons heldAtRelease = Qt::NoButton);
    QMenu* shownPopup() const;

    std::unique_ptr<RunningApp> m_run;
};

void TestContextMenus::init() {
    m_run = std::make_unique<RunningApp>();
    QVERIFY(m_run->started);
}

void TestContextMenus::cleanup() {
    // A popup left open belongs to the main frame, so it is closed while the frame still exists.
    for (QMenu* menu : m_run->app->mainFrame()->findChildren<QMenu*>())
        if (menu->isVisible())
            menu->close();
    m_run.reset();
}

QPoint TestContextMenus::pointOf(CKeltoView* view, int character) const {
    const long position = view->positionOf(character);
    const long x = view->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position);
    const long y = view->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position);
    const long height = view->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL);
    return QPoint(int(x) + 1, int(y + height / 2));
}

void TestContextMenus::rightClick(CKeltoView* view, const QPoint& at,
                                  Qt::KeyboardModifiers modifiers, Qt::MouseButtons heldAtRelease) {
    QWidget* target = view->viewport();
    const QPointF global = target->mapToGlobal(QPointF(at));
    // The buttons argument holds the state after the event, so the right button is listed in the
    // press and missing from the release; heldAtRelease is listed in both.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::RightButton,
                      Qt::RightButton | heldAtRelease, modifiers);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::RightButton,
                        heldAtRelease, modifiers);
    QCoreApplication::sendEvent(target, &release);
}

// The main frame may own other menus as well; the name prefix tells the popups apart. Returns null
// while none is on screen.
QMenu* TestContextMenus::shownPopup() const {
    for (QMenu* menu : m_run->app->mainFrame()->findChildren<QMenu*>())
        if (menu->objectName().startsWith("popup") && menu->isVisible())
            return menu;
    return nullptr;
}

// A popup of -1 means that none is shown. Another held button wins over the keys: left with Shift
// gives -1, not the Shift popup.
void TestContextMenus::popupChoice_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("popup");
    using namespace ContextMenus;
    QTest::newRow("no key") << int(kRightButton) << int(MenuResources::StandardPopup);
    QTest::newRow("right flag already cleared") << 0 << int(MenuResources::StandardPopup);
    QTest::newRow("Shift") << (kRightButton | kShift) << int(MenuResources::ShiftPopup);
    QTest::newRow("Ctrl") << (kRightButton | kCtrl) << int(MenuResources::CtrlPopup);
    QTest::newRow("Shift and Ctrl")
        << (kRightButton | kShift | kCtrl) << int(MenuResources::ShiftCtrlPopup);
    QTest::newRow("left held") << int(kLeftButton) << -1;
    QTest::newRow("middle held") << int(kMiddleButton) << -1;
    QTest::newRow("left held with Shift") << (kLeftButton | kShift) << -1;
}

void TestContextMenus::popupChoice() {
    QFETCH(int, flags);
    QFETCH(int, popup);
    QCOMPARE(ContextMenus::popupFor(flags), popup);
}

void TestContextMenus::rightClickShowsThePopupForTheKeysHeld_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("popup");
    QTest::addColumn<int>("firstCommand");
    QTest::newRow("standard") << int(Qt::NoModifier) << "popup0" << int(Cmd::FileNew);
    QTest::newRow("Ctrl") << int(Qt::ControlModifier) << "popup2" << int(Cmd::EditorProperties);
    QTest::newRow("Shift+Ctrl") << int(Qt::ShiftModifier | Qt::ControlModifier) << "popup3"
                                << int(Cmd::ShiftCtrlRightClick);
}

void TestContextMenus::rightClickShowsThePopupForTheKeysHeld() {
    QFETCH(int, modifiers);
    QFETCH(QString, popup);
    QFETCH(int, firstCommand);
    CKeltoView* view = m_run->newView("mov ax,bx");
    rightClick(view, pointOf(view, 2), Qt::KeyboardModifiers(modifiers));
    // The popup need not be up when the click returns, so its appearance is waited for.
    QTRY_VERIFY(shownPopup() != nullptr);
    QMenu* menu = shownPopup();
    QCOMPARE(menu->objectName(), popup);
    QVERIFY(!menu->actions().isEmpty());
    // Compares pointers: the entry is the main frame's own action, not a copy, so text and enabled
    // state are shared.
    QCOMPARE(menu->actions().first(), m_run->app->mainFrame()->action(firstCommand));
    if (firstCommand == Cmd::ShiftCtrlRightClick)
        QVERIFY(!menu->actions().first()->isEnabled());
    QVERIFY(m_run->dialogs->messages.isEmpty());
}

void TestContextMenus::shiftRightClickNamesTheClickedWord() {
    CKeltoView* view = m_run->newView("nop\r\nmov ax,bx\r\nint 21");
    const int line = view->LineIndex(1);
    rightClick(view, pointOf(view, line + 5), Qt::ShiftModifier);
    QTRY_VERIFY(shownPopup() != nullptr);
    QMenu* menu = shownPopup();
    QCOMPARE(menu->objectName(), QString("popup1"));
    QCOMPARE(menu->actions().size(), 1);
    QAction* entry = menu->actions().first();
    QCOMPARE(entry->text(), QString("Help on \"ax,bx\""));
    QVERIFY(entry->isEnabled());
    int start = 0;
    int end = 0;
    // The click also has to move the caret to 10 and leave nothing selected.
    view->GetSel(start, end);
    QCOMPARE(start, line + 5);
    QCOMPARE(end, line + 5);
    // The menus keep their own text for the command.
    QCOMPARE(m_run->app->mainFrame()->action(Cmd::HelpOnItem)->text().contains("ax,bx"), false);
    entry->trigger();
    QCOMPARE(m_run->dialogs->lastMessage().text, QString("Help on \"ax,bx\""));
}

void TestContextMenus::releaseWithAnotherButtonHeldIsAnInternalError() {
    CKeltoView* view = m_run->newView("mov ax,bx");
    // Queued before the click, since the report comes up while the release is being delivered.
    m_run->dialogs->answer(UserDialogs::Answer::Ignore);
    rightClick(view, pointOf(view, 1), Qt::NoModifier, Qt::LeftButton);
    QCOMPARE(m_run->dialogs->messages.size(), 1);
    const QString report = m_run->dialogs->lastMessage().text;
    QVERIFY(report.contains("Internal\t0x00000001"));
    QVERIFY(report.contains("msg\t0x0205"));
    QVERIFY(shownPopup() == nullptr);
}

void TestContextMenus::helpWord_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("result");
    const QString longWord(300, 'W');
    QTest::newRow("comma does not separate") << "mov ax,bx\r\nnop" << 4 << "Help on \"ax,bx\"";
    QTest::newRow("start of the line") << "mov ax,bx\r\nnop" << 0 << "Help on \"mov\"";
    QTest::newRow("inside a word") << "mov ax,bx\r\nnop" << 2 << "Help on \"mov\"";
    QTest::newRow("end of the line") << "mov\r\nnop" << 3 << "Help on \"mov\"";
    QTest::newRow("last line without a break") << "nop\r\nmov" << 5 << "Help on \"mov\"";
    QTest::newRow("on the space") << "mov ax" << 3 << "no selection";
    // Offset 5 is past mov and its break, at the start of the line without text.
    QTest::newRow("empty line") << "mov\r\n\r\nnop" << 5 << "no selection";
    QTest::newRow("a tab belongs to the word") << "\tmov ax" << 1 << "Help on \"\tmov\"";
    // The message has to stay under 256 characters: 9 for the opening words and quote, 245 of the
    // word and 1 for the closing quote make 255.
    QTest::newRow("word too long for the text is cut")
        << longWord << 10 << "Help on \"" + QString(245, 'W') + "\"";
    // The word begins at 2 and the caret at 280 lies beyond the part that fits, yet the word is
    // found and cut to the same 245.
    QTest::newRow("caret past the line buffer")
        << "a " + longWord << 280 << "Help on \"" + QString(245, 'W') + "\"";
}

void TestContextMenus::helpWord() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, result);
    CKeltoView* view = m_run->newView(text.toLatin1());
    // Equal ends place the caret without selecting anything.
    view->SetSel(caret, caret);
    QVERIFY(m_run->app->router().execute(Cmd::HelpOnItem));
    QCOMPARE(m_run->dialogs->messageTexts(), QStringList{result});
    QVERIFY(m_run->dialogs->lastMessage().text.size() < 256);
}

// The enabled state follows the text: one character put into the empty document is enough to
// enable the command.
void TestContextMenus::helpOnItemNeedsText() {
    CKeltoView* view = m_run->newView("");
    QVERIFY(!m_run->app->router().state(Cmd::HelpOnItem).enabled);
    view->ReplaceSel("x");
    QVERIFY(m_run->app->router().state(Cmd::HelpOnItem).enabled);
}

VKELTO_TEST_MAIN(TestContextMenus)
#include "tst_contextmenus.moc"
