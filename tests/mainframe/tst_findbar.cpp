/*
 * Checks the history of the find box, the Find Now command and the Find in File(s) dialog against
 * a started application. A test sets the box text, runs a command through the router, then looks
 * at the view's selection, the recorded messages or the values a dialog handler picked up. Running
 * a find command also pushes the box text into the history, so several tests end by comparing the
 * box's items. The state of a test lives in m_dialogs and m_app, built anew by init and torn down
 * by cleanup, which also fails a test that left an entry in the list of unexpected dialogs.
 */
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/FindBar.h"

namespace {

// Looks a control up by object name and type. A wrong name or type ends the whole test run with
// qFatal, so callers use the result without a null check. The dialog keeps ownership.
template <typename T> T* control(QDialog& dialog, const char* id) {
    T* found = dialog.findChild<T*>(id);
    if (!found)
        qFatal("no control %s", id);
    return found;
}

bool enabled(QDialog& dialog, const char* button) {
    return control<QPushButton>(dialog, button)->isEnabled();
}

QStringList items(const QComboBox& box) {
    QStringList list;
    for (int i = 0; i < box.count(); ++i)
        list << box.itemText(i);
    return list;
}

// Counts down and includes both ends: numbered(12, 2) gives t12 to t2, eleven texts. The list is
// empty when from is less than to.
QStringList numbered(int from, int to) {
    QStringList list;
    for (int i = from; i >= to; --i)
        list << QString("t%1").arg(i);
    return list;
}

} // namespace

class TestFindBar : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void historyKeepsElevenNewestFirst_data();
    void historyKeepsElevenNewestFirst();
    void pushingKeepsTheBoxEditText();
    void findNowSelectsEachOccurrenceThenStops();
    void findNowScrollsTheFoundTextIntoView();
    void findNowReadsAtMost127Characters();
    void findNowEnableRule_data();
    void findNowEnableRule();
    void typingIntoTheBoxEnablesTheFindNowButton();
    void findCommandsNeedASourceWindow();
    void detailedFindWithAnEmptyBox();
    void detailedFindPresetsBothTexts();
    void dialogEnableRulesFollowTheEdits();

private:
    CKeltoView* newView(const QByteArray& text);
    QComboBox& box() { return *m_app->frame().findBox(); }
    bool execute(int id) { return TestSupport::currentApp()->router().execute(id); }

    // Declared before m_app so that implicit destruction, which runs backwards, also takes the
    // application down while the scripted dialogs still exist.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TestSupport::StartedApp> m_app;
};

// The profile is emptied before the application starts, so that no setting saved by an earlier
// test gets in. The scripted dialogs are in place before the start as well.
void TestFindBar::init() {
    TestSupport::clearProfile();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_app = std::make_unique<TestSupport::StartedApp>();
    QVERIFY(m_app->started());
}

// The application is shut down before the check, so that a dialog it raises while closing is
// counted too.
void TestFindBar::cleanup() {
    m_app.reset();
    QVERIFY2(m_dialogs->unexpected.isEmpty(), qPrintable(m_dialogs->unexpected.join("; ")));
    m_dialogs.reset();
}

// Makes a new document the active one and puts the caret at its start, the place from which Find
// Now then begins to search.
CKeltoView* TestFindBar::newView(const QByteArray& text) {
    m_app->app().documents().OnFileNew();
    CKeltoView* view = m_app->app().documents().activeView();
    view->setContent(text);
    view->SetSel(0, 0);
    return view;
}

void TestFindBar::historyKeepsElevenNewestFirst_data() {
    QTest::addColumn<QStringList>("pushed");
    QTest::addColumn<QStringList>("expected");
    QStringList eleven;
    for (int i = 1; i <= 11; ++i)
        eleven << QString("t%1").arg(i);
    QTest::newRow("eleven") << eleven << numbered(11, 1);
    // The insertion changes the list eleven itself, so this row must come after the one above,
    // which has already stored its own copy. Twelve pushes leave t12 to t2: t1 drops out.
    QTest::newRow("twelfth drops the oldest") << (eleven << "t12") << numbered(12, 2);
    QTest::newRow("same text twice") << QStringList{"mov", "mov"} << QStringList{"mov", "mov"};
    QTest::newRow("empty text") << QStringList{"a", ""} << QStringList{"", "a"};
}

void TestFindBar::historyKeepsElevenNewestFirst() {
    QFETCH(QStringList, pushed);
    QFETCH(QStringList, expected);
    QStringList history;
    for (const QString& text : pushed)
        FindBar::PushFindHistory(history, text);
    QCOMPARE(history, expected);

    // The overload for the box must keep the same rule as the one for a list. The comparison needs
    // a box that starts empty.
    QComboBox& findBox = box();
    for (const QString& text : pushed)
        FindBar::PushFindHistory(findBox, text);
    QCOMPARE(items(findBox), expected);
}

void TestFindBar::pushingKeepsTheBoxEditText() {
    QComboBox& findBox = box();
    for (int i = 1; i <= 11; ++i)
        FindBar::PushFindHistory(findBox, QString("t%1").arg(i));
    // The oldest entry is the one shown, and it is the one that drops out.
    findBox.setCurrentIndex(10);
    QCOMPARE(findBox.currentText(), "t1");
    // Dropping the item that is current could change the edit text. It must still read "t1", which
    // is now the newest entry as well: the list becomes t1, then t11 down to t2.
    FindBar::PushFindHistory(findBox, "t1");
    QCOMPARE(findBox.currentText(), "t1");
    QCOMPARE(items(findBox).first(), "t1");
    QCOMPARE(findBox.count(), 11);
}

void TestFindBar::findNowSelectsEachOccurrenceThenStops() {
    CKeltoView* view = newView("alpha beta ALPHA gamma");
    box().setEditText("alpha");
    int start = -1, end = -1;

    // Case is ignored: "alpha" matches at 0 to 5, and the next search goes on behind that
    // selection and finds "ALPHA" at 11 to 16.
    QVERIFY(execute(Cmd::FindNow));
    view->GetSel(start, end);
    QCOMPARE(std::pair(start, end), std::pair(0, 5));

    QVERIFY(execute(Cmd::FindNow));
    view->GetSel(start, end);
    QCOMPARE(std::pair(start, end), std::pair(11, 16));
    QVERIFY(m_dialogs->messages.isEmpty());

    // No wrap back to the start: the message, and the selection stays.
    QVERIFY(execute(Cmd::FindNow));
    QCOMPARE(m_dialogs->messageTexts(), QStringList{"No more found!"});
    QCOMPARE(m_dialogs->lastMessage().icon, UserDialogs::Icon::Warning);
    QCOMPARE(m_dialogs->lastMessage().buttons, UserDialogs::Buttons::Ok);
    view->GetSel(start, end);
    QCOMPARE(std::pair(start, end), std::pair(11, 16));

    // Each of the three runs pushed the text, the one that found nothing included, and equal texts
    // stay separate entries.
    QCOMPARE(items(box()), (QStringList{"alpha", "alpha", "alpha"}));
    QCOMPARE(box().currentText(), "alpha");
}

void TestFindBar::findNowScrollsTheFoundTextIntoView() {
    QByteArray text;
    for (int i = 0; i < 400; ++i)
        text += "    nop\r\n";
    text += "target: ret\r\n";
    CKeltoView* view = newView(text);
    m_app->frame().show();
    QCOMPARE(view->GetFirstVisibleLine(), 0);
    box().setEditText("TARGET");
    QVERIFY(execute(Cmd::FindNow));
    QCOMPARE(view->GetSelText(), "target");
    QVERIFY(view->GetFirstVisibleLine() > 300);
}

void TestFindBar::findNowReadsAtMost127Characters() {
    // Both texts are 127 times x and then a y. A full read would select the y as well; cut to 127
    // characters, the search selects the x's alone and the history takes the cut text.
    CKeltoView* view = newView(QByteArray(127, 'x') + "y");
    box().setEditText(QString(127, 'x') + "y");
    QVERIFY(execute(Cmd::FindNow));
    QCOMPARE(view->GetSelText(), QString(127, 'x'));
    QCOMPARE(items(box()), QStringList{QString(127, 'x')});
}

// Click the box, type, click Find Now: the button is ready as soon as the box holds text,
// without the focus having to move first.
void TestFindBar::typingIntoTheBoxEnablesTheFindNowButton() {
    CKeltoView* view = newView("alpha beta");
    CMainFrame& frame = m_app->frame();
    // Wide enough for every toolbar to show whole, as on a usual screen.
    frame.resize(1600, 600);
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    // The test needs the button the toolbar made for the action, so that the click goes the user's
    // way and not straight to the router.
    auto* findNow = qobject_cast<QToolButton*>(
        frame.toolBar(CMainFrame::FindBarId)->widgetForAction(frame.action(Cmd::FindNow)));
    QVERIFY(findNow);
    QLineEdit* edit = box().lineEdit();
    QTRY_VERIFY(edit->isVisible() && findNow->isVisible());
    // The click's own refresh has run before the typing starts.
    QSignalSpy refreshed(&TestSupport::currentApp()->router(), &CommandRouter::refreshRequested);
    QTest::mouseClick(edit, Qt::LeftButton);
    // Waiting for that refresh makes sure that the button's later change comes from the typing and
    // not from a late update after the click.
    QTRY_VERIFY(box().hasFocus() && refreshed.count() > 0);
    QVERIFY(!findNow->isEnabled());
    QTest::keyClicks(edit, "beta");
    QTRY_VERIFY(findNow->isEnabled());
    QTest::mouseClick(findNow, Qt::LeftButton);
    QCOMPARE(view->GetSelText(), "beta");
    // Emptying the box again disables it.
    edit->clear();
    QTRY_VERIFY(!findNow->isEnabled());
}

void TestFindBar::findNowEnableRule_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("findText");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("text and find text") << QByteArray("mov ax,1") << "mov" << true;
    QTest::newRow("empty find box") << QByteArray("mov ax,1") << "" << false;
    QTest::newRow("empty document") << QByteArray() << "mov" << false;
}

void TestFindBar::findNowEnableRule() {
    QFETCH(QByteArray, text);
    QFETCH(QString, findText);
    QFETCH(bool, enabled);
    newView(text);
    box().setEditText(findText);
    QCOMPARE(TestSupport::currentApp()->router().state(Cmd::FindNow).enabled, enabled);
    // Detailed Find stays enabled in all three rows: an open source window is enough for it, even
    // with an empty box or document.
    QVERIFY(TestSupport::currentApp()->router().state(Cmd::DetailedFind).enabled);
}

void TestFindBar::findCommandsNeedASourceWindow() {
    // The box holds a text, so the lack of a document is what disables both commands.
    box().setEditText("mov");
    QVERIFY(!TestSupport::currentApp()->router().state(Cmd::FindNow).enabled);
    QVERIFY(!TestSupport::currentApp()->router().state(Cmd::DetailedFind).enabled);
    QVERIFY(!execute(Cmd::DetailedFind));
    QVERIFY(m_dialogs->dialogsShown.isEmpty());
}

void TestFindBar::detailedFindWithAnEmptyBox() {
    newView("mov ax,1");
    box().setEditText("");
    QStringList seen;
    m_dialogs->handleDialog([&seen](QDialog& dialog) {
        seen << dialog.windowTitle()
             << control<QLineEdit>(dialog, CFindInFilesDlg::Control::FindWhat)->text()
             << QString("find %1, find file %2, open %3")
                    .arg(enabled(dialog, CFindInFilesDlg::Control::Find))
                    .arg(enabled(dialog, CFindInFilesDlg::Control::FindFile))
                    .arg(enabled(dialog, CFindInFilesDlg::Control::Open))
             << control<QComboBox>(dialog, CFindInFilesDlg::Control::DriveList)->currentText();
        return QDialog::Rejected;
    });
    QVERIFY(execute(Cmd::DetailedFind));
    QCOMPARE(m_dialogs->dialogsShown, QStringList{CFindInFilesDlg::Control::Dialog});
    QCOMPARE(seen, (QStringList{"Find in File(s)", "", "find 0, find file 0, open 0", "All"}));
    // The box text goes into the history even though the dialog was rejected: one empty entry, not
    // an empty list.
    QCOMPARE(items(box()), QStringList{""});
}

void TestFindBar::detailedFindPresetsBothTexts() {
    QTemporaryDir folder;
    const QString source = QDir(folder.path()).filePath("a.asm");
    QVERIFY(TestSupport::writeFile(source, "mov ax,1\r\n"));
    QVERIFY(m_app->app().documents().OpenDocumentFile(source));
    box().setEditText(QString(130, 'z'));
    QStringList seen;
    // The start values are ones the checks below reject, so a handler that never ran would make
    // the test fail.
    bool anyChecked = true;
    bool asmRead = false;
    int driveRead = -1;
    int result = -1;
    m_dialogs->handleDialog([&](QDialog& dialog) {
        seen << control<QLineEdit>(dialog, CFindInFilesDlg::Control::FindWhat)->text()
             << control<QLineEdit>(dialog, CFindInFilesDlg::Control::FileName)->text()
             << QString("find %1, find file %2, open %3")
                    .arg(enabled(dialog, CFindInFilesDlg::Control::Find))
                    .arg(enabled(dialog, CFindInFilesDlg::Control::FindFile))
                    .arg(enabled(dialog, CFindInFilesDlg::Control::Open));
        anyChecked = false;
        using Control = CFindInFilesDlg::Control;
        for (const char* id : {Control::MatchCase, Control::WholeWord, Control::AsmFiles,
                               Control::IncFiles, Control::TxtFiles, Control::AllFiles})
            anyChecked = anyChecked || control<QCheckBox>(dialog, id)->isChecked();
        control<QCheckBox>(dialog, CFindInFilesDlg::Control::AsmFiles)->setChecked(true);
        control<QComboBox>(dialog, CFindInFilesDlg::Control::DriveList)->setCurrentIndex(1);
        // "Find" reads the controls back and accepts.
        control<QPushButton>(dialog, CFindInFilesDlg::Control::Find)->click();
        // The cast relies on DetailedFind opening a CFindInFilesDlg, which the dialogsShown check
        // below confirms by its name.
        auto& find = static_cast<CFindInFilesDlg&>(dialog);
        asmRead = find.m_asmFiles;
        driveRead = find.m_driveIndex;
        result = dialog.result();
        return result;
    });
    QVERIFY(execute(Cmd::DetailedFind));
    QCOMPARE(m_dialogs->dialogsShown, QStringList{CFindInFilesDlg::Control::Dialog});
    // The box held 130 characters; both edits get the first 127.
    QCOMPARE(seen,
             (QStringList{QString(127, 'z'), QString(127, 'z'), "find 1, find file 1, open 0"}));
    QVERIFY(!anyChecked);
    QVERIFY(asmRead);
    QCOMPARE(driveRead, 1);
    QCOMPARE(result, int(QDialog::Accepted));
}

void TestFindBar::dialogEnableRulesFollowTheEdits() {
    CFindInFilesDlg dialog(m_app->app().documents());
    // The dialog is never run here, so its set-up is called by hand before the controls are used.
    dialog.OnInitDialog();
    auto* findEdit = control<QLineEdit>(dialog, CFindInFilesDlg::Control::FindWhat);
    auto* fileEdit = control<QLineEdit>(dialog, CFindInFilesDlg::Control::FileName);
    QVERIFY(!enabled(dialog, CFindInFilesDlg::Control::Find));
    QTest::keyClicks(findEdit, "int");
    QVERIFY(enabled(dialog, CFindInFilesDlg::Control::Find));
    // Find depends on the find text and Find File on the file name, neither on the other's edit.
    QVERIFY(!enabled(dialog, CFindInFilesDlg::Control::FindFile));
    QTest::keyClicks(fileEdit, "a");
    QVERIFY(enabled(dialog, CFindInFilesDlg::Control::FindFile));
    findEdit->clear();
    QVERIFY(!enabled(dialog, CFindInFilesDlg::Control::Find));
    QTest::keyClick(fileEdit, Qt::Key_Backspace);
    QVERIFY(!enabled(dialog, CFindInFilesDlg::Control::FindFile));
}

VKELTO_TEST_MAIN(TestFindBar)
#include "tst_findbar.moc"
