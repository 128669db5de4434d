/*
 * Builds the dialog that edits a ProjectOptions value and moves that value between the controls
 * and the saved profile settings. The controls hold the only copy of the choices: setOptions fills
 * them, options reads them back, and loadSettings and saveSettings go through those two. The
 * caller loads the settings before running the dialog and saves them once it is accepted, because
 * the stack size is checked only in accept.
 */
#include "workspace/NewProjectDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/ProfileKeys.h"
#include "platform/UserDialogs.h"

namespace {

// The box has no parent yet; it gets one when its group is laid out and that group joins the
// dialog's layout.
QCheckBox* makeCheck(const QString& text, const char* id) {
    auto* box = new QCheckBox(text);
    box->setObjectName(id);
    return box;
}

QGroupBox* makeGroup(const QString& title, const QList<QWidget*>& controls) {
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout(group);
    for (QWidget* control : controls)
        layout->addWidget(control);
    return group;
}

} // namespace

// The controls are made and named first, then arranged in rows and groups, and filled last, since
// setOptions touches nearly all of them.
NewProjectDialog::NewProjectDialog(QWidget* parent)
    : QDialog(parent), m_start(makeCheck(" use &.start directive", Control::Start)),
      m_stack(makeCheck(" &stack size (bytes)", Control::Stack)), m_stackSize(new QLineEdit),
      m_cpu(makeCheck(" Lowest &CPU", Control::Cpu)), m_cpuList(new QComboBox),
      m_standard(makeCheck(" Stan&dard", Control::StandardIncludes)),
      m_extended(makeCheck(" E&xtended", Control::ExtendedIncludes)),
      m_readme(makeCheck(" Create &Readme.txt", Control::Readme)) {
    setObjectName(Control::Dialog);
    setWindowTitle("New .COM project");

    m_stackSize->setObjectName(Control::StackSize);
    m_stackSize->setAlignment(Qt::AlignRight);
    // This keeps typing to digits but lets the field be empty or hold too large a number, so
    // accept still has to check the value.
    m_stackSize->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_stackSize));
    m_cpuList->setObjectName(Control::CpuList);
    m_cpuList->setEditable(true);
    // A processor typed by hand stays in the edit field without becoming a new list row.
    m_cpuList->setInsertPolicy(QComboBox::NoInsert);
    m_cpuList->addItems(
        {".8086", ".186", ".286", ".286P", ".386", ".386P", ".486", ".586", ".x86"});
    // The clicked signal comes from the user's action and not from setChecked, which is why
    // setOptions calls updateStackField itself.
    connect(m_stack, &QCheckBox::clicked, this, &NewProjectDialog::updateStackField);

    // Each pair shares a plain widget because makeGroup takes widgets, not layouts; zero margins
    // keep its box in line with the single ones.
    auto* stackRow = new QWidget;
    auto* stackLayout = new QHBoxLayout(stackRow);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    stackLayout->addWidget(m_stack);
    stackLayout->addWidget(m_stackSize);
    auto* cpuRow = new QWidget;
    auto* cpuLayout = new QHBoxLayout(cpuRow);
    cpuLayout->setContentsMargins(0, 0, 0, 0);
    cpuLayout->addWidget(m_cpu);
    cpuLayout->addWidget(m_cpuList);

    auto* create = new QPushButton("Crea&te");
    create->setObjectName(Control::Create);
    create->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName(Control::Cancel);
    connect(create, &QPushButton::clicked, this, &NewProjectDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &NewProjectDialog::reject);

    auto* groups = new QVBoxLayout;
    groups->addWidget(makeGroup("Initialization options", {m_start, stackRow, cpuRow}));
    groups->addWidget(makeGroup("Includes", {m_standard, m_extended}));
    groups->addWidget(makeGroup("Misc Files", {m_readme}));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(create);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);

    // Until loadSettings is called the dialog shows the defaults of ProjectOptions, such as a
    // stack size of 64 in a read-only field.
    setOptions({});
}

// Read-only rather than disabled: the number stays readable and the field can still take the focus
// accept gives it.
void NewProjectDialog::updateStackField() {
    m_stackSize->setReadOnly(!m_stack->isChecked());
}

void NewProjectDialog::setOptions(const ProjectOptions& options) {
    m_start->setChecked(options.startDirective);
    m_stack->setChecked(options.stack);
    m_stackSize->setText(QString::number(options.stackSize));
    m_cpu->setChecked(options.lowestCpu);
    // As the list is editable, a text that matches no row is shown as it is.
    m_cpuList->setCurrentText(options.cpu);
    m_standard->setChecked(options.standardInclude);
    m_extended->setChecked(options.extendedInclude);
    m_readme->setChecked(options.readme);
    updateStackField();
}

void NewProjectDialog::setAssembler(ProjectOptions::Assembler assembler) {
    m_start->setEnabled(assembler != ProjectOptions::Assembler::Nasm);
}

// The assembler also stays as in base. Text that is not a number would give a stack size of 0,
// which accept keeps from happening on the way out through Create.
ProjectOptions NewProjectDialog::options(ProjectOptions base) const {
    base.startDirective = m_start->isChecked();
    base.stack = m_stack->isChecked();
    base.stackSize = m_stackSize->text().toInt();
    base.lowestCpu = m_cpu->isChecked();
    base.cpu = m_cpuList->currentText();
    base.standardInclude = m_standard->isChecked();
    base.extendedInclude = m_extended->isChecked();
    base.readme = m_readme->isChecked();
    return base;
}

void NewProjectDialog::loadSettings() {
    ProjectOptions options;
    options.lowestCpu = ProfileKeys::cpu.isSet();
    options.cpu = ProfileKeys::cpulist.read();
    options.extendedInclude = ProfileKeys::extinc.isSet();
    options.stack = ProfileKeys::stack.isSet();
    options.stackSize = ProfileKeys::stacksize.read();
    options.startDirective = ProfileKeys::start.isSet();
    options.standardInclude = ProfileKeys::stdinc.isSet();
    options.readme = ProfileKeys::readme.isSet();
    setOptions(options);
}

void NewProjectDialog::saveSettings() const {
    const ProjectOptions chosen = options();
    ProfileKeys::cpu.write(chosen.lowestCpu);
    ProfileKeys::cpulist.write(chosen.cpu);
    ProfileKeys::extinc.write(chosen.extendedInclude);
    ProfileKeys::stack.write(chosen.stack);
    ProfileKeys::stacksize.write(chosen.stackSize);
    ProfileKeys::start.write(chosen.startDirective);
    ProfileKeys::stdinc.write(chosen.standardInclude);
    ProfileKeys::readme.write(chosen.readme);
}

// Returning without calling QDialog::accept keeps the dialog open with the entries intact. An
// empty field, or digits too large for an int such as 99999999999, fails the conversion and gets
// the first message; 63 and 65535 convert but get the second, while 64 and 65534 pass.
void NewProjectDialog::accept() {
    bool isNumber = false;
    const int size = m_stackSize->text().toInt(&isNumber);
    if (!isNumber) {
        UserDialogs::message("Please enter an integer.", UserDialogs::Icon::Warning);
        m_stackSize->setFocus();
        return;
    }
    if (size < kMinStackSize || size > kMaxStackSize) {
        UserDialogs::message(QString("Please enter an integer between %1 and %2.")
                                 .arg(kMinStackSize)
                                 .arg(kMaxStackSize),
                             UserDialogs::Icon::Warning);
        m_stackSize->setFocus();
        return;
    }
    QDialog::accept();
}
