/*
 * Shows the editor's settings on a sheet of three pages: the colours of the syntax categories, the
 * formatting switches, and how documents and windows behave. Each page fills its controls from the
 * profile in OnInitDialog and writes them back in OnOK; until then a change lives only in the page
 * and marks it as modified. The first two pages also update the colouring state they share with
 * the caller, with which the view is refreshed once the sheet has closed. The third passes its
 * choices straight to the open documents.
 */
#include "editor/EditorProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include "editor/CKeltoDoc.h"
#include "editor/ColorPalette.h"
#include "editor/ColouringSettings.h"
#include "editor/DocumentManager.h"
#include "editor/DocumentRecovery.h"
#include "editor/SyntaxFormatter.h"
#include "editor/ViewConveniences.h"
#include "platform/ProfileKeys.h"

namespace {

// In the order of the category colour table.
constexpr std::array<IntSetting, 5> kColorKeys = {ProfileKeys::CFComment, ProfileKeys::CFDirectives,
                                                  ProfileKeys::CFInstructions,
                                                  ProfileKeys::CFRegisters, ProfileKeys::CFSymbols};

// Wider than any line worth a margin line.
constexpr int kMaxEdgeColumn = 999;

QCheckBox* checkBox(const QString& label, const QString& id, QWidget* parent) {
    auto* box = new QCheckBox(label, parent);
    box->setObjectName(id);
    return box;
}

// Red is in the lowest byte and blue in the third: 0xFF8040 gives red 64, green 128 and blue 255.
// sampleColor packs the bytes in the same order.
QColor toColor(std::uint32_t colorRef) {
    return QColor(int(colorRef & 0xFF), int(colorRef >> 8 & 0xFF), int(colorRef >> 16 & 0xFF));
}

} // namespace

CEdOpt1::CEdOpt1(ColouringSettings& state, QWidget* parent)
    : CPropertyPage(Control::Page, parent), m_state(state), m_categories(new QListWidget(this)),
      m_colors(new QComboBox(this)), m_sample(new QTextEdit(this)) {
    m_categories->setObjectName(Control::Categories);
    // The row number is used directly as the index into m_colorIndex and kColorKeys. That works
    // because the labels' alphabetical order is also the order of the keys; a renamed or added
    // label that sorts elsewhere would pair categories with the wrong colours.
    m_categories->setSortingEnabled(true);
    m_colors->setObjectName(Control::Colors);
    m_sample->setObjectName(Control::Sample);
    m_sample->setReadOnly(true);
    m_sample->setTextInteractionFlags(Qt::NoTextInteraction);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_categories, 0, 0, 3, 1);
    layout->addWidget(new QLabel("Foreground", this), 0, 1);
    layout->addWidget(m_colors, 1, 1);
    layout->addWidget(m_sample, 2, 1);
    connect(m_categories, &QListWidget::currentRowChanged, this, &CEdOpt1::categoryChanged);
    connect(m_colors, &QComboBox::currentIndexChanged, this, &CEdOpt1::colorChosen);
}

void CEdOpt1::OnInitDialog() {
    // Filling the controls moves their current entries. Unblocked, the list would ask for colours
    // that are not read yet, and the combo box would store its first entry as the category's
    // colour and mark the page as modified.
    const QSignalBlocker listBlocker(m_categories);
    const QSignalBlocker colorBlocker(m_colors);
    m_categories->addItems({"Comments", "Directives", "Instructions", "Registers", "Symbols"});
    m_categories->setCurrentRow(0);
    m_colors->addItems(ColorPalette::names());
    for (size_t i = 0; i < kColorKeys.size(); ++i)
        m_colorIndex[i] = kColorKeys[i].read();
    // A stored index that is not offered by name (white, or anything outside the palette)
    // selects no entry; the sample still shows the colour it stands for.
    const int comment = m_colorIndex[0];
    m_colors->setCurrentIndex(comment < ColorPalette::kNamedCount ? comment : -1);
    m_sample->setPlainText("Sample Text");
    showSample(comment);
}

void CEdOpt1::categoryChanged(int category) {
    if (category < 0 || category >= int(m_colorIndex.size()))
        return;
    const int index = m_colorIndex[static_cast<size_t>(category)];
    // Only the user's choice may reach colorChosen. Without the blocker, merely looking at another
    // category would mark the page as modified.
    const QSignalBlocker blocker(m_colors);
    m_colors->setCurrentIndex(index >= 0 && index < ColorPalette::kNamedCount ? index : -1);
    // The category's own index, so that one with no entry selected shows its true colour.
    showSample(index);
}

void CEdOpt1::colorChosen(int index) {
    const int category = m_categories->currentRow();
    // With no entry selected nothing is stored, so a category whose index has no named entry keeps
    // it. Otherwise entry 4 chosen in row 2 becomes m_colorIndex[2] = 4, which OnOK writes under
    // the key for instructions.
    if (index < 0 || category < 0 || category >= int(m_colorIndex.size()))
        return;
    m_colorIndex[static_cast<size_t>(category)] = index;
    SetModified();
    showSample(index);
}

void CEdOpt1::showSample(int paletteIndex) {
    QTextCursor cursor(m_sample->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setForeground(toColor(ColorPalette::color(paletteIndex)));
    // The format holds only a foreground, so merging it leaves the rest of the text's formatting
    // alone.
    cursor.mergeCharFormat(format);
}

// Reads the colour back from the first piece of the sample text, so it needs the text that
// OnInitDialog puts there.
std::uint32_t CEdOpt1::sampleColor() const {
    const QColor color =
        m_sample->document()->begin().begin().fragment().charFormat().foreground().color();
    return std::uint32_t(color.red()) | std::uint32_t(color.green()) << 8 |
           std::uint32_t(color.blue()) << 16;
}

bool CEdOpt1::OnOK() {
    for (size_t i = 0; i < kColorKeys.size(); ++i) {
        // All the categories are written, changed or not. The profile gets the whole index, the
        // shared state its low byte.
        kColorKeys[i].write(m_colorIndex[i]);
        m_state.categoryColorIndex[i] = static_cast<std::uint8_t>(m_colorIndex[i] & 0xFF);
    }
    return true;
}

CEdOp2::CEdOp2(ColouringSettings& state, QWidget* parent)
    : CPropertyPage(Control::Page, parent), m_state(state),
      m_useFormatting(checkBox(" Use formatting", Control::UseFormatting, this)),
      m_caseSensitive(checkBox(" Use case sensitive formatting", Control::CaseSensitive, this)),
      m_lowerCase(checkBox(" Use lower case matching", Control::LowerCase, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_useFormatting);
    layout->addWidget(m_caseSensitive);
    layout->addWidget(m_lowerCase);
    layout->addStretch();
    // Lower-case matching needs case-insensitive matching: clearing the one clears both.
    auto caseClicked = [this] {
        SetModified();
        // Lower case matching stays ticked only together with case sensitive formatting: ticked on
        // its own, it is cleared again at once.
        if (!m_caseSensitive->isChecked())
            m_lowerCase->setChecked(false);
    };
    // The clicked signal comes from the user's action and not from setChecked, so filling the
    // boxes in OnInitDialog does not mark the page as modified.
    connect(m_caseSensitive, &QCheckBox::clicked, this, caseClicked);
    connect(m_lowerCase, &QCheckBox::clicked, this, caseClicked);
    connect(m_useFormatting, &QCheckBox::clicked, this, [this] { SetModified(); });
}

void CEdOp2::OnInitDialog() {
    m_useFormatting->setChecked(ProfileKeys::useformatting.isSet());
    m_caseSensitive->setChecked(ProfileKeys::colorcase.isSet());
    m_lowerCase->setChecked(ProfileKeys::colorcasel.isSet());
}

bool CEdOp2::OnOK() {
    ProfileKeys::colorcase.write(m_caseSensitive->isChecked() ? 1 : 0);
    ProfileKeys::colorcasel.write(m_lowerCase->isChecked() ? 1 : 0);
    ProfileKeys::useformatting.write(m_useFormatting->isChecked() ? 1 : 0);
    // Of the three switches only this one is copied to the shared state; the two for case go to
    // the profile alone.
    m_state.formattingEnabled = m_useFormatting->isChecked();
    return true;
}

CEdOpt3::CEdOpt3(DocumentManager* documents, QWidget* parent)
    : CPropertyPage(Control::Page, parent), m_documents(documents),
      m_loadWorkspace(checkBox(" Load last WS on startup?", Control::LoadWorkspace, this)),
      m_emptyTemplate(checkBox("Start with empty template?", Control::EmptyTemplate, this)),
      m_tabbed(checkBox("Show windows as tabs", Control::Tabbed, this)),
      m_autocomplete(
          checkBox("List completions after three letters of a word", Control::AutoComplete, this)),
      m_hotExit(checkBox("Restore open windows and unsaved changes at the next start, "
                         "without asking at exit",
                         Control::HotExit, this)),
      m_recoveryDelay(new QComboBox(this)),
      m_caretLine(checkBox("Highlight the caret's line", Control::CaretLine, this)),
      m_edgeColumn(new QSpinBox(this)) {
    m_recoveryDelay->setObjectName(Control::RecoveryDelay);
    m_edgeColumn->setObjectName(Control::EdgeColumn);
    m_edgeColumn->setRange(0, kMaxEdgeColumn);
    // The special text replaces the lowest value, so a column of 0 reads "None".
    m_edgeColumn->setSpecialValueText("None");
    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* box : {m_loadWorkspace, m_emptyTemplate, m_tabbed, m_autocomplete, m_hotExit}) {
        layout->addWidget(box);
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
    }
    auto* delayLabel = new QLabel("Keep unsaved changes for recovery within:", this);
    // The buddy also gives the combo box its name for a screen reader.
    delayLabel->setBuddy(m_recoveryDelay);
    layout->addWidget(delayLabel);
    layout->addWidget(m_recoveryDelay);
    connect(m_recoveryDelay, &QComboBox::activated, this, [this] { SetModified(); });
    layout->addWidget(m_caretLine);
    connect(m_caretLine, &QCheckBox::clicked, this, [this] { SetModified(); });
    auto* edgeLabel = new QLabel("Margin line at column:", this);
    edgeLabel->setBuddy(m_edgeColumn);
    auto* edgeRow = new QHBoxLayout;
    edgeRow->addWidget(edgeLabel);
    edgeRow->addWidget(m_edgeColumn);
    edgeRow->addStretch();
    layout->addLayout(edgeRow);
    // Unlike the signals used for the other controls, valueChanged is sent for setValue in code as
    // well, which is why OnInitDialog blocks it.
    connect(m_edgeColumn, &QSpinBox::valueChanged, this, [this] { SetModified(); });
    layout->addStretch();
}

void CEdOpt3::OnInitDialog() {
    m_loadWorkspace->setChecked(ProfileKeys::loadws.isSet());
    m_emptyTemplate->setChecked(ProfileKeys::empty.isSet());
    m_tabbed->setChecked(ProfileKeys::tabbed.isSet());
    m_autocomplete->setChecked(ProfileKeys::autocomplete.isSet());
    m_hotExit->setChecked(ProfileKeys::hotexit.isSet());
    const std::pair<int, const char*> choices[] = {{500, "half a second"},
                                                   {1000, "1 second"},
                                                   {2000, "2 seconds"},
                                                   {5000, "5 seconds"},
                                                   {10000, "10 seconds"}};
    for (const auto& [ms, label] : choices)
        m_recoveryDelay->addItem(label, ms);
    // A delay written into the profile by hand is shown as it is, and kept unless changed.
    const int stored = ProfileKeys::recoverydelay.read();
    // A stored 3000 matches none of the choices, so an entry "3000 ms" is added. The lookup below
    // then always finds an entry, and OnOK writes 3000 back if it is left selected.
    if (m_recoveryDelay->findData(stored) < 0)
        m_recoveryDelay->addItem(QString("%1 ms").arg(stored), stored);
    m_recoveryDelay->setCurrentIndex(m_recoveryDelay->findData(stored));
    m_caretLine->setChecked(ProfileKeys::caretline.isSet());
    const QSignalBlocker blocker(m_edgeColumn);
    m_edgeColumn->setValue(ProfileKeys::edgecol.read());
}

bool CEdOpt3::OnOK() {
    ProfileKeys::loadws.write(m_loadWorkspace->isChecked() ? 1 : 0);
    ProfileKeys::empty.write(m_emptyTemplate->isChecked() ? 1 : 0);
    ProfileKeys::tabbed.write(m_tabbed->isChecked() ? 1 : 0);
    ProfileKeys::autocomplete.write(m_autocomplete->isChecked() ? 1 : 0);
    ProfileKeys::hotexit.write(m_hotExit->isChecked() ? 1 : 0);
    const int delay = m_recoveryDelay->currentData().toInt();
    ProfileKeys::recoverydelay.write(delay);
    ProfileKeys::caretline.write(m_caretLine->isChecked() ? 1 : 0);
    ProfileKeys::edgecol.write(m_edgeColumn->value());
    // The windows change at once, not only at the next start; so do the delay and the lines
    // drawn in the text.
    if (m_documents) {
        emit m_documents->tabbedWindowsChosen(m_tabbed->isChecked());
        m_documents->recovery().setDelay(std::chrono::milliseconds(delay));
        // A document may have no view, and is then passed over. The call receives the view but
        // none of the new values, so keep it after the profile writes above.
        for (CKeltoDoc* document : m_documents->documents())
            if (CKeltoView* view = document->view())
                ViewConveniences::showCaretLineAndEdge(*view);
    }
    return true;
}

void EditorProperties::run(ColouringSettings& state, CKeltoView* view, DocumentManager* documents) {
    {
        // The sheet is the parent of its pages and deletes them at the end of this block, before
        // the refresh. The pages hold a reference to the state, which therefore has to outlive the
        // sheet.
        CPropertySheet sheet("Editor Properties", "EditorProperties");
        sheet.addPage(new CEdOpt1(state, &sheet), "Colors");
        sheet.addPage(new CEdOp2(state, &sheet), "Attributes");
        sheet.addPage(new CEdOpt3(documents, &sheet), "Document");
        sheet.DoModal();
    }
    // The sheet's result is not looked at, so the refresh follows however the sheet was closed.
    // Without a view there is nothing to refresh, and the new state waits for later use.
    if (view)
        SyntaxFormatter::OnRefresh(state, *view);
}
