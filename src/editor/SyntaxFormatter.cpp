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

// The first characters of a range, one byte each, read straight from the control so that a
// pass costs the same anywhere in a large text.
struct WorkingBuffer {
    std::string text;
    // Whether each character of the text is one byte of the control: positions are then
    // found by adding to the range's start.
    bool oneBytePerCharacter = true;
};

WorkingBuffer workingBuffer(const CKeltoView& view, long from, int start, int end) {
    const long to = view.positionOf(std::min(end, start + kBufferSize));
    WorkingBuffer buffer;
    std::string bytes(static_cast<size_t>(std::max(0L, to - from)), '\0');
    if (!bytes.empty())
        view.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, bytes.data());
    buffer.oneBytePerCharacter =
        !view.isUtf8() || std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0; });
    if (buffer.oneBytePerCharacter) {
        buffer.text = std::move(bytes);
        return buffer;
    }
    for (char32_t code :
         QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toUcs4())
        buffer.text.push_back(code < 0x80 ? static_cast<char>(code) : kHighCharacter);
    return buffer;
}

// Puts the selection back as it was, caret and anchor alike, once the passes are done.
// The passes move the selection without scrolling, so what the user sees stays in place.
class SelectionKeeper {
public:
    explicit SelectionKeeper(CKeltoView& view)
        : m_view(view), m_anchor(view.SendScintilla(QsciScintillaBase::SCI_GETANCHOR)),
          m_caret(view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)) {}
    ~SelectionKeeper() { select(m_view, m_anchor, m_caret); }
    SelectionKeeper(const SelectionKeeper&) = delete;
    SelectionKeeper& operator=(const SelectionKeeper&) = delete;

    static void select(CKeltoView& view, long anchor, long caret) {
        view.SendScintilla(QsciScintillaBase::SCI_SETANCHOR, static_cast<unsigned long>(anchor));
        view.SendScintilla(QsciScintillaBase::SCI_SETCURRENTPOS, static_cast<unsigned long>(caret));
    }

private:
    CKeltoView& m_view;
    long m_anchor;
    long m_caret;
};

// The control's positions from to to.
void colorRange(CKeltoView& view, long from, long to, std::uint32_t color) {
    SelectionKeeper::select(view, from, to);
    view.SetSelectionColor(color);
}

bool ignoreCaseSetting() {
    // "colorcasel" is read as well but changes nothing: lower-case matching has no meaning of
    // its own while every keyword is stored in upper case.
    (void)ProfileKeys::colorcasel.read();
    return ProfileKeys::colorcase.isSet();
}

// One pass over start to end; the caller puts the selection back. The colour is kept beside
// the text, never in it, so the modified flag and the undo history are untouched.
void formatInPlace(const AppState& state, CKeltoView& view, int start, int end, bool ignoreCase) {
    end = std::min(end, view.GetTextLength());
    if (end <= start)
        return;
    const long from = view.positionOf(start);
    const WorkingBuffer buffer = workingBuffer(view, from, start, end);
    auto position = [&](int offset) {
        return buffer.oneBytePerCharacter && offset <= kBufferSize
                   ? from + offset
                   : view.positionOf(start + offset);
    };
    colorRange(view, from, view.positionOf(end), ColorPalette::color(0));
    for (const Span& span : tokenize(buffer.text, end - start, ignoreCase))
        colorRange(view, position(span.start), position(span.start + span.length),
                   colorOf(state, span.category));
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
        // Words hold only word characters, so the rows with other characters (segment
        // overrides, bracketed addresses, "ST(0)" and the symbols) never match, and nothing
        // takes the Symbols colour: operators are not looked up on their own.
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
    SelectionKeeper keeper(view);
    formatInPlace(state, view, start, end, ignoreCase);
}

void Refresh(const AppState& state, CKeltoView& view) {
    SelectionKeeper keeper(view);
    if (!state.formattingEnabled) {
        colorRange(view, 0, view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH),
                   ColorPalette::color(0));
        return;
    }
    const bool ignoreCase = ignoreCaseSetting();
    const int first = view.GetFirstVisibleLine();
    const int last = std::min(first + kRefreshLines, view.GetLineCount() - 1);
    for (int line = first; line <= last; ++line) {
        const int start = view.LineIndex(line);
        formatInPlace(state, view, start, start + kBufferSize, ignoreCase);
    }
}

void OnRefresh(const AppState& state, CKeltoView& view) {
    CKeltoApp* app = CKeltoApp::instance();
    if (app == nullptr || app->documents().activeView() == nullptr)
        return;
    Refresh(state, view);
}

void OnKeyReleased(const AppState& state, CKeltoView& view, int key, bool enterTyped) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && enterTyped) {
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
