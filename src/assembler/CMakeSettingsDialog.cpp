/*
 * Edits a copy of the make settings: the constructor fills the controls from it, settings() reads
 * them back into a new one, and run() writes that only after OK. The two DOSBox check boxes are
 * not stored themselves; their state is worked out from the assembler path and the runner command,
 * and ticking one replaces that text with the wrapper while remembering what stood there. The
 * chosen assembler kind decides which controls are enabled. Handlers that change a box or a kind
 * finish in updateAccess, which derives the enabled state afresh from the controls.
 */
#include "assembler/CMakeSettingsDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "assembler/AssemblerCommand.h"
#include "assembler/CommandWords.h"
#include "assembler/DialogControls.h"
#include "assembler/DosBoxAssembler.h"
#include "assembler/DosBoxRun.h"
#include "platform/Platform.h"
#include "platform/ProfileKeys.h"
#include "platform/UserDialogs.h"

namespace {

// These serve both as stored values and as button ids in the group, so they must stay at zero or
// above: the group answers -1 when no button is checked.
constexpr int kLongNames = 0;
constexpr int kShortNames = 1;
constexpr int kNeither = 2;

QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

// Limits the width to that of eight dots, so the button stays small beside its field.
QPushButton* browseButton(QWidget* parent, const char* name) {
    QPushButton* button = DialogControls::button(parent, name, "...");
    button->setMaximumWidth(button->fontMetrics().horizontalAdvance("....") * 2);
    return button;
}

int checkValue(const QCheckBox* box) {
    return box->isChecked() ? 1 : 0;
}

QString assemblerFilter() {
    return Platform::programFilter();
}

// Returns an empty string when the user cancels, which the callers take as leaving their field
// alone.
QString chooseFile(const QString& caption, const QString& filter) {
    UserDialogs::FileChoice choice;
    choice.kind = UserDialogs::FileChoice::Kind::OpenOne;
    choice.caption = caption;
    choice.filter = filter;
    const QStringList chosen = UserDialogs::current().choose(choice);
    return chosen.isEmpty() ? QString() : chosen.first();
}

// The installed wrapper, or "" once the user has been told that there is none.
QString foundWrapper() {
    const QString wrapper = DosBoxAssembler::wrapperPath();
    if (wrapper.isEmpty())
        UserDialogs::message(QString("%1 was not found beside this program or on the PATH.")
                                 .arg(DosBoxAssembler::kWrapperName),
                             UserDialogs::Icon::Warning);
    return wrapper;
}

} // namespace

// The initialiser list makes the fields that need no layout; the check boxes and the folder button
// follow in the body. The access updates at the end read these controls, so they must come after
// the last one is created.
CMakeSettingsDialog::CMakeSettingsDialog(const MakeSettings& settings, QWidget* parent)
    : QDialog(parent), m_kind(new QComboBox(this)),
      m_assembler(lineEdit(this, Control::Assembler, settings.apath)),
      m_includeFolder(lineEdit(this, Control::IncludeFolder, settings.incpath)),
      m_longNames(new QButtonGroup(this)),
      m_ipath(lineEdit(this, Control::IncludePath, settings.ipath)), m_drive(new QComboBox(this)),
      m_runner(lineEdit(this, Control::Runner, settings.runner)),
      m_dosBoxRunMode(new QComboBox(this)),
      m_keltoDir(lineEdit(this, Control::KeltoFolder, settings.keltoDir)),
      m_storedLongNames(settings.longNames) {
    setObjectName(Control::Dialog);
    setWindowTitle("Make Settings");
    auto* layout = new QVBoxLayout(this);

    auto* paths = new QGridLayout;
    QPushButton* assemblerBrowse = browseButton(this, Control::AssemblerBrowse);
    QPushButton* includeBrowse = browseButton(this, Control::IncludeFolderBrowse);
    m_kind->setObjectName(Control::Kind);
    m_kind->addItem("KELTO", ProfileKeys::kAssemblerKelto);
    m_kind->addItem("NASM", ProfileKeys::kAssemblerNasm);
    // A stored kind other than NASM shows as KELTO, and OK then stores it as KELTO.
    m_kind->setCurrentIndex(settings.assemblerKind == ProfileKeys::kAssemblerNasm ? 1 : 0);
    paths->addWidget(new QLabel("Assembler kind", this), 0, 0);
    paths->addWidget(m_kind, 0, 1, Qt::AlignLeft);
    paths->addWidget(new QLabel("Assembler", this), 1, 0);
    paths->addWidget(m_assembler, 1, 1);
    paths->addWidget(assemblerBrowse, 1, 2);
    paths->addWidget(new QLabel("Include Path", this), 2, 0);
    paths->addWidget(m_includeFolder, 2, 1);
    paths->addWidget(includeBrowse, 2, 2);
    layout->addLayout(paths);

    auto* dosBoxRow = new QHBoxLayout;
    m_dosBox = new QCheckBox("Run the assembler under DOSBox", this);
    m_dosBox->setObjectName(Control::DosBox);
    // The box mirrors the path: it is ticked exactly when the stored assembler is the wrapper.
    m_dosBox->setChecked(DosBoxAssembler::isWrapper(settings.apath));
    m_keltoDirBrowse = browseButton(this, Control::KeltoFolderBrowse);
    dosBoxRow->addWidget(m_dosBox);
    dosBoxRow->addWidget(new QLabel("KELTO.EXE in:", this));
    dosBoxRow->addWidget(m_keltoDir);
    dosBoxRow->addWidget(m_keltoDirBrowse);
    layout->addLayout(dosBoxRow);

    // This box is shown disabled, yet settings() still reads it, so a stored choice survives OK.
    m_alpha = addCheck(Control::Alphabetise, " &Alphabitize segments", settings.alpha);
    m_alpha->setEnabled(false);
    m_beep = addCheck(Control::Beep, " &Beep if error", settings.beep);
    m_listing = addCheck(Control::Listing, " &Create Listing", settings.listing);
    m_jumps = addCheck(Control::Jumps, " Use .jumps", settings.jumps);
    m_jumps->setEnabled(false);
    m_diag = addCheck(Control::NoDiagnostics, " No &Diagnostic Errors", settings.diag);
    m_optimise = addCheck(Control::Optimise, " Use &optimizer", settings.optimise);

    auto* lengths = new QGroupBox(" File Name Lengths ", this);
    auto* lengthsLayout = new QVBoxLayout(lengths);
    const struct {
        const char* name;
        const char* text;
        int value;
    } radios[] = {{Control::LongNames, " Force &Long Filenames", kLongNames},
                  {Control::ShortNames, " Force &Short Filenames", kShortNames},
                  {Control::NeitherNames, " &Neither", kNeither}};
    // A stored value of 0, 1 or 2 checks its button. Another value, say 5, checks none, and
    // settings() then falls back to m_storedLongNames.
    for (const auto& radio : radios) {
        auto* button = new QRadioButton(radio.text, lengths);
        button->setObjectName(radio.name);
        button->setChecked(settings.longNames == radio.value);
        m_longNames->addButton(button, radio.value);
        lengthsLayout->addWidget(button);
    }
    layout->addWidget(lengths);

    auto* includeRow = new QHBoxLayout;
    m_include = new QCheckBox(" Use &Include Path: ", this);
    m_include->setObjectName(Control::Include);
    m_include->setChecked(settings.include != 0);
    includeRow->addWidget(m_include);
    includeRow->addWidget(m_ipath);
    layout->addLayout(includeRow);

    auto* bootRow = new QHBoxLayout;
    m_boot = new QCheckBox(" &Validate Bootsector and write to drive:", this);
    m_boot->setObjectName(Control::Boot);
    m_boot->setChecked(settings.boot != 0);
    m_drive->setObjectName(Control::BootDrive);
    m_drive->addItems({"A:", "B:"});
    // 0 selects A: and anything else B:, so a stored 3 comes back from settings() as 1.
    m_drive->setCurrentIndex(settings.cbdrv == 0 ? 0 : 1);
    bootRow->addWidget(m_boot);
    bootRow->addWidget(m_drive);
    layout->addLayout(bootRow);

    auto* runnerRow = new QHBoxLayout;
    QPushButton* runnerBrowse = browseButton(this, Control::RunnerBrowse);
    runnerRow->addWidget(new QLabel("Run with:", this));
    runnerRow->addWidget(m_runner);
    runnerRow->addWidget(runnerBrowse);
    layout->addLayout(runnerRow);

    auto* dosBoxRunRow = new QHBoxLayout;
    m_dosBoxRun = new QCheckBox("Run programs under DOSBox", this);
    m_dosBoxRun->setObjectName(Control::DosBoxRun);
    // The runner is a command line and not a bare path, so it is split into words before the test.
    m_dosBoxRun->setChecked(DosBoxRun::isRunner(splitCommandWords(settings.runner)));
    m_dosBoxRunMode->setObjectName(Control::DosBoxRunMode);
    m_dosBoxRunMode->addItems(
        {"Keep the window open", "Close the window at once", "No window, show the output"});
    // The index doubles as the stored mode, so the three texts must keep the order of the
    // DosBoxRun modes. A value outside the range is moved to its nearer end, since an index
    // without an item would select nothing.
    m_dosBoxRunMode->setCurrentIndex(
        std::clamp(settings.dosRun, int{DosBoxRun::KeepWindow}, int{DosBoxRun::Capture}));
    dosBoxRunRow->addWidget(m_dosBoxRun);
    dosBoxRunRow->addWidget(m_dosBoxRunMode);
    layout->addLayout(dosBoxRunRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(Control::Ok);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(Control::Cancel);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(assemblerBrowse, &QPushButton::clicked, this, &CMakeSettingsDialog::chooseAssembler);
    connect(includeBrowse, &QPushButton::clicked, this, &CMakeSettingsDialog::chooseIncludeFolder);
    connect(runnerBrowse, &QPushButton::clicked, this, &CMakeSettingsDialog::chooseRunner);
    connect(m_include, &QCheckBox::clicked, this, &CMakeSettingsDialog::updateIncludePathAccess);
    // The clicked signal comes from the user and not from setChecked, so code can correct a box
    // without entering the handler again. Where the handler's work is wanted as well, it is called
    // directly.
    connect(m_dosBox, &QCheckBox::clicked, this, &CMakeSettingsDialog::switchDosBox);
    connect(m_dosBoxRun, &QCheckBox::clicked, this, &CMakeSettingsDialog::switchDosBoxRun);
    connect(m_keltoDirBrowse, &QPushButton::clicked, this, &CMakeSettingsDialog::chooseKeltoFolder);
    // Connected after the kind was set above, so filling the dialog does not run the switch.
    // Unlike clicked, this signal also answers changes made by code.
    connect(m_kind, &QComboBox::currentIndexChanged, this,
            &CMakeSettingsDialog::switchAssemblerKind);
    updateIncludePathAccess();
    updateAccess();
}

// Appends to the dialog's main layout, which must already exist; the order of the calls is the
// order on screen. A value other than 0 ticks the box.
QCheckBox* CMakeSettingsDialog::addCheck(const char* name, const QString& text, int value) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(name);
    box->setChecked(value != 0);
    layout()->addWidget(box);
    return box;
}

// Reads disabled controls as well, so choosing NASM does not lose the KELTO options. Check boxes
// give 0 or 1, whatever nonzero number was stored before.
MakeSettings CMakeSettingsDialog::settings() const {
    MakeSettings settings;
    settings.assemblerKind = m_kind->currentData().toInt();
    settings.apath = m_assembler->text();
    settings.incpath = m_includeFolder->text();
    settings.alpha = checkValue(m_alpha);
    settings.beep = checkValue(m_beep);
    settings.listing = checkValue(m_listing);
    settings.jumps = checkValue(m_jumps);
    settings.diag = checkValue(m_diag);
    settings.optimise = checkValue(m_optimise);
    // A stored value the radio buttons cannot show is kept as it is.
    settings.longNames =
        m_longNames->checkedId() >= 0 ? m_longNames->checkedId() : m_storedLongNames;
    settings.include = checkValue(m_include);
    settings.ipath = m_ipath->text();
    settings.boot = checkValue(m_boot);
    settings.cbdrv = m_drive->currentIndex();
    settings.runner = m_runner->text();
    settings.dosRun = m_dosBoxRunMode->currentIndex();
    settings.keltoDir = m_keltoDir->text();
    return settings;
}

void CMakeSettingsDialog::chooseAssembler() {
    const QString path = chooseFile(QString(), assemblerFilter());
    if (!path.isEmpty())
        m_assembler->setText(path);
}

void CMakeSettingsDialog::chooseIncludeFolder() {
    UserDialogs::FileChoice choice;
    choice.kind = UserDialogs::FileChoice::Kind::Folder;
    choice.caption = "Select a Starting Directory";
    const QStringList chosen = UserDialogs::current().choose(choice);
    if (!chosen.isEmpty())
        m_includeFolder->setText(chosen.first());
}

// The path is quoted because the field holds a command that is later split into words; a folder
// name with a space would otherwise break it in two.
void CMakeSettingsDialog::chooseRunner() {
    const QString path = chooseFile("Run with", "All files (*)|*||");
    if (!path.isEmpty())
        m_runner->setText(quotedCommandWord(path));
}

// Ticking puts the wrapper in the assembler field and asks for the KELTO.EXE folder; clearing puts
// the earlier text back. If the dialog opened with the wrapper already there, nothing was
// remembered and clearing leaves the field empty. A path the user typed over the wrapper is kept.
void CMakeSettingsDialog::switchDosBox(bool on) {
    if (!on) {
        if (DosBoxAssembler::isWrapper(m_assembler->text()))
            m_assembler->setText(m_assemblerBeforeDosBox);
        updateAccess();
        return;
    }
    const QString wrapper = foundWrapper();
    if (wrapper.isEmpty()) {
        // No wrapper means no change: the box is cleared again and the assembler field still holds
        // its old text.
        m_dosBox->setChecked(false);
        return;
    }
    // Remembering the wrapper itself would make clearing the box give back the wrapper.
    if (!DosBoxAssembler::isWrapper(m_assembler->text()))
        m_assemblerBeforeDosBox = m_assembler->text();
    m_assembler->setText(wrapper);
    updateAccess();
    // Without the folder of KELTO.EXE the wrapper has nothing to run.
    if (!chooseKeltoFolder() && m_keltoDir->text().isEmpty()) {
        // Reached when the user cancels and no folder was known. setChecked does not run the
        // handler, so the call after it restores the assembler field. With a folder already in the
        // field, cancelling keeps both it and the wrapper.
        m_dosBox->setChecked(false);
        switchDosBox(false);
    }
}

// Works on the runner field as switchDosBox does on the assembler field, but asks for no folder.
// The test is made before the field changes, since both branches need to know what it held at the
// start.
void CMakeSettingsDialog::switchDosBoxRun(bool on) {
    const bool runsUnderDosBox = DosBoxRun::isRunner(splitCommandWords(m_runner->text()));
    if (!on) {
        if (runsUnderDosBox)
            m_runner->setText(m_runnerBeforeDosBox);
        updateAccess();
        return;
    }
    const QString wrapper = foundWrapper();
    if (wrapper.isEmpty()) {
        m_dosBoxRun->setChecked(false);
        return;
    }
    if (!runsUnderDosBox)
        m_runnerBeforeDosBox = m_runner->text();
    // The runner becomes a command built around the wrapper, in a form DosBoxRun::isRunner has to
    // recognise when the dialog is next opened.
    m_runner->setText(DosBoxRun::runnerFor(wrapper));
    updateAccess();
}

// Returns false only when the user cancels. A folder without KELTO.EXE is still accepted and gives
// true after a warning, so the caller does not undo the choice.
bool CMakeSettingsDialog::chooseKeltoFolder() {
    UserDialogs::FileChoice choice;
    choice.kind = UserDialogs::FileChoice::Kind::Folder;
    choice.caption = "Select the folder of KELTO.EXE";
    choice.directory = m_keltoDir->text();
    const QStringList chosen = UserDialogs::current().choose(choice);
    if (chosen.isEmpty())
        return false;
    m_keltoDir->setText(chosen.first());
    // DOS names know no case, so kelto.exe serves as well.
    const QStringList files = QDir(chosen.first()).entryList(QDir::Files);
    // An empty or unreadable folder lists no files, for which none_of is true, so it brings the
    // warning too.
    if (std::none_of(files.begin(), files.end(), [](const QString& name) {
            return name.compare("KELTO.EXE", Qt::CaseInsensitive) == 0;
        }))
        UserDialogs::message(QString("KELTO.EXE is not in %1.").arg(chosen.first()),
                             UserDialogs::Icon::Warning);
    return true;
}

// Compares the item's data and not its index, so the order of the list can change without harm
// here.
bool CMakeSettingsDialog::nasmChosen() const {
    return m_kind->currentData().toInt() == ProfileKeys::kAssemblerNasm;
}

void CMakeSettingsDialog::switchAssemblerKind() {
    // The DOSBox wrapper runs KELTO.EXE; NASM runs as itself.
    if (nasmChosen() && m_dosBox->isChecked()) {
        // The box is cleared first because switchDosBox(false) ends in updateAccess, which reads
        // it to decide whether the folder field is available.
        m_dosBox->setChecked(false);
        switchDosBox(false);
    }
    updateAccess();
}

// Sets each state from the current kind and boxes and keeps no memory, so it can be called
// repeatedly and in any situation once the controls exist. Listing, the include fields and the
// runner stay usable with both kinds.
void CMakeSettingsDialog::updateAccess() {
    const bool kelto = !nasmChosen();
    // Alphabetised segments and .jumps stay unavailable for either assembler.
    for (QWidget* keltoOnly :
         std::initializer_list<QWidget*>{m_beep, m_diag, m_optimise, m_boot, m_drive, m_dosBox})
        keltoOnly->setEnabled(kelto);
    for (QAbstractButton* radio : m_longNames->buttons())
        radio->setEnabled(kelto);
    // With NASM an empty assembler field is a valid choice, and the grey text tells which program
    // is then looked for.
    m_assembler->setPlaceholderText(kelto ? QString()
                                          : QString("%1, found along PATH").arg(kNasmProgram));
    // The folder needs both KELTO and the ticked box. The run mode below depends on its own box
    // alone, as running programs under DOSBox does not hang on the assembler kind.
    m_keltoDir->setEnabled(kelto && m_dosBox->isChecked());
    m_keltoDirBrowse->setEnabled(kelto && m_dosBox->isChecked());
    m_dosBoxRunMode->setEnabled(m_dosBoxRun->isChecked());
}

// The field is made read-only and not disabled, so its text can still be selected and copied while
// the option is off.
void CMakeSettingsDialog::updateIncludePathAccess() {
    m_ipath->setReadOnly(!m_include->isChecked());
}

// The dialog works on its own copy, so Cancel needs no undoing: what was typed is dropped with the
// dialog.
void CMakeSettingsDialog::run() {
    CMakeSettingsDialog dialog(MakeSettings::forDialog(), QApplication::activeWindow());
    if (UserDialogs::current().run(dialog) == QDialog::Accepted)
        dialog.settings().write();
}
