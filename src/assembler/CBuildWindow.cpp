/*
 * Shows the output of the last assembler run as a list of lines with summary figures, and lets the
 * user jump to the place a line names. A reader picked by assembler kind parses the text once in
 * the constructor; the same reader later decides for the selected line whether Go To and Error
 * Info apply. Go To stores the location and accepts the dialog, and the static open function opens
 * the document after the modal run has ended. List rows and parsed lines share one index, which
 * the selection code relies on.
 */
#include "assembler/CBuildWindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "assembler/AssemblerState.h"
#include "assembler/DialogControls.h"
#include "assembler/MessageLocation.h"
#include "assembler/MessageReader.h"
#include "platform/UserDialogs.h"

namespace {
constexpr int kShownColumns = 84;
} // namespace

using DialogControls::button;
using DialogControls::readOnlyBox;

// The reader is bound before the messages are parsed with it, which holds because the class
// declares m_reader ahead of m_messages. The reader is kept as a reference, so it must outlive the
// window.
CBuildWindow::CBuildWindow(const AssemblerState& state, QWidget* parent)
    : QDialog(parent), m_reader(MessageReader::forKind(state.buildOutput.assemblerKind)),
      m_messages(m_reader.read(state.buildOutput.text)), m_list(new QListWidget(this)),
      m_goToButton(button(this, Control::GoTo, "Go To")),
      m_errorInfoButton(button(this, Control::ErrorInfo, "Error Info")) {
    setObjectName(Control::Dialog);
    setWindowTitle("Build Window");
    m_list->setObjectName(Control::Messages);
    // Sorting would break the match between a list row and its index in m_messages.lines.
    m_list->setSortingEnabled(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The assembler lines up its messages in columns.
    m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // In a fixed-width font one 'x' is as wide as another character, so 84 of them give the width
    // of 84 columns.
    m_list->setMinimumWidth(m_list->fontMetrics().horizontalAdvance(QString(kShownColumns, 'x')));
    // A line longer than the list's usual 99 characters is shown whole.
    for (const QByteArray& line : m_messages.lines)
        m_list->addItem(QString::fromLocal8Bit(line));

    auto* figures = new QFormLayout;
    // The code is printed as at least two hexadecimal digits: 1 reads 01h and 26 reads 1Ah.
    figures->addRow("Return Code:",
                    readOnlyBox(this, Control::ReturnCode,
                                QString::asprintf("%.2Xh", static_cast<unsigned>(
                                                               state.buildOutput.lastExitCode))));
    // The row is left out for a reader that has no such figure, so code looking for this control
    // must allow for its absence.
    if (m_reader.reportsSymbolSpace())
        figures->addRow("Symbol space Free:",
                        readOnlyBox(this, Control::SymbolSpaceFree,
                                    QString::number(m_messages.symbolSpaceFree)));
    figures->addRow("Total Errors:", readOnlyBox(this, Control::TotalErrors,
                                                 QString::number(m_messages.totalErrors)));
    figures->addRow(
        m_reader.diagnosticsLabel(),
        readOnlyBox(this, Control::TotalDiagnostics, QString::number(m_messages.totalDiagnostics)));

    QPushButton* close = button(this, Control::Close, "Close");
    m_goToButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_goToButton);
    buttons->addWidget(m_errorInfoButton);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    if (state.buildOutput.cut) {
        auto* cut = new QLabel(QString("Output cut at %1 bytes").arg(BuildOutput::kCapacity), this);
        cut->setObjectName(Control::OutputCut);
        layout->addWidget(cut);
    }
    layout->addLayout(figures);
    layout->addLayout(buttons);

    // The current row and the selection can change separately, and the buttons depend on the
    // selection, so both signals refresh them.
    connect(m_list, &QListWidget::currentRowChanged, this, &CBuildWindow::updateButtons);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CBuildWindow::updateButtons);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { onDoubleClick(m_list->row(item)); });
    connect(m_goToButton, &QPushButton::clicked, this, &CBuildWindow::goTo);
    connect(m_errorInfoButton, &QPushButton::clicked, this, &CBuildWindow::showErrorInfo);
    connect(close, &QPushButton::clicked, this, &CBuildWindow::reject);

    // Starts on the last line, where the output ends. An empty list has no row to select and sends
    // no signal, so the call after this sets the buttons for that case too.
    if (m_list->count() > 0)
        m_list->setCurrentRow(m_list->count() - 1);
    updateButtons();
}

// Returns null when nothing is selected. Otherwise the pointer leads into m_messages, so it is
// good only while the window exists and the lines stay unchanged.
const QByteArray* CBuildWindow::selectedLine() const {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return &m_messages.lines[m_list->row(selected.first())];
}

void CBuildWindow::updateButtons() {
    const QByteArray* line = selectedLine();
    m_goToButton->setEnabled(line && m_reader.place(*line));
    m_errorInfoButton->setEnabled(line && m_reader.errorInfo(*line));
}

void CBuildWindow::goTo() {
    const QByteArray* line = selectedLine();
    if (!line)
        return;
    // A line that names no place leaves m_goTo empty and the window open; accepting is tied to
    // having a target.
    m_goTo = m_reader.place(*line);
    if (m_goTo)
        accept();
}

void CBuildWindow::showErrorInfo() {
    const QByteArray* line = selectedLine();
    if (!line)
        return;
    if (const std::optional<QString> info = m_reader.errorInfo(*line))
        UserDialogs::message(*info, UserDialogs::Icon::Information);
}

// A line with a place acts like Go To. One without a place gets a hint if the reader says it
// continues a message above, and otherwise the double click does nothing.
void CBuildWindow::onDoubleClick(int row) {
    if (row < 0 || row >= m_messages.lines.size())
        return;
    if (!m_reader.place(m_messages.lines[row])) {
        if (m_reader.continuesAbove(m_messages.lines[row]))
            UserDialogs::message(kContinuationMessage);
        return;
    }
    // goTo reads the selection and not a row number, so the row has to be selected first.
    m_list->setCurrentRow(row);
    goTo();
}

// Runs the window to its end before opening anything. Leaving by Close or Escape keeps the target
// empty, so no document is touched.
void CBuildWindow::open(const AssemblerState& state, DocumentManager& documents) {
    CBuildWindow window(state, QApplication::activeWindow());
    UserDialogs::current().run(window);
    if (const std::optional<BuildMessages::Location> target = window.goToTarget())
        MessageLocation::open(documents, *target, state.buildOutput.source);
}
