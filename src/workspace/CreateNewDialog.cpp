/*
 * Runs one dialog for three jobs: creating a file, creating a project or picking a file to remove.
 * The mode chosen at construction fills the list, decides which fields are enabled and sets the
 * rule for the OK button. Edits to the source name re-evaluate that button, and browsing replaces
 * the location text. Accepting checks the folder where needed and copies the fields into members,
 * so the results are meaningful only after the dialog was accepted.
 */
#include "workspace/CreateNewDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ProfileKeys.h"
#include "platform/UserDialogs.h"

namespace {

// The location field holds at most this many characters of the starting folder.
constexpr int kLocationLength = 255;

// The folder the last project was made in while it is still there, else the home folder;
// never the current directory, which is wherever the program happened to be started from.
QString startingFolder() {
    const QString last = ProfileKeys::lastloc.read();
    // The remembered folder may have been deleted or renamed since, so it is used only if it is
    // still a directory.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::toNativeSeparators(QDir::homePath());
}

// The order matters, because accept() reports the selected row number: 0 is the .ASM file or the
// .COM project, 1 the .INC file or the .EXE project. removeChoices is ignored in the other two
// modes.
QStringList choicesOf(CreateNewDialog::Mode mode, const QStringList& removeChoices) {
    switch (mode) {
    case CreateNewDialog::Mode::NewFile:
        return {"New .ASM file", "New .INC file"};
    case CreateNewDialog::Mode::NewProject:
        return {"New .COM project", "New .EXE project"};
    case CreateNewDialog::Mode::RemoveFile:
        return removeChoices;
    }
    return {};
}

// Created without a parent; the dialog becomes its owner once the layout holding it is installed.
QLineEdit* makeEdit(const char* id) {
    auto* edit = new QLineEdit;
    edit->setObjectName(id);
    return edit;
}

QPushButton* makeButton(const QString& text, const char* id) {
    auto* button = new QPushButton(text);
    button->setObjectName(id);
    return button;
}

} // namespace

CreateNewDialog::CreateNewDialog(Mode mode, const QStringList& removeChoices, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_list(new QListWidget),
      m_source(makeEdit(Control::SourceName)), m_target(makeEdit(Control::TargetName)),
      m_locationEdit(makeEdit(Control::Location)), m_browse(makeButton("&Browse", Control::Browse)),
      m_ok(makeButton("OK", Control::Ok)) {
    setObjectName(Control::Dialog);
    setWindowTitle("Create New ...");

    m_list->setObjectName(Control::Kinds);
    m_list->addItems(choicesOf(mode, removeChoices));
    // With nothing to remove the list is empty and no row is selected, which leaves the current
    // row at -1.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_locationEdit->setMaxLength(kLocationLength);
    m_locationEdit->setText(startingFolder().left(kLocationLength));

    auto* cancel = makeButton("Cancel", Control::Cancel);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CreateNewDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CreateNewDialog::reject);
    connect(m_browse, &QPushButton::clicked, this, &CreateNewDialog::browse);
    // Typing is what enables OK, so the button follows the source name at each change.
    connect(m_source, &QLineEdit::textChanged, this, &CreateNewDialog::updateOk);

    auto* listLabel = new QLabel("Create &New:");
    listLabel->setBuddy(m_list);
    auto* sourceLabel = new QLabel("Main &Source Filename:");
    sourceLabel->setBuddy(m_source);
    auto* targetLabel = new QLabel("&Target FileName");
    targetLabel->setBuddy(m_target);
    auto* locationLabel = new QLabel("Lo&cation:");
    locationLabel->setBuddy(m_locationEdit);

    auto* fields = new QGridLayout;
    fields->addWidget(sourceLabel, 0, 0, 1, 2);
    fields->addWidget(m_source, 1, 0, 1, 2);
    fields->addWidget(targetLabel, 2, 0, 1, 2);
    fields->addWidget(m_target, 3, 0, 1, 2);
    fields->addWidget(locationLabel, 4, 0, 1, 2);
    fields->addWidget(m_locationEdit, 5, 0);
    fields->addWidget(m_browse, 5, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(m_list);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    // Giving this layout the dialog as parent installs it, and adding the nested layouts hands
    // their widgets to the dialog, which then deletes them.
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // A new file has no target name, and a removal needs just the list, so the fields without a
    // use are greyed out.
    switch (mode) {
    case Mode::NewFile:
        m_target->setEnabled(false);
        break;
    case Mode::NewProject:
        break;
    case Mode::RemoveFile:
        for (QWidget* control :
             {static_cast<QWidget*>(m_source), static_cast<QWidget*>(m_target),
              static_cast<QWidget*>(m_locationEdit), static_cast<QWidget*>(m_browse)})
            control->setEnabled(false);
        break;
    }
    // Needed once by hand: the source name starts empty, so no change signal has set the button
    // yet.
    updateOk();
}

void CreateNewDialog::updateOk() {
    // Removing needs no name, so OK stays enabled there even though the source field is empty.
    m_ok->setEnabled(m_mode == Mode::RemoveFile || !m_source->text().isEmpty());
}

void CreateNewDialog::browse() {
    UserDialogs::FileChoice choice;
    choice.kind = UserDialogs::FileChoice::Kind::Folder;
    choice.caption = "Select a Starting Directory";
    choice.directory = m_locationEdit->text();
    // An empty result means no folder was chosen, and the typed location is then kept.
    const QStringList chosen = UserDialogs::current().choose(choice);
    if (!chosen.isEmpty())
        m_locationEdit->setText(QDir::toNativeSeparators(chosen.first()));
}

void CreateNewDialog::accept() {
    // OK is the only way in; a disabled OK (empty name) accepts nothing.
    if (!m_ok->isEnabled())
        return;
    // A new file can only be made in a folder that is there: saying so now keeps what was
    // typed, where making the file would fail only after the dialog had gone.
    if (m_mode == Mode::NewFile && !QFileInfo(m_locationEdit->text()).isDir()) {
        UserDialogs::message(missingFolderMessage(m_locationEdit->text()),
                             UserDialogs::Icon::Warning);
        // The dialog stays open with the cursor in the field to correct.
        m_locationEdit->setFocus();
        return;
    }
    // The fields are copied before the base class closes the dialog, so a caller woken by its
    // accepted signal already finds them set. After a cancel or an early return above they keep
    // their earlier values.
    m_choice = m_list->currentRow();
    m_sourceName = m_source->text();
    m_location = m_locationEdit->text();
    m_targetName = m_target->text();
    QDialog::accept();
}

QString CreateNewDialog::missingFolderMessage(const QString& location) {
    return QString("The folder \"%1\" does not exist.").arg(location);
}
