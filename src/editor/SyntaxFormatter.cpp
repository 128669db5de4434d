#include "editor/SyntaxFormatter.h"

#include <Qsci/qsciscintillabase.h>
#include <algorithm>
#include <string>

#include "app/AppState.h"
#include "app/CKeltoApp.h"
#include "app/ProfileKeys.h"
#include "editor/CKeltoView.h"
#include "editor/ColorPalette.h"
#include "editor/DocumentManager.h"
#include "editor/KeywordTable.h"

namespace SyntaxFormatter {
namespace {

constexpr char kQuote = '"';
constexpr char kCommentStart = ';';
// Stands for every character above 127: a delimiter like any other non-word character.
constexpr char kHighCharacter = static_cast<char>(0x80);

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::uint32_t colorOf(const AppState& state, int category) {
    return ColorPalette::color(state.categoryColorIndex[static_cast<size_t>(category)]);
}

// The first characters of start to end, one byte each, read straight from the control so
// that a pass costs the same anywhere in a large text.
std::string workingBuffer(const CKeltoView& view, int start, int end) {
    const int last = std::min(end, start + kBufferSize);
    const long from = view.positionOf(start);
    const long to = view.positionOf(last);
    std::string bytes(static_cast<size_t>(std::max(0L, to - from)), '\0');
    if (bytes.empty())
        return bytes;
    view.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, bytes.data());
    if (!view.isUtf8())
        return bytes;
    std::string buffer;
    for (char32_t code :
         QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toUcs4())
        buffer.push_back(code < 0x80 ? static_cast<char>(code) : kHighCharacter);
    return buffer;
}

// Keeps what the user sees in place while the passes move the selection about.
class ScrollKeeper {
public:
    explicit ScrollKeeper(CKeltoView& view)
        : m_view(view), m_firstLine(view.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE)),
          m_xOffset(view.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET)) {
        m_view.GetSel(m_start, m_end);
    }
    ~ScrollKeeper() {
        m_view.SetSel(m_start, m_end);
        m_view.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                             static_cast<unsigned long>(m_firstLine));
        m_view.SendScintilla(QsciScintillaBase::SCI_SETXOFFSET,
                             static_cast<unsigned long>(m_xOffset));
    }
    ScrollKeeper(const ScrollKeeper&) = delete;
    ScrollKeeper& operator=(const ScrollKeeper&) = delete;

private:
    CKeltoView& m_view;
    long m_firstLine;
    long m_xOffset;
    int m_start = 0;
    int m_end = 0;
};

void colorRange(CKeltoView& view, int start, int end, std::uint32_t color) {
    view.SetSel(start, end);
    view.SetSelectionColor(color);
}

bool ignoreCaseSetting() {
    // "colorcasel" is read as well but changes nothing: lower-case matching has no meaning of
    // its own while every keyword is stored in upper case.
    (void)ProfileKeys::colorcasel.read();
    return ProfileKeys::colorcase.isSet();
}

} // namespace

std::vector<Span> tokenize(std::string_view text, int rangeLength, bool ignoreCase) {
    std::string buffer(text.substr(0, kBufferSize));
    const int n = static_cast<int>(buffer.size());
    // The position just after the last character is a delimiter, so a word that runs to the
    // end is still looked up.
    auto at = [&buffer, n](int i) { return i < n ? buffer[static_cast<size_t>(i)] : '\0'; };

    std::vector<Span> spans;
    int i = 0;
    while (i < n && at(i) == ' ')
        ++i;
    int wordStart = i;
    while (i <= n) {
        char c = at(i);
        if (c == kQuote) {
            const size_t closing = buffer.find(kQuote, static_cast<size_t>(i) + 1);
            if (closing == std::string::npos)
                break;
            i = static_cast<int>(closing) + 1;
            wordStart = i;
            continue;
        }
        if (c == kCommentStart) {
            spans.push_back({i, std::max(0, rangeLength - i), KeywordTable::kComment});
            break;
        }
        if (ignoreCase && i < n) {
            c = upper(c);
            buffer[static_cast<size_t>(i)] = c;
        }
        if (KeywordTable::isWordCharacter(c)) {
            ++i;
            continue;
        }
        if (i > wordStart) {
            const std::string_view word(buffer.data() + wordStart,
                                        static_cast<size_t>(i - wordStart));
            const int category = KeywordTable::categoryOf(word);
            if (category >= 0)
                spans.push_back({wordStart, i - wordStart, category});
        }
        if (KeywordTable::isSeparator(c)) {
            while (i < n && KeywordTable::isSeparator(at(i)))
                ++i;
            wordStart = i;
            continue;
        }
        ++i;
        wordStart = i;
    }
    return spans;
}

void FormatRange(const AppState& state, CKeltoView& view, int start, int end, bool ignoreCase) {
    if (!state.formattingEnabled)
        return;
    // The colour is kept beside the text, never in it, so the modified flag and the undo
    // history are untouched and only the selection needs restoring.
    ScrollKeeper keeper(view);
    end = std::min(end, view.GetTextLength());
    if (end <= start)
        return;
    const std::string buffer = workingBuffer(view, start, end);
    colorRange(view, start, end, ColorPalette::color(0));
    for (const Span& span : tokenize(buffer, end - start, ignoreCase))
        colorRange(view, start + span.start, start + span.start + span.length,
                   colorOf(state, span.category));
}

void Refresh(const AppState& state, CKeltoView& view) {
    if (!state.formattingEnabled) {
        ScrollKeeper keeper(view);
        colorRange(view, 0, -1, ColorPalette::color(0));
        return;
    }
    const bool ignoreCase = ignoreCaseSetting();
    const int first = view.GetFirstVisibleLine();
    const int last = std::min(first + kRefreshLines, view.GetLineCount() - 1);
    for (int line = first; line <= last; ++line) {
        const int start = view.LineIndex(line);
        FormatRange(state, view, start, start + kBufferSize, ignoreCase);
    }
}

void OnRefresh(const AppState& state, CKeltoView& view) {
    CKeltoApp* app = CKeltoApp::instance();
    if (app == nullptr || app->documents().activeView() == nullptr)
        return;
    Refresh(state, view);
}

void OnKeyReleased(const AppState& state, CKeltoView& view, int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const int line = view.LineFromChar(-1);
        if (line > 0) {
            const QString above = view.GetLine(line - 1, kIndentLineSize);
            qsizetype blanks = 0;
            while (blanks < above.size() && (above[blanks] == ' ' || above[blanks] == '\t'))
                ++blanks;
            // Recorded for undo like the line break before it: an insertion the undo history
            // does not know of would shift the places of the edits it does know.
            if (blanks > 0)
                view.ReplaceSel(above.left(blanks), true);
        }
    }
    const bool ignoreCase = ignoreCaseSetting();
    const int start = view.LineIndex(-1);
    const int length = view.LineLength(-1);
    // A longer line is formatted over its first characters only, as a refresh does.
    if (length > 0)
        FormatRange(state, view, start, start + std::min(length, kBufferSize), ignoreCase);
}

} // namespace SyntaxFormatter
