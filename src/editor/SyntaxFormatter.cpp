#include "editor/SyntaxFormatter.h"

#include <Qsci/qsciscintillabase.h>
#include <algorithm>
#include <string>

#include "editor/CKeltoView.h"
#include "editor/ColorPalette.h"
#include "editor/ColouringSettings.h"
#include "editor/DocumentManager.h"
#include "editor/KeywordTable.h"
#include "platform/ProfileKeys.h"

namespace SyntaxFormatter {
namespace {

constexpr char kQuote = '"';
constexpr char kCommentStart = ';';
// Stands for every character above 127: a delimiter like any other non-word character.
constexpr char kHighCharacter = static_cast<char>(0x80);

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::uint32_t colorOf(const ColouringSettings& state, int category) {
    return ColorPalette::color(state.categoryColorIndex[static_cast<size_t>(category)]);
}

// The most bytes one character takes in UTF-8.
constexpr long kMostBytesPerCharacter = 4;

// The first characters of a range, one byte each, read straight from the control so that a
// pass costs the same anywhere in a large text, however long the lines around it are.
struct Examined {
    std::string text;
    // The control's position of each character of the text, and one more after the last.
    std::vector<long> positions;
};

// At most kBufferSize characters from position from, none at or after position limit.
Examined examine(const CKeltoView& view, long from, long limit) {
    const long to = std::min(limit, from + kBufferSize * kMostBytesPerCharacter);
    std::string bytes(static_cast<size_t>(std::max(0L, to - from)), '\0');
    if (!bytes.empty())
        view.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, bytes.data());
    Examined examined;
    long position = from;
    while (examined.text.size() < static_cast<size_t>(kBufferSize) && position < to) {
        examined.positions.push_back(position);
        const char byte = bytes[static_cast<size_t>(position - from)];
        if (byte >= 0) {
            examined.text.push_back(byte);
            ++position;
            continue;
        }
        examined.text.push_back(kHighCharacter);
        // The control decides where a character ends, also for bytes that are not UTF-8.
        const long next = view.isUtf8() ? view.SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER,
                                                             static_cast<unsigned long>(position))
                                        : position + 1;
        position = std::clamp(next, position + 1, to);
    }
    examined.positions.push_back(position);
    return examined;
}

bool ignoreCaseSetting() {
    // "colorcasel" is read as well but changes nothing: lower-case matching has no meaning of
    // its own while every keyword is stored in upper case.
    (void)ProfileKeys::colorcasel.read();
    return ProfileKeys::colorcase.isSet();
}

// One pass over a range that begins with the examined characters and ends at position
// rangeEnd, rangeLength characters from its start. Each run is given its colour without first
// blackening the whole range, so that a pass that changes no colour changes nothing on the
// screen either; the selection and the caret are never touched.
void colorPass(const ColouringSettings& state, CKeltoView& view, const Examined& examined,
               int rangeLength, long rangeEnd, bool ignoreCase) {
    auto position = [&](int offset) {
        return static_cast<size_t>(offset) < examined.positions.size()
                   ? examined.positions[static_cast<size_t>(offset)]
                   : rangeEnd;
    };
    const std::uint32_t black = ColorPalette::color(0);
    long done = examined.positions.front();
    for (const Span& span : tokenize(examined.text, rangeLength, ignoreCase, state.dialect)) {
        const long from = position(span.start);
        const long to = position(span.start + span.length);
        view.ColorPositions(done, from, black);
        view.ColorPositions(from, to, colorOf(state, span.category));
        done = to;
    }
    view.ColorPositions(done, rangeEnd, black);
}

// The pass of a refresh or a key release: the characters from position from, up to
// kBufferSize of them and not beyond position limit.
void formatFrom(const ColouringSettings& state, CKeltoView& view, long from, long limit,
                bool ignoreCase) {
    const Examined examined = examine(view, from, limit);
    const int length = static_cast<int>(examined.text.size());
    if (length > 0)
        colorPass(state, view, examined, length, examined.positions.back(), ignoreCase);
}

} // namespace

std::vector<Span> tokenize(std::string_view text, int rangeLength, bool ignoreCase,
                           KeywordTable::Dialect dialect) {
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
            const int category = KeywordTable::categoryOf(word, dialect);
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

void FormatRange(const ColouringSettings& state, CKeltoView& view, int start, int end,
                 bool ignoreCase) {
    if (!state.formattingEnabled)
        return;
    end = std::min(end, view.GetTextLength());
    if (end <= start)
        return;
    const long rangeEnd = view.positionOf(end);
    colorPass(state, view, examine(view, view.positionOf(start), rangeEnd), end - start, rangeEnd,
              ignoreCase);
}

void Refresh(const ColouringSettings& state, CKeltoView& view) {
    const long length = view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (!state.formattingEnabled) {
        view.ColorPositions(0, length, ColorPalette::color(0));
        return;
    }
    const bool ignoreCase = ignoreCaseSetting();
    const int first = view.GetFirstVisibleLine();
    const int last = std::min(first + kRefreshLines, view.GetLineCount() - 1);
    for (int line = first; line <= last; ++line) {
        const long start = view.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                              static_cast<unsigned long>(line));
        formatFrom(state, view, start, length, ignoreCase);
    }
}

void OnRefresh(const ColouringSettings& state, CKeltoView& view) {
    if (view.documents() == nullptr || view.documents()->activeView() == nullptr)
        return;
    Refresh(state, view);
}

void OnKeyReleased(const ColouringSettings& state, CKeltoView& view, int key, bool enterTyped) {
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
    if (!state.formattingEnabled)
        return;
    const bool ignoreCase = ignoreCaseSetting();
    const long line = view.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                         view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    // A longer line is formatted over its first characters only, as a refresh does.
    formatFrom(state, view,
               view.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                  static_cast<unsigned long>(line)),
               view.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                  static_cast<unsigned long>(line)),
               ignoreCase);
}

} // namespace SyntaxFormatter
