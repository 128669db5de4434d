#include "editor/CompletionList.h"

#include <QKeyEvent>
#include <QSet>
#include <algorithm>

#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/KeywordTable.h"
#include "editor/SymbolWords.h"
#include "platform/ProfileKeys.h"
#include "symbols/SymbolIndex.h"

namespace {

// Entries hold blanks, so they are parted by line ends.
constexpr char kSeparator = '\n';
// A list of every name of a large workspace would take longer to make than to read.
constexpr qsizetype kMostEntries = 2000;
// Characters no name holds: they close the list.
constexpr const char* kStops = " \t,:;+-*/[]()<>=\"'";
constexpr int kAutomaticLength = 3;

QString entry(const QString& name, const QString& kind) {
    return name + QStringLiteral(" (") + kind + ')';
}

} // namespace

CompletionList::CompletionList(CKeltoView& view) : QObject(&view), m_view(view) {
    // Ahead of the view's other filters: while the list is open, its keys are the list's.
    view.installEventFilter(this);
    connect(&view, &QsciScintillaBase::SCN_CHARADDED, this, &CompletionList::characterAdded);
    connect(&view, qOverload<const char*, int, int, int>(&QsciScintillaBase::SCN_AUTOCSELECTION),
            this, [this](const char* text, int position, int, int) { chosen(text, position); });
}

QString CompletionList::nameOf(const QString& entry) {
    return entry.left(entry.indexOf(QStringLiteral(" (")));
}

QStringList CompletionList::entries(const QString& prefix, const SymbolIndex* index) {
    QStringList found;
    QSet<QString> seenKeywords;
    for (const KeywordTable::Row& row : KeywordTable::rows()) {
        if (KeywordTable::isEndRow(row))
            break;
        const QString word = QString::fromLatin1(row.text);
        if (!word.startsWith(prefix, Qt::CaseInsensitive) || seenKeywords.contains(word) ||
            !std::all_of(row.text, row.text + qstrlen(row.text), SymbolWords::isWordCharacter))
            continue;
        const QString kind = SymbolWords::keywordKind(word);
        if (kind.isEmpty())
            continue;
        seenKeywords << word;
        found << entry(word, kind);
    }
    if (index) {
        for (const QString& name : index->names()) {
            if (found.size() >= kMostEntries)
                break;
            if (!name.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            const QList<SymbolIndex::Definition> definitions = index->definitions(name);
            if (!definitions.isEmpty())
                found << entry(name, SymbolWords::kindName(definitions.first().symbol.kind));
        }
    }
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return found;
}

bool CompletionList::isOpen() const {
    return m_view.SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) != 0;
}

bool CompletionList::show() {
    const long caret = m_view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const SymbolWords::Range word = SymbolWords::wordBefore(m_view, caret);
    const DocumentManager* documents = m_view.documents();
    const QStringList found = entries(m_view.textBetween(word.start, word.end),
                                      documents ? documents->symbolIndex() : nullptr);
    if (found.isEmpty())
        return false;
    using Sci = QsciScintillaBase;
    m_view.SendScintilla(Sci::SCI_AUTOCSETSEPARATOR, static_cast<unsigned long>(kSeparator));
    m_view.SendScintilla(Sci::SCI_AUTOCSETIGNORECASE, 1UL);
    m_view.SendScintilla(Sci::SCI_AUTOCSETCASEINSENSITIVEBEHAVIOUR,
                         static_cast<unsigned long>(Sci::SC_CASEINSENSITIVEBEHAVIOUR_IGNORECASE));
    m_view.SendScintilla(Sci::SCI_AUTOCSETORDER, static_cast<unsigned long>(Sci::SC_ORDER_CUSTOM));
    // A single match is offered like any other: nothing goes in that was not chosen.
    m_view.SendScintilla(Sci::SCI_AUTOCSETCHOOSESINGLE, 0UL);
    m_view.SendScintilla(Sci::SCI_AUTOCSETAUTOHIDE, 1UL);
    m_view.SendScintilla(Sci::SCI_AUTOCSTOPS, 0UL, kStops);
    const QByteArray list = found.join(QChar(kSeparator)).toUtf8();
    m_view.SendScintilla(Sci::SCI_AUTOCSHOW, static_cast<unsigned long>(word.end - word.start),
                         list.constData());
    return true;
}

void CompletionList::characterAdded(int character) {
    // Only the characters just before the caret are looked at: the list's cost falls on the
    // third letter of a word alone, never on the keys that do not open it.
    if (isOpen() || character < 0 || character > 127 ||
        !SymbolWords::isWordCharacter(static_cast<char>(character)))
        return;
    const long caret = m_view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    if (caret < kAutomaticLength)
        return;
    for (long at = caret - kAutomaticLength; at < caret; ++at)
        if (!SymbolWords::isWordCharacter(static_cast<char>(m_view.SendScintilla(
                QsciScintillaBase::SCI_GETCHARAT, static_cast<unsigned long>(at)))))
            return;
    const long before = caret - kAutomaticLength - 1;
    if (before >= 0 && SymbolWords::isWordCharacter(static_cast<char>(m_view.SendScintilla(
                           QsciScintillaBase::SCI_GETCHARAT, static_cast<unsigned long>(before)))))
        return;
    // A number is no word to complete.
    const char first = static_cast<char>(m_view.SendScintilla(
        QsciScintillaBase::SCI_GETCHARAT, static_cast<unsigned long>(caret - kAutomaticLength)));
    if ((first >= '0' && first <= '9') || !ProfileKeys::autocomplete.isSet())
        return;
    show();
}

void CompletionList::chosen(const char* entry, int wordStart) {
    // The control's own insertion would put the kind in as well.
    m_view.SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
    const QString name = nameOf(QString::fromUtf8(entry));
    const long caret = m_view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    if (caret < wordStart)
        return;
    m_view.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(wordStart),
                         caret);
    m_view.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    m_view.ReplaceSel(name);
    m_view.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
}

bool CompletionList::wordIsComplete() const {
    const long caret = m_view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const SymbolWords::Range word = SymbolWords::wordBefore(m_view, caret);
    const long length = m_view.SendScintilla(QsciScintillaBase::SCI_AUTOCGETCURRENTTEXT, 0UL,
                                             static_cast<void*>(nullptr));
    QByteArray selected(static_cast<qsizetype>(length) + 1, '\0');
    m_view.SendScintilla(QsciScintillaBase::SCI_AUTOCGETCURRENTTEXT, 0UL, selected.data());
    selected.truncate(length);
    return nameOf(QString::fromUtf8(selected))
               .compare(m_view.textBetween(word.start, word.end), Qt::CaseInsensitive) == 0;
}

bool CompletionList::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) ||
        !isOpen())
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QObject::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A word typed out in full ("nop", "mov") is left as typed and Enter starts the next
        // line, as it would with no list: only a choice that adds to the word takes Enter.
        if (wordIsComplete()) {
            if (event->type() == QEvent::KeyPress)
                m_view.SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
            return QObject::eventFilter(watched, event);
        }
        break;
    case Qt::Key_Tab:
    case Qt::Key_Escape:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    // Escape is the frame's shortcut, and Enter would start a new line with the indent of the
    // one above: the list takes these keys before either sees them.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        m_view.SendScintilla(key->key() == Qt::Key_Escape ? QsciScintillaBase::SCI_AUTOCCANCEL
                                                          : QsciScintillaBase::SCI_AUTOCCOMPLETE);
    return true;
}
