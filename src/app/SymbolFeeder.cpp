#include "app/SymbolFeeder.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>

#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/KeywordTable.h"
#include "editor/TextFile.h"
#include "platform/ProfileKeys.h"
#include "symbols/SymbolIndex.h"
#include "workspace/WorkspaceState.h"

namespace {

// The notices before a change, which other parts of the program ask for already: they come
// without the control counting characters after each key.
constexpr long kChangeNotices =
    QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;

} // namespace

// A document's text as the index reads it: slices taken from the editor's own buffer, and a
// count of the changes that tells the index when a read spans one.
class SymbolFeeder::DocumentText : public TextSource {
public:
    explicit DocumentText(CKeltoView* view) : m_view(view) {}

    void changing() { ++m_changes; }

    quint64 version() const override { return m_changes; }
    qsizetype size() const override {
        return m_view ? qsizetype(m_view->SendScintilla(QsciScintillaBase::SCI_GETLENGTH)) : 0;
    }
    QByteArray slice(qsizetype from, qsizetype length) const override {
        const qsizetype count = std::clamp<qsizetype>(size() - from, 0, length);
        if (count == 0)
            return {};
        return m_view->bytesBetween(long(from), long(from + count));
    }

private:
    QPointer<CKeltoView> m_view;
    quint64 m_changes = 0;
};

SymbolFeeder::SymbolFeeder(SymbolIndex& index, DocumentManager& documents,
                           const WorkspaceState& workspace, CommandRouter& router, QObject* parent)
    : QObject(parent), m_index(index), m_documents(documents), m_workspace(workspace) {
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &SymbolFeeder::flush);
    connect(&m_documents, &DocumentManager::documentsChanged, this, &SymbolFeeder::followDocuments);
    // A save may give a document another name.
    connect(&m_documents, &DocumentManager::modificationChanged, this,
            &SymbolFeeder::followDocuments);
    // Every workspace command, and Make Settings, run through the router.
    connect(&router, &CommandRouter::commandExecuted, this, [this](int id) {
        if (id == Cmd::MakeSettings)
            applyMakeSettings();
        applyWorkspace();
    });
    refresh();
}

void SymbolFeeder::refresh() {
    applyMakeSettings();
    applyWorkspace();
    followDocuments();
}

void SymbolFeeder::followDocuments() {
    const QList<CKeltoDoc*> open = m_documents.documents();
    // This runs for each file a workspace opens: a look-up in the list for each document fed
    // would cost the cube of the workspace's files.
    const QSet<CKeltoDoc*> stillListed(open.cbegin(), open.cend());
    for (auto it = m_fed.begin(); it != m_fed.end();) {
        CKeltoDoc* document = it.key();
        const bool stillOpen = stillListed.contains(document) && document->view();
        if (stillOpen && document->GetPathName() == it->path) {
            ++it;
            continue;
        }
        if (!it->path.isEmpty())
            m_index.forgetText(it->path);
        m_dirty.remove(document);
        if (stillOpen) {
            // Under its new name from now on.
            it->path = document->GetPathName();
            m_dirty.insert(document);
            ++it;
        } else {
            it = m_fed.erase(it);
        }
    }
    for (CKeltoDoc* document : open) {
        if (m_fed.contains(document) || !document->view())
            continue;
        CKeltoView* view = document->view();
        auto text = std::make_shared<DocumentText>(view);
        m_fed.insert(document, {document->GetPathName(), text});
        m_dirty.insert(document);
        view->askForChangeNotices(kChangeNotices);
        connect(view, &QsciScintillaBase::SCN_MODIFIED, this,
                [this, document, text](int, int type) {
                    if (!(type & kChangeNotices))
                        return;
                    text->changing();
                    m_dirty.insert(document);
                    m_pause.start();
                });
    }
    if (!m_dirty.isEmpty())
        m_pause.start();
}

void SymbolFeeder::flush() {
    m_pause.stop();
    for (CKeltoDoc* document : std::as_const(m_dirty)) {
        const Fed fed = m_fed.value(document);
        // An untitled document has no file to stand for, nor any that could include it.
        if (!fed.path.isEmpty() && document->view())
            m_index.setText(fed.path, fed.text);
    }
    m_dirty.clear();
}

void SymbolFeeder::applyWorkspace() {
    QStringList files;
    const WorkspaceRecord& record = m_workspace.workspace;
    if (record.isOpen())
        for (int i = 1; i <= record.count() && i <= WorkspaceRecord::kMaxFiles; ++i)
            files << QString::fromLocal8Bit(WorkspaceRecord::text(record.files[i]));
    if (files == m_workspaceFiles)
        return;
    m_workspaceFiles = files;
    m_index.setFiles(files);
}

void SymbolFeeder::applyMakeSettings() {
    const QString folder = ProfileKeys::include.isSet() ? ProfileKeys::ipath.read() : QString();
    const int dialect = ProfileKeys::akind.read() == ProfileKeys::kAssemblerNasm ? 1 : 0;
    if (folder != m_includeFolder) {
        m_includeFolder = folder;
        m_index.setIncludeFolder(folder);
    }
    if (dialect != m_dialect) {
        m_dialect = dialect;
        SymbolReader::Options options;
        options.dialect = dialect == 1 ? SymbolReader::Dialect::Nasm : SymbolReader::Dialect::Kelto;
        options.isKeyword = [](QByteArrayView word) {
            return KeywordTable::categoryOf(std::string_view(word.data(), size_t(word.size()))) >=
                   0;
        };
        m_index.setReaderOptions(options);
    }
}
