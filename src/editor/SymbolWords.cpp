/*
 * Finds where a word begins and ends in the control's text, and gives the display names of symbol
 * kinds and keyword categories. wordAround and wordBefore share startOf for the left edge; the
 * text is read one byte at a time, so a long line is never copied.
 */
#include "editor/SymbolWords.h"

#include <Qsci/qsciscintillabase.h>

#include "editor/CKeltoView.h"
#include "editor/KeywordTable.h"
#include "symbols/SymbolReader.h"

namespace SymbolWords {
namespace {

// Longer words are not looked for: no name or keyword comes near it.
constexpr long kLongestWord = 255;

char charAt(const CKeltoView& view, long position) {
    return static_cast<char>(
        view.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, static_cast<unsigned long>(position)));
}

long startOf(const CKeltoView& view, long position) {
    long start = position;
    // The test against 0 comes first, so nothing is read before the text. From position 1000 the
    // start goes back no further than 745, even inside a longer word.
    while (start > 0 && position - start < kLongestWord && isWordCharacter(charAt(view, start - 1)))
        --start;
    return start;
}

} // namespace

bool isWordCharacter(char c) {
    // The "%" of directives such as "%define" besides the characters of names.
    return SymbolReader::isNameCharacter(c) || c == '%';
}

Range wordAround(const CKeltoView& view, long position) {
    const long length = view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    long end = position;
    // The cap counts for this side alone, so a range can span up to 510 bytes.
    while (end < length && end - position < kLongestWord && isWordCharacter(charAt(view, end)))
        ++end;
    return {startOf(view, position), end};
}

Range wordBefore(const CKeltoView& view, long position) {
    return {startOf(view, position), position};
}

QString kindName(SymbolKind kind) {
    switch (kind) {
    case SymbolKind::Label:
        return QStringLiteral("label");
    case SymbolKind::Procedure:
        return QStringLiteral("procedure");
    case SymbolKind::Equate:
        return QStringLiteral("equate");
    case SymbolKind::Data:
        return QStringLiteral("data");
    case SymbolKind::Structure:
        return QStringLiteral("structure");
    case SymbolKind::Macro:
        return QStringLiteral("macro");
    case SymbolKind::Include:
        return QStringLiteral("include");
    }
    // Reached only by a value that is none of the kinds above.
    return {};
}

QString keywordKind(const QString& word) {
    // Keywords are stored in upper case, so "mov" is looked up as "MOV". The array is a named
    // local because the view passed on only points into it.
    const QByteArray upper = word.toUpper().toLatin1();
    switch (KeywordTable::categoryOf(std::string_view(upper.constData(), upper.size()))) {
    case KeywordTable::kDirective:
        return QStringLiteral("directive");
    case KeywordTable::kInstruction:
        return QStringLiteral("instruction");
    case KeywordTable::kRegister:
        return QStringLiteral("register");
    default:
        return {};
    }
}

} // namespace SymbolWords
