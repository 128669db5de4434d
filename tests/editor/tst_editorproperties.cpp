/*
 * Drives the editor property sheet inside a running application and checks what its three pages
 * show, store and apply. A test first queues a handler with handleDialog, then executes
 * Cmd::EditorProperties; the handler works the controls and presses a button to close the sheet,
 * and execute returns after that. Results therefore travel in locals that the handler captures by
 * reference and the test compares afterwards. The effects are looked for in three places that have
 * to agree: the ProfileKeys entries, the application state and the colours of the open view.
 */
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "RunningApp.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/DocumentRecovery.h"
#include "editor/EditorProperties.h"
#include "editor/EditorPropertySheet.h"
#include "platform/Profile.h"
#include "platform/ProfileKeys.h"

namespace {

// The handlers receive a plain QDialog, so the cast both reaches the sheet's own methods and
// proves the right dialog opened. qFatal ends the process, so the dereference below it is reached
// only with a valid pointer.
CPropertySheet& sheetOf(QDialog& dialog) {
    auto* sheet = qobject_cast<CPropertySheet*>(&dialog);
    if (!sheet)
        qFatal("not a property sheet");
    return *sheet;
}

// Colours hold red in the lowest byte and blue in the third, so 0xFF0000 is blue here and 0x0000FF
// is red, the reverse of the usual RRGGBB notation.
constexpr quint32 kBrightBlue = 0xFF0000;

} // namespace

// QtTest calls init and cleanup around each test slot and, where a _data slot exists, around each
// of its rows. Slots ending in _data only fill the table for the slot of the same name.
class TestEditorProperties : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sheetHasThreePagesAndOpensOnColors();
    void okWithoutOtherPagesLeavesTheirSettings();
    void colourChoiceFollowsTheSelectedCategory();
    void storedIndexOutsideTheNamedColours_data();
    void storedIndexOutsideTheNamedColours();
    void lowerCaseMatchingNeedsCaseInsensitiveMatching();
    void clearingFormattingBlackensTheView();
    void cancelAfterApplyKeepsWhatApplyWrote();
    void documentPageWritesStartUpOptions();
    void recoveryDelayChoice_data();
    void recoveryDelayChoice();
    void withoutSourceWindowTheFrameShowsTheSheet();

private:
    std::unique_ptr<RunningApp> m_run;
};

// Each test gets its own application, so open views, queued handlers and recorded dialogs do not
// carry over. A failed check here makes QtTest skip the test body, which would otherwise use an
// application that did not start.
void TestEditorProperties::init() {
    m_run = std::make_unique<RunningApp>();
    QVERIFY(m_run->started);
}

// Destroying the old application here matters for order: the assignment in init would otherwise
// build the next one while this one was still alive.
void TestEditorProperties::cleanup() {
    m_run.reset();
}

// The handler only collects what it sees and then cancels; the comparisons wait until the sheet is
// closed. A failing QCOMPARE returns from the function it stands in, which inside the handler
// would be the lambda, before any button was pressed.
void TestEditorProperties::sheetHasThreePagesAndOpensOnColors() {
    m_run->newView("");
    QStringList pages;
    QString caption;
    QList<bool> initialized;
    // Starts as the opposite of the expected value, so the check below fails if the handler never
    // ran.
    bool applyEnabled = true;
    QStringList categories;
    int colourCount = 0;
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        CPropertySheet& sheet = sheetOf(dialog);
        caption = dialog.windowTitle();
        for (int i = 0; i < sheet.pageCount(); ++i) {
            pages << sheet.page(i)->objectName();
            initialized << sheet.page(i)->isInitialized();
        }
        applyEnabled = control<QPushButton>(dialog, CPropertySheet::Control::Apply)->isEnabled();
        auto* list = control<QListWidget>(dialog, CEdOpt1::Control::Categories);
        for (int i = 0; i < list->count(); ++i)
            categories << list->item(i)->text();
        colourCount = control<QComboBox>(dialog, CEdOpt1::Control::Colors)->count();
        return press(dialog, CPropertySheet::Control::Cancel);
    });
    QVERIFY(m_run->app->router().execute(Cmd::EditorProperties));
    QCOMPARE(m_run->dialogs->dialogsShown, QStringList{"EditorProperties"});
    QCOMPARE(caption, QString("Editor Properties"));
    QCOMPARE(pages,
             QStringList({CEdOpt1::Control::Page, CEdOp2::Control::Page, CEdOpt3::Control::Page}));
    // Pages are initialised when they are first shown, so only the colour page is ready at this
    // point. The next test depends on this: a page that was never shown has no control values
    // worth storing.
    QCOMPARE(initialized, QList<bool>({true, false, false}));
    QVERIFY(!applyEnabled);
    QCOMPARE(categories,
             QStringList({"Comments", "Directives", "Instructions", "Registers", "Symbols"}));
    // The list names palette indices 0 to 14. White, index 15, is not offered, which is why a
    // stored 15 shows no entry in storedIndexOutsideTheNamedColours.
    QCOMPARE(colourCount, 15);
}

// All settings of the two unvisited pages are set to 1 beforehand. If OK wrote those pages from
// their untouched controls, at least one of these values could be lost.
void TestEditorProperties::okWithoutOtherPagesLeavesTheirSettings() {
    m_run->newView("");
    ProfileKeys::colorcase.write(1);
    ProfileKeys::colorcasel.write(1);
    ProfileKeys::useformatting.write(1);
    ProfileKeys::loadws.write(1);
    ProfileKeys::empty.write(1);
    // Deliberately disagrees with the stored useformatting value of 1, so the test notices if OK
    // copies the setting of an unvisited page into the running state.
    m_run->app->state().formattingEnabled = false;
    m_run->dialogs->handleDialog(
        [](QDialog& dialog) { return press(dialog, CPropertySheet::Control::Ok); });
    QVERIFY(m_run->app->router().execute(Cmd::EditorProperties));
    QCOMPARE(ProfileKeys::colorcase.read(), 1);
    QCOMPARE(ProfileKeys::colorcasel.read(), 1);
    QCOMPARE(ProfileKeys::useformatting.read(), 1);
    QCOMPARE(ProfileKeys::loadws.read(), 1);
    QCOMPARE(ProfileKeys::empty.read(), 1);
    QVERIFY(!m_run->app->state().formattingEnabled);
    // The page shown was written, unchanged.
    QCOMPARE(Profile::GetProfileString("Settings", "CFSymbols", "absent"), QString("0"));
}

// One combo box serves all five categories, so its entry has to change with the selected row, and
// a choice made for one row has to survive a move to another. Registers gets 1 while Comments
// keeps its stored 4.
void TestEditorProperties::colourChoiceFollowsTheSelectedCategory() {
    m_run->newView("");
    ProfileKeys::CFComment.write(4);
    int commentEntry = -1;
    quint32 commentSample = 0;
    quint32 registerSample = 0;
    bool applyAfterChoice = false;
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        auto* list = control<QListWidget>(dialog, CEdOpt1::Control::Categories);
        auto* colours = control<QComboBox>(dialog, CEdOpt1::Control::Colors);
        auto* page = dialog.findChild<CEdOpt1*>();
        list->setCurrentRow(3);      // Registers
        colours->setCurrentIndex(1); // bright red
        registerSample = page->sampleColor();
        applyAfterChoice =
            control<QPushButton>(dialog, CPropertySheet::Control::Apply)->isEnabled();
        // Leaving Registers must not lose the choice just made, nor carry index 1 over to
        // Comments.
        list->setCurrentRow(0); // Comments
        commentEntry = colours->currentIndex();
        commentSample = page->sampleColor();
        return press(dialog, CPropertySheet::Control::Ok);
    });
    QVERIFY(m_run->app->router().execute(Cmd::EditorProperties));
    QCOMPARE(registerSample, 0x0000FFu);
    QVERIFY(applyAfterChoice);
    QCOMPARE(commentEntry, 4);
    QCOMPARE(commentSample, kBrightBlue);
    QCOMPARE(ProfileKeys::CFRegisters.read(), 1);
    QCOMPARE(ProfileKeys::CFComment.read(), 4);
    // The subscripts are the list rows used above: 3 for Registers, 0 for Comments. OK has to
    // update this running state as well as the profile.
    QCOMPARE(int(m_run->app->state().categoryColorIndex[3]), 1);
    QCOMPARE(int(m_run->app->state().categoryColorIndex[0]), 4);
}

// The sample still shows a colour for 15, which is in the palette but not in the list. Values
// outside the palette, above or below, give black.
void TestEditorProperties::storedIndexOutsideTheNamedColours_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<uint>("sample");
    QTest::newRow("white") << 15 << 0xFFFFFFu;
    QTest::newRow("past the palette") << 300 << 0u;
    QTest::newRow("negative") << -2 << 0u;
}

void TestEditorProperties::storedIndexOutsideTheNamedColours() {
    QFETCH(int, stored);
    QFETCH(uint, sample);
    m_run->newView("");
    // Comments gets a valid entry, so the combo box has to be cleared on the way to Symbols; a
    // leftover 1 would fail the check for -1.
    ProfileKeys::CFComment.write(1);
    ProfileKeys::CFSymbols.write(stored);
    // Both start with values that no row expects, so an unvisited handler cannot pass for a
    // correct result.
    int entry = 0;
    quint32 shown = 1;
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        control<QListWidget>(dialog, CEdOpt1::Control::Categories)->setCurrentRow(4);
        entry = control<QComboBox>(dialog, CEdOpt1::Control::Colors)->currentIndex();
        shown = dialog.findChild<CEdOpt1*>()->sampleColor();
        return press(dialog, CPropertySheet::Control::Ok);
    });
    QVERIFY(m_run->app->router().execute(Cmd::EditorProperties));
    QCOMPARE(entry, -1);
    QCOMPARE(uint(shown), sample);
    QCOMPARE(ProfileKeys::CFSymbols.read(), stored); // kept as it was
    // The state keeps only the low byte while the profile keeps the whole number: 300 becomes 44
    // and -2 becomes 254.
    QCOMPARE(int(m_run->app->state().categoryColorIndex[4]), stored & 0xFF);
}

// The second box can be checked only while the first one is, and clearing the first clears it too.
// The states list records this step by step: false after the lone click, true and true with both
// set, false and false after the first is cleared.
void TestEditorProperties::lowerCaseMatchingNeedsCaseInsensitiveMatching() {
    m_run->newView("");
    QList<bool> states;
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        sheetOf(dialog).setCurrentPage(1);
        auto* caseBox = control<QCheckBox>(dialog, CEdOp2::Control::CaseSensitive);
        auto* lowerBox = control<QCheckBox>(dialog, CEdOp2::Control::LowerCase);
        // The first box is still clear here, so this click must have no effect.
        lowerBox->click();
        states << lowerBox->isChecked();
        caseBox->click();
        lowerBox->click();
        states << caseBox->isChecked() << lowerBox->isChecked();
        caseBox->click();
        states << caseBox->isChecked() << lowerBox->isChecked();
        // Sets both again, in the order the dependency demands, so that OK has two checked boxes
        // to store.
        caseBox->click();
        lowerBox->click();
        return press(dialog, CPropertySheet::Control::Ok);
    });
    QVERIFY(m_run->app->router().execute(Cmd::EditorProperties));
    QCOMPARE(states, QList<bool>({false, true, true, false, false}));
    QCOMPARE(ProfileKeys::colorcase.read(), 1);
    QCOMPARE(ProfileKeys::colorcasel.read(), 1);
    QCOMPARE(ProfileKeys::useformatting.read(), 0);
}

// Turning formatting off has to reach text that is already coloured. NOP falls under Instructions,
// category 2, whose colour is set to bright blue first so that the change to black can be seen.
void TestEditorProperties::clearingFormattingBlackensTheView() {
    ProfileKeys::useformatting.write(1);
    m_run->app->state().formattingEnabled = true;
    m_run->app->state().categoryColorIndex[2] = 4;
    CKeltoView* view = m_run->newView("NOP");
    QVERIFY(m_run->app->router().execute(Cmd::Refresh));
    // Confirms the starting colour; without it the final check for black would also pass on text
    // that was never coloured.
    QCOMPARE(view->CharColor(0), kBrightBlue);
    m_run->dialogs->handleDialog([](QDialog& dialog) {
        sheetOf(dialog).setCurrentPage(1);
        // click toggles, so the box has to open checked for this to switch formatting off.
        control<QCheckBox>(dialog, CEdOp2::Control::UseFormatting)->click();
        return press(dialog, CPropertySheet::Control::Ok);
    });
    QVERIFY(m_run->app->router().execute(Cmd::EditorProperties));
    QVERIFY(!m_run->app->state().formattingEnabled);
    QCOMPARE(ProfileKeys::useformatting.read(), 0);
    QCOMPARE(view->CharColor(0), 0u);
    // Recolouring changes only the appearance and must not mark the document as edited.
    QVERIFY(!view->GetDocument()->IsModified());
}

// Apply commits at once and Cancel drops only what came later: 4 is applied, 2 is chosen
// afterwards, and 4 has to remain in the profile, the state and the view.
void TestEditorProperties::cancelAfterApplyKeepsWhatApplyWrote() {
    m_run->app->state().formattingEnabled = true;
    CKeltoView* view = m_run->newView("NOP");
    bool applyAfterApply = true;
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        control<QListWidget>(dialog, CEdOpt1::Control::Categories)
            ->setCurrentRow(2);                                                   // Instructions
        control<QComboBox>(dialog, CEdOpt1::Control::Colors)->setCurrentIndex(4); // bright blue
        control<QPushButton>(dialog, CPropertySheet::Control::Apply)->click();
        // Apply is disabled again once nothing is left to write; the variable starts as true so
        // that this is really observed.
        applyAfterApply = control<QPushButton>(dialog, CPropertySheet::Control::Apply)->isEnabled();
        control<QComboBox>(dialog, CEdOpt1::Control::Colors)
            ->setCurrentIndex(2); // changed again, then cancelled
        return press(dialog, CPropertySheet::Control::Cancel);
    });
    QVERIFY(m_run->app->router().execute(Cmd::EditorProperties));
    QVERIFY(!applyAfterApply);
    QCOMPARE(ProfileKeys::CFInstructions.read(), 4);
    QCOMPARE(int(m_run->app->state().categoryColorIndex[2]), 4);
    // The view is refreshed whichever button closed the sheet.
    QCOMPARE(view->CharColor(0), kBrightBlue);
}

// The two boxes start in opposite states and both are toggled, so each direction of loading and
// storing is covered once.
void TestEditorProperties::documentPageWritesStartUpOptions() {
    m_run->newView("");
    ProfileKeys::empty.write(1);
    QList<bool> shown;
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        sheetOf(dialog).setCurrentPage(2);
        shown << control<QCheckBox>(dialog, CEdOpt3::Control::LoadWorkspace)->isChecked()
              << control<QCheckBox>(dialog, CEdOpt3::Control::EmptyTemplate)->isChecked();
        control<QCheckBox>(dialog, CEdOpt3::Control::LoadWorkspace)->click();
        control<QCheckBox>(dialog, CEdOpt3::Control::EmptyTemplate)->click();
        return press(dialog, CPropertySheet::Control::Ok);
    });
    QVERIFY(m_run->app->router().execute(Cmd::EditorProperties));
    QCOMPARE(shown, QList<bool>({false, true}));
    QCOMPARE(ProfileKeys::loadws.read(), 1);
    QCOMPARE(ProfileKeys::empty.read(), 0);
}

// A stored value of -1 means that nothing is written and the default of 2000 ms applies. A delay
// outside the listed choices is shown in milliseconds and has to survive OK unless another entry
// is chosen.
void TestEditorProperties::recoveryDelayChoice_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("chosenIndex"); // -1: left as shown
    QTest::addColumn<int>("delay");
    QTest::newRow("default, kept") << -1 << "2 seconds" << -1 << 2000;
    QTest::newRow("5 s stored, half a second chosen") << 5000 << "5 seconds" << 0 << 500;
    QTest::newRow("hand-written value, kept") << 750 << "750 ms" << -1 << 750;
    // Index 4 has to mean ten seconds even while the unlisted 750 ms is the value shown.
    QTest::newRow("hand-written value, 10 s chosen") << 750 << "750 ms" << 4 << 10000;
}

// The delay shows as stored and, chosen, is written and applies to the documents at once.
void TestEditorProperties::recoveryDelayChoice() {
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(int, chosenIndex);
    QFETCH(int, delay);
    if (stored >= 0)
        ProfileKeys::recoverydelay.write(stored);
    m_run->newView("");
    QString shownText;
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        sheetOf(dialog).setCurrentPage(2);
        auto* choice = control<QComboBox>(dialog, CEdOpt3::Control::RecoveryDelay);
        shownText = choice->currentText();
        if (chosenIndex >= 0) {
            choice->setCurrentIndex(chosenIndex);
            // QComboBox sends activated only when the user makes a choice, not on setCurrentIndex,
            // so the signal is sent by hand to imitate one.
            emit choice->activated(chosenIndex);
        }
        return press(dialog, CPropertySheet::Control::Ok);
    });
    QVERIFY(m_run->app->router().execute(Cmd::EditorProperties));
    QCOMPARE(shownText, shown);
    QCOMPARE(ProfileKeys::recoverydelay.read(), delay);
    // The running recovery object has to use the new delay straight away, not only after the next
    // start.
    QCOMPARE(m_run->app->documents().recovery().delay(), std::chrono::milliseconds(delay));
    QVERIFY(m_run->dialogs->unexpected.isEmpty());
}

// With no view open the command must still be enabled and open the same sheet, and OK must cope
// without a view to refresh.
void TestEditorProperties::withoutSourceWindowTheFrameShowsTheSheet() {
    QVERIFY(m_run->app->documents().activeView() == nullptr);
    QVERIFY(m_run->app->router().state(Cmd::EditorProperties).enabled);
    m_run->dialogs->handleDialog([](QDialog& dialog) {
        control<QListWidget>(dialog, CEdOpt1::Control::Categories);
        return press(dialog, CPropertySheet::Control::Ok);
    });
    QVERIFY(m_run->app->router().execute(Cmd::EditorProperties));
    QCOMPARE(m_run->dialogs->dialogsShown, QStringList{"EditorProperties"});
    QVERIFY(m_run->dialogs->unexpected.isEmpty());
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
VKELTO_TEST_MAIN(TestEditorProperties)
#include "tst_editorproperties.moc"
