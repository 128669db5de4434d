/*
 * Keeps the find box's recent texts and turns its current text into either a search of the view or
 * a search of files. findNow passes the text straight to the view, while detailedFind first runs
 * the "Find in File(s)" dialog and hands the accepted folder and query to the results pane. The
 * dialog holds each setting twice, as a widget and as a member: OnInitDialog must run after the
 * caller has set the members and before the dialog is shown, and readControls copies the widgets
 * back when "Find" is pressed. Its own search for file names runs through m_fileSearch, whose
 * signals fill the "Found:" list while the dialog stays open.
 */
#include "mainframe/FindBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/FindReplace.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/FindResultsPane.h"
#include "platform/DialogUnits.h"
#include "platform/Platform.h"
#include "platform/UserDialogs.h"
#include "workspace/WorkspaceState.h"

// The caller's list is changed in place. With ten entries nothing is removed and the new text
// makes eleven; with eleven, the one at index 10 goes first, so the size stays at eleven.
void FindBar::PushFindHistory(QStringList& history, const QString& text) {
    if (history.size() > kHistorySize - 1)
        history.removeAt(kHistorySize - 1);
    history.insert(0, text);
}

// The box has to be editable, since the edit text is saved before the list changes and put back by
// setEditText afterwards.
void FindBar::PushFindHistory(QComboBox& box, const QString& text) {
    // Removing the current item would put another text into the edit field.
    const QString editText = box.currentText();
    if (box.count() > kHistorySize - 1)
        box.removeItem(kHistorySize - 1);
    box.insertItem(0, text);
    box.setEditText(editText);
}

FindBox::FindBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Pressing Enter in the box must not add an entry by itself; entries come in through
    // PushFindHistory, which keeps their order and number.
    setInsertPolicy(QComboBox::NoInsert);
    // The narrowest the box gets, by its minimum size hint.
    setMinimumContentsLength(kNarrowestCharacters);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

// The preferred width gives way to the minimum one, so the hint never falls below what ten
// characters need: if a large font makes the minimum 200, the hint is 200 rather than 180.
QSize FindBox::sizeHint() const {
    const QSize natural = QComboBox::sizeHint();
    return {qMax(kPreferredWidth, minimumSizeHint().width()), natural.height()};
}

QString FindBar::findBoxText(const QComboBox& box) {
    return box.currentText().left(kMaxFindText);
}

QComboBox* FindBar::frameFindBox(const CMainFrame* frame) {
    return frame ? frame->findBox() : nullptr;
}

void FindBar::findNow(CKeltoView& view, QComboBox* box) {
    if (!box)
        return;
    const QString text = findBoxText(*box);
    // The text is recorded before the search, so it stays in the history even when nothing is
    // found.
    PushFindHistory(*box, text);
    SearchRequest request;
    request.what = text;
    if (!findInView(view, request))
        UserDialogs::message("No more found!", UserDialogs::Icon::Warning);
}

// The dialog is read after it has closed but while it still exists on the stack: folder() and
// query() take their values from it before the function returns. Without a frame or find box the
// dialog opens with empty texts, and without a results pane an accepted search is not started.
void FindBar::detailedFind(const WorkspaceState& workspace, DocumentManager& documents,
                           CMainFrame* frame) {
    QComboBox* box = frameFindBox(frame);
    const QString text = box ? findBoxText(*box) : QString();
    if (box)
        PushFindHistory(*box, text);
    CFindInFilesDlg dialog(documents);
    dialog.m_findText = text;
    dialog.m_fileFindText = text;
    // An unsaved workspace or document has no path and so no folder; the member then stays empty
    // and fillFolders falls back to another place.
    if (workspace.workspace.isLoaded() && !workspace.workspacePath.isEmpty())
        dialog.m_workspaceFolder = QFileInfo(workspace.workspacePath).absolutePath();
    if (CKeltoDoc* document = documents.activeDocument())
        if (!document->GetPathName().isEmpty())
            dialog.m_documentFolder = QFileInfo(document->GetPathName()).absolutePath();
    dialog.OnInitDialog();
    if (UserDialogs::current().run(dialog) != QDialog::Accepted)
        return;
    // The text went into the history when the dialog opened; a changed one goes in as well.
    if (box && dialog.m_findText != text)
        PushFindHistory(*box, dialog.m_findText.left(kMaxFindText));
    if (FindResultsPane* pane = FindResultsPane::of(frame))
        pane->search(dialog.folder(), dialog.query());
}

namespace {

QLabel* rightAligned(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* scrollingEdit(const char* id) {
    auto* edit = new QLineEdit;
    edit->setObjectName(id);
    return edit;
}

QCheckBox* checkBox(const char* id, const QString& text) {
    auto* box = new QCheckBox(text);
    box->setObjectName(id);
    return box;
}

QPushButton* button(const char* id, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(id);
    // An auto-default button would take over Enter when it gets the focus; with this off, Enter
    // stays with the one button made default in the constructor.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The widgets are created without a parent; adding them to the grid, which is installed on the
// dialog, makes the dialog their owner. A widget left out of the grid would be neither shown in
// the dialog nor deleted with it.
CFindInFilesDlg::CFindInFilesDlg(DocumentManager& documents, QWidget* parent)
    : QDialog(parent), m_documents(documents), m_findEdit(scrollingEdit(Control::FindWhat)),
      m_fileFindEdit(scrollingEdit(Control::FileName)), m_foundList(new QListWidget),
      m_matchCaseBox(checkBox(Control::MatchCase, " Match Case")),
      m_wholeWordBox(checkBox(Control::WholeWord, " Match Whole Word")),
      m_allBox(checkBox(Control::AllFiles, " all")), m_asmBox(checkBox(Control::AsmFiles, " .asm")),
      m_incBox(checkBox(Control::IncFiles, " .inc")),
      m_txtBox(checkBox(Control::TxtFiles, " .txt")), m_driveList(new QComboBox),
      m_findButton(button(Control::Find, "Find")),
      m_findFileButton(button(Control::FindFile, "Find File")),
      m_openButton(button(Control::Open, "Open")) {
    setObjectName(Control::Dialog);
    setWindowTitle("Find in File(s)");
    DialogUnits::setUp(*this, "Courier New", 9, 247, 158);

    m_foundList->setObjectName(Control::FoundList);
    m_foundList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_driveList->setObjectName(Control::DriveList);
    m_findButton->setDefault(true);
    QPushButton* closeButton = button(Control::Close, "Close");

    auto* heading = new QLabel("Find File...");
    heading->setAlignment(Qt::AlignCenter);
    heading->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    heading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* grid = new QGridLayout(this);
    grid->addWidget(rightAligned("Find What:"), 0, 0);
    grid->addWidget(m_findEdit, 0, 1, 1, 2);
    grid->addWidget(m_findButton, 0, 3);
    grid->addWidget(rightAligned("File Types:"), 1, 0);
    grid->addWidget(m_asmBox, 1, 1);
    grid->addWidget(m_txtBox, 1, 2);
    grid->addWidget(m_incBox, 2, 1);
    grid->addWidget(m_allBox, 2, 2);
    grid->addWidget(m_matchCaseBox, 3, 1);
    grid->addWidget(m_wholeWordBox, 3, 2);
    grid->addWidget(closeButton, 3, 3);
    grid->addWidget(heading, 4, 0, 1, 4);
    grid->addWidget(rightAligned("Find What:"), 5, 0);
    grid->addWidget(m_fileFindEdit, 5, 1, 1, 2);
    grid->addWidget(m_findFileButton, 5, 3);
    grid->addWidget(rightAligned("Drive:"), 6, 0);
    grid->addWidget(m_driveList, 6, 1);
    grid->addWidget(rightAligned("Found:"), 7, 0);
    grid->addWidget(m_foundList, 7, 1, 1, 2);
    grid->addWidget(m_openButton, 7, 3);

    for (QLineEdit* edit : {m_findEdit, m_fileFindEdit})
        connect(edit, &QLineEdit::textChanged, this, &CFindInFilesDlg::applyEnableRules);
    connect(m_foundList, &QListWidget::itemSelectionChanged, this,
            &CFindInFilesDlg::applyEnableRules);
    connect(m_foundList, &QListWidget::itemActivated, this, &CFindInFilesDlg::openFound);
    // The members must be filled before accept() ends the dialog, because the caller builds its
    // search from them and not from the widgets.
    connect(m_findButton, &QPushButton::clicked, this, [this] {
        readControls();
        accept();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_findFileButton, &QPushButton::clicked, this, &CFindInFilesDlg::findFile);
    connect(m_openButton, &QPushButton::clicked, this, &CFindInFilesDlg::openFound);
    // activated comes only from a choice by the user, so the setCurrentIndex calls inside
    // onDriveChosen do not call it again.
    connect(m_driveList, &QComboBox::activated, this, &CFindInFilesDlg::onDriveChosen);
    connect(&m_fileSearch, &FolderSearch::found, this,
            [this](const QList<FileSearch::Match>& files) {
                for (const FileSearch::Match& file : files) {
                    auto* item = new QListWidgetItem(QDir::toNativeSeparators(file.path));
                    // The shown text has the platform's separators; the path as the search
                    // reported it is kept as item data, which is what chosenFile reads.
                    item->setData(Qt::UserRole, file.path);
                    m_foundList->addItem(item);
                }
                // The first batch selects its first file, which makes "Open" available; later
                // batches leave the current item alone.
                if (!m_foundList->currentItem() && m_foundList->count() > 0)
                    m_foundList->setCurrentRow(0);
            });
    // Runs after a stopped search as well as a completed one, so the button gets its caption back
    // here in both cases.
    connect(&m_fileSearch, &FolderSearch::finished, this, [this] {
        m_findFileButton->setText("Find File");
        if (m_foundList->count() == 0) {
            auto* none = new QListWidgetItem(kNoFileFound);
            // Without flags the line cannot be selected, and it carries no path, so chosenFile
            // never returns it as a file.
            none->setFlags(Qt::NoItemFlags);
            m_foundList->addItem(none);
        }
        applyEnableRules();
    });
}

// The folder list has to exist before putMembers selects in it. Row 0 is chosen last because
// m_driveIndex starts at -1, which would leave the box with no entry selected.
void CFindInFilesDlg::OnInitDialog() {
    fillFolders();
    putMembers();
    applyEnableRules();
    m_driveList->setCurrentIndex(0);
    m_lastDrive = 0;
}

void CFindInFilesDlg::fillFolders() {
    m_driveList->clear();
    const QString home = QDir::homePath();
    // "All" is the workspace's folder; without a workspace the document's, else the home folder.
    QString all = m_workspaceFolder;
    if (all.isEmpty())
        all = m_documentFolder.isEmpty() ? home : m_documentFolder;
    m_driveList->addItem("All", all);
    for (const QString& drive : Platform::driveEntries())
        m_driveList->addItem(drive, drive + "/");
    // Row 0 is "All", and a match there does not count. Without a workspace and with the document
    // in /src, "All" already stands for /src, yet the folder still gets an entry under its own
    // name.
    for (const QString& folder : {m_documentFolder, home})
        if (!folder.isEmpty() && m_driveList->findData(folder) < 1)
            m_driveList->addItem(QDir::toNativeSeparators(folder), folder);
    // This entry carries no folder and is recognised by being last, so new entries must go in
    // before it.
    m_driveList->addItem(QString::fromUtf8(kOtherFolder));
}

void CFindInFilesDlg::onDriveChosen(int index) {
    if (index != m_driveList->count() - 1) {
        m_lastDrive = index;
        return;
    }
    UserDialogs::FileChoice choice;
    choice.kind = UserDialogs::FileChoice::Kind::Folder;
    // The folder dialog starts from the entry that was chosen before "Other folder".
    choice.directory = m_driveList->itemData(m_lastDrive).toString();
    const QStringList chosen = UserDialogs::current().choose(choice);
    if (chosen.isEmpty()) {
        // Cancelling returns to the previous entry; otherwise the box would stay on an entry
        // without a folder.
        m_driveList->setCurrentIndex(m_lastDrive);
        return;
    }
    const QString folder = QFileInfo(chosen.first()).absoluteFilePath();
    int at = m_driveList->findData(folder);
    if (at < 1) {
        // With five rows the last is row 4: the new folder takes row 4 and "Other folder" moves to
        // row 5.
        at = m_driveList->count() - 1;
        m_driveList->insertItem(at, QDir::toNativeSeparators(folder), folder);
    }
    m_driveList->setCurrentIndex(at);
    m_lastDrive = at;
}

// m_driveIndex is -1 until "Find" has read the controls; up to then the entry now selected in the
// box counts.
QString CFindInFilesDlg::folder() const {
    return m_driveList->itemData(m_driveIndex >= 0 ? m_driveIndex : m_driveList->currentIndex())
        .toString();
}

FileSearch::Query CFindInFilesDlg::query() const {
    FileSearch::Query query;
    query.text = m_findText;
    query.matchCase = m_matchCase;
    query.wholeWord = m_matchWholeWord;
    // With no type ticked every file is searched, as with " all".
    if (!m_allTypes) {
        if (m_asmFiles)
            query.suffixes << ".asm";
        if (m_incFiles)
            query.suffixes << ".inc";
        if (m_txtFiles)
            query.suffixes << ".txt";
    }
    return query;
}

// One button both starts and stops. Stopping only asks for it: the caption and the list are
// settled when finished arrives, not here.
void CFindInFilesDlg::findFile() {
    if (m_fileSearch.isRunning()) {
        m_fileSearch.stop();
        return;
    }
    m_foundList->clear();
    const QString pattern = m_fileFindEdit->text();
    m_findFileButton->setText("Stop");
    m_fileSearch.start(m_driveList->currentData().toString(),
                       [pattern](const QString& path) -> QList<FileSearch::Match> {
                           if (!FileSearch::nameMatches(QFileInfo(path).fileName(), pattern))
                               return {};
                           FileSearch::Match file;
                           file.path = path;
                           return {file};
                       });
    applyEnableRules();
}

// A list's current item need not be selected, so both are checked; an empty result means there is
// nothing to open.
QString CFindInFilesDlg::chosenFile() const {
    const QListWidgetItem* item = m_foundList->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
}

void CFindInFilesDlg::openFound() {
    const QString path = chosenFile();
    if (path.isEmpty())
        return;
    m_foundText = path;
    m_documents.OpenDocumentFile(path);
    // Closing by reject keeps detailedFind from starting a text search after a file was opened.
    reject();
}
// Setting the texts fires textChanged and so applyEnableRules while later controls are still
// unset; OnInitDialog applies the rules once more when all are in place.
void CFindInFilesDlg::putMembers() {
    m_driveList->setCurrentIndex(m_driveIndex);
    m_findEdit->setText(m_findText);
    m_fileFindEdit->setText(m_fileFindText);
    m_matchCaseBox->setChecked(m_matchCase);
    m_wholeWordBox->setChecked(m_matchWholeWord);
    m_allBox->setChecked(m_allTypes);
    m_asmBox->setChecked(m_asmFiles);
    m_incBox->setChecked(m_incFiles);
    m_txtBox->setChecked(m_txtFiles);
}

void CFindInFilesDlg::readControls() {
    // From here on folder() answers with this row, whatever the box shows later.
    m_driveIndex = m_driveList->currentIndex();
    m_findText = m_findEdit->text();
    m_fileFindText = m_fileFindEdit->text();
    m_foundText = chosenFile();
    m_matchCase = m_matchCaseBox->isChecked();
    m_matchWholeWord = m_wholeWordBox->isChecked();
    m_allTypes = m_allBox->isChecked();
    m_asmFiles = m_asmBox->isChecked();
    m_incFiles = m_incBox->isChecked();
    m_txtFiles = m_txtBox->isChecked();
}

// Reads the widgets rather than the members, which are out of date while the user is typing. It
// must be run again after any change to the found list or the two edit fields.
void CFindInFilesDlg::applyEnableRules() {
    m_findButton->setEnabled(!m_findEdit->text().isEmpty());
    m_findFileButton->setEnabled(!m_fileFindEdit->text().isEmpty());
    m_openButton->setEnabled(!chosenFile().isEmpty());
}
