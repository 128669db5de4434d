/*
 * Brings back the text held in recovery files left behind. The way in is run(): it takes the files
 * from the recovery folder, lets HotExit restore its own, shows the dialog for those that remain
 * and calls releaseLeftBehind last. In the dialog each row carries the path of its file, and act()
 * applies the chosen action to the selected rows or to all of them. Recovering deletes a file only
 * after its document has opened, so a failure leaves the kept text in place.
 */
#include "editor/RecoveryOffer.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/DiskWatch.h"
#include "editor/DocumentManager.h"
#include "editor/DocumentRecovery.h"
#include "editor/HotExit.h"
#include "platform/UserDialogs.h"
#include "recovery/RecoveryFile.h"
#include "recovery/RecoveryFolder.h"

namespace {

// The widest the name column starts, in pixels.
constexpr int kLongestNameWidth = 520;

QPushButton* button(const QString& label, const QString& id, QWidget* parent) {
    auto* made = new QPushButton(label, parent);
    made->setObjectName(id);
    // Enter would click an auto-default button from elsewhere in the dialog; without one, pressing
    // it in the list neither recovers nor discards.
    made->setAutoDefault(false);
    return made;
}

bool changedSince(const RecoveryHeader& header) {
    const DiskWatch::Stamp now = DiskWatch::stampOf(header.name);
    if (!now.exists)
        return false; // nothing there for the recovered text to be beside
    // A file that was absent when the text was kept but exists now counts as changed. Otherwise
    // the size and both times must match exactly; a difference of one millisecond is enough.
    return !header.baseExists || now.size != header.baseSize ||
           now.modified.toMSecsSinceEpoch() != header.baseModifiedMs ||
           now.changed.toMSecsSinceEpoch() != header.baseChangedMs;
}

} // namespace

RecoveryOffer::RecoveryOffer(const QStringList& files, DocumentManager& documents, QWidget* parent)
    : QDialog(parent), m_documents(documents), m_list(new QTreeWidget(this)) {
    setObjectName("RecoveryOffer");
    setWindowTitle("Recover unsaved changes");
    m_list->setObjectName("files");
    m_list->setHeaderLabels({"Document", "Last kept", "Size"});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QLocale locale;
    for (const QString& file : files) {
        const RecoveryFile::Result read = RecoveryFile::read(file);
        const QFileInfo info(file);
        // A file that cannot be read is still listed, under its file name and with its size on
        // disk, and its tooltip gives the reason.
        auto* item = new QTreeWidgetItem(
            m_list, {read.state ? read.state->header.name : info.fileName(),
                     locale.toString(info.lastModified(), QLocale::ShortFormat),
                     locale.formattedDataSize(read.state ? read.state->text.size() : info.size())});
        // The path is how act() finds the file again, since the name shown is usually the
        // document's.
        item->setData(0, Qt::UserRole, file);
        item->setToolTip(0, read.state ? read.state->header.name : read.refusal);
    }
    // Every column shows its whole text; only a very long name is cut, and its tooltip holds it.
    int width = 2 * m_list->frameWidth();
    for (int column = 0; column < m_list->columnCount(); ++column) {
        m_list->resizeColumnToContents(column);
        if (column == 0)
            m_list->setColumnWidth(0, std::min(m_list->columnWidth(0), kLongestNameWidth));
        width += m_list->columnWidth(column);
    }
    m_list->setMinimumWidth(width + m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Making the first row current also selects it, so Recover, Discard and Later have a row to
    // act on at once.
    m_list->setCurrentItem(m_list->topLevelItem(0));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("VKELTO ended without saving these documents. Recover their "
                                 "unsaved changes, discard them, or decide later:",
                                 this));
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    const std::tuple<const char*, const char*, Action, bool> actions[] = {
        {"&Recover", "recover", Action::Recover, false},
        {"&Discard", "discard", Action::Discard, false},
        {"&Later", "later", Action::Later, false},
        {"Recover &All", "recoverAll", Action::Recover, true},
        {"Discard A&ll", "discardAll", Action::Discard, true},
        {"All La&ter", "laterAll", Action::Later, true}};
    for (const auto& [label, id, action, all] : actions) {
        QPushButton* made = button(label, id, this);
        buttons->addButton(made, QDialogButtonBox::ActionRole);
        connect(made, &QPushButton::clicked, this,
                [this, chosen = action, every = all] { act(chosen, every); });
    }
    layout->addWidget(buttons);
}

QString RecoveryOffer::changedSinceMessage(const QString& path) {
    return QString("%1 has changed on disk since its unsaved changes were kept. The file is "
                   "opened as it is now, and the recovered text beside it in a new window.")
        .arg(path);
}

CKeltoDoc* RecoveryOffer::recover(const QString& file, DocumentManager& documents) {
    const RecoveryFile::Result read = RecoveryFile::read(file);
    if (!read.state) {
        UserDialogs::message(read.refusal, UserDialogs::Icon::Warning);
        return nullptr;
    }
    const RecoveryState& state = *read.state;
    bool beside = false;
    // An untitled document has no file on disk to compare with or to open beside it.
    if (!state.header.untitled && changedSince(state.header)) {
        UserDialogs::message(changedSinceMessage(state.header.name),
                             UserDialogs::Icon::Information);
        documents.OpenDocumentFile(state.header.name);
        beside = true;
    }
    // The recovered document keeps the changes in a file of its own from now on.
    CKeltoDoc* recovered = documents.OpenRecovered(state, beside);
    // Removal waits until the document exists; on a null result the recovery file stays on disk.
    if (recovered)
        QFile::remove(file);
    return recovered;
}

void RecoveryOffer::act(Action action, bool all) {
    // Rows are gathered before the first is handled, because deleting an item shifts the indices
    // of those after it.
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (all || m_list->topLevelItem(i)->isSelected())
            items.append(m_list->topLevelItem(i));
    for (QTreeWidgetItem* item : items) {
        const QString file = item->data(0, Qt::UserRole).toString();
        if (action == Action::Recover)
            recover(file, m_documents);
        else if (action == Action::Discard)
            QFile::remove(file);
        // Deleting the item takes it out of the list whatever the action; after Later, or a
        // Recover that opened nothing, the file itself remains.
        delete item;
    }
    if (m_list->topLevelItemCount() == 0)
        accept();
}

std::optional<RecoverySession> RecoveryOffer::run(DocumentManager& documents) {
    RecoveryFolder* folder = documents.recovery().folder();
    if (!folder)
        return std::nullopt;
    QStringList files = folder->takeLeftBehind();
    // The unsaved text of a hot exit comes back without a question; only the rest is offered.
    std::optional<RecoverySession> session = HotExit::restore(documents, files);
    // Closing the dialog early leaves the files of the remaining rows untouched, as Later does.
    if (!files.isEmpty()) {
        RecoveryOffer offer(files, documents);
        UserDialogs::current().run(offer);
    }
    // What was kept for later is offered again at a later start.
    folder->releaseLeftBehind();
    return session;
}
