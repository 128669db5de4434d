/*
 * Turns Scintilla's dwell notifications into tooltips over a source view. A dwell gives a text
 * position, which is widened to the word around it; that word is looked up first in the symbol
 * index and, when nothing is defined under it, among the keywords. The text found is shown at the
 * mouse, and the end of the dwell hides it. No result is kept: a new dwell looks its word up
 * afresh.
 */
#include "editor/HoverTip.h"

#include <QDir>
#include <QFile>
#include <QToolTip>

#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/SymbolWords.h"
#include "symbols/SymbolIndex.h"

namespace {

// A name defined in many files is shown with its first few definitions.
constexpr qsizetype kMostDefinitions = 3;
// A definition's line is shown up to this many characters.
constexpr int kLongestLine = 160;

} // namespace

HoverTip::HoverTip(CKeltoView& view) : QObject(&view), m_view(view) {
    // Scintilla sends no dwell notifications until a dwell time is set.
    view.SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME,
                       static_cast<unsigned long>(kDwellMs));
    connect(&view, &QsciScintillaBase::SCN_DWELLSTART, this, &HoverTip::dwellStarted);
    connect(&view, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
}

void HoverTip::dwellStarted(int position, int x, int y) {
    // Scintilla reports a negative position when the mouse rests away from the text.
    if (position < 0)
        return;
    const SymbolWords::Range word = SymbolWords::wordAround(m_view, position);
    if (word.isEmpty())
        return;
    const QString text = textFor(m_view.textBetween(word.start, word.end));
    // The x and y of the notification are relative to the viewport, while QToolTip wants screen
    // coordinates.
    if (!text.isEmpty())
        QToolTip::showText(m_view.viewport()->mapToGlobal(QPoint(x, y)), text, m_view.viewport());
}

QString HoverTip::textFor(const QString& word) const {
    const DocumentManager* documents = m_view.documents();
    const SymbolIndex* index = documents ? documents->symbolIndex() : nullptr;
    QStringList parts;
    if (index) {
        const QList<SymbolIndex::Definition> definitions = index->definitions(word);
        // Five definitions give three entries and then "and 2 more".
        for (qsizetype i = 0; i < definitions.size() && i < kMostDefinitions; ++i) {
            const SymbolIndex::Definition& definition = definitions[i];
            // The index counts lines from 0, the tip from 1.
            parts << definitionLine(definition.path, definition.symbol.line) + '\n' +
                         QStringLiteral("%1, line %2")
                             .arg(QDir::toNativeSeparators(definition.path))
                             .arg(definition.symbol.line + 1);
        }
        if (definitions.size() > kMostDefinitions)
            parts << QStringLiteral("and %1 more").arg(definitions.size() - kMostDefinitions);
    }
    if (parts.isEmpty()) {
        const QString kind = SymbolWords::keywordKind(word);
        if (!kind.isEmpty())
            parts << word.toUpper() + QStringLiteral(": ") + kind;
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString HoverTip::definitionLine(const QString& path, int line) const {
    // An open document's text may differ from its file: the index read the text.
    if (const DocumentManager* documents = m_view.documents())
        for (CKeltoDoc* document : documents->documents())
            if (document->view() && !document->GetPathName().isEmpty() &&
                SymbolIndex::normalPath(document->GetPathName()) == path)
                return document->view()->GetLine(line, kLongestLine).trimmed();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (int at = 0; at < line && !file.atEnd(); ++at)
        file.readLine();
    return QString::fromLocal8Bit(file.readLine(kLongestLine)).trimmed();
}
