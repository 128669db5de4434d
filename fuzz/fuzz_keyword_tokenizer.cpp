// The keyword tokenizer: every span lies within the working buffer (a comment reaches the end
// of the range), spans come in order without overlapping, each word span is a keyword, and
// colouring a view changes neither its text, its modified flag nor its selection.
#include <QByteArray>
#include <algorithm>
#include <string>

#include "FuzzSupport.h"
#include "editor/ColouringSettings.h"
#include "editor/KeywordTable.h"
#include "editor/SyntaxFormatter.h"

namespace {

// Only the bytes a to z change, so the result has the same length as the word and other bytes,
// including those above 127, pass through as they are.
std::string upperCase(std::string_view word) {
    std::string out(word);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void checkSpans(std::string_view text, int rangeLength, bool ignoreCase) {
    const auto spans = SyntaxFormatter::tokenize(text, rangeLength, ignoreCase);
    // The tokenizer may see less than the whole text: word spans must end within this limit, while
    // a comment need only start within it.
    const int buffered =
        static_cast<int>(std::min<size_t>(text.size(), SyntaxFormatter::kBufferSize));
    int previousEnd = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        const SyntaxFormatter::Span& span = spans[i];
        FUZZ_CHECK(span.start >= previousEnd && span.length >= 0);
        FUZZ_CHECK(span.category >= KeywordTable::kComment &&
                   span.category <= KeywordTable::kSymbol);
        FUZZ_CHECK(span.start < buffered);
        previousEnd = span.start + span.length;
        if (span.category == KeywordTable::kComment) {
            FUZZ_CHECK(i + 1 == spans.size());
            FUZZ_CHECK(text[static_cast<size_t>(span.start)] == ';');
            // A comment is measured to the end of the range, not of the text: with a semicolon at
            // 4, a text of 6 bytes and a range of 10, the length must be 6.
            FUZZ_CHECK(span.length == std::max(0, rangeLength - span.start));
            continue;
        }
        FUZZ_CHECK(span.length > 0 && previousEnd <= buffered);
        const std::string_view word =
            text.substr(static_cast<size_t>(span.start), static_cast<size_t>(span.length));
        // The span still has the spelling of the text, so lower-case letters are let through here
        // when case is ignored, and the word is raised to upper case only for the lookup below.
        FUZZ_CHECK(std::all_of(word.begin(), word.end(), [ignoreCase](char c) {
            return KeywordTable::isWordCharacter(c) || (ignoreCase && c >= 'a' && c <= 'z');
        }));
        FUZZ_CHECK(KeywordTable::categoryOf(ignoreCase ? upperCase(word) : std::string(word)) ==
                   span.category);
    }
}

void checkColouring(const QByteArray& text, bool ignoreCase) {
    ColouringSettings state;
    state.formattingEnabled = true;
    state.categoryColorIndex = {1, 2, 3, 4, 5};
    FuzzSupport::LoadedView loaded(text);
    CKeltoView& editor = loaded.view;
    const int length = editor.GetTextLength();
    // A text of 10 bytes gets the selection 3 to 5; an empty one gets 0 to 0.
    editor.SetSel(length / 3, length / 2);
    SyntaxFormatter::FormatRange(state, editor, 0, length, ignoreCase);
    // The second pass starts mid-text, possibly inside a word or comment, and asks for a range
    // ending well past the text.
    SyntaxFormatter::FormatRange(state, editor, length / 2, length + SyntaxFormatter::kBufferSize,
                                 ignoreCase);
    SyntaxFormatter::Refresh(state, editor);
    FUZZ_CHECK(editor.content() == text);
    FUZZ_CHECK(!editor.IsModified());
    int start = 0;
    int end = 0;
    editor.GetSel(start, end);
    FUZZ_CHECK(start == length / 3 && end == length / 2);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::startApplication();
    return 0;
}

// The first byte chooses case matching and how far past the text the range reaches.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is nothing to read the choices from, and size - 1 would wrap
    // round.
    if (size == 0)
        return 0;
    const bool ignoreCase = data[0] & 1;
    const QByteArray text = FuzzSupport::bytes(data + 1, size - 1);
    // The upper seven bits add 0 to 127: a first byte of 7 ignores case and reaches 3 past the
    // end.
    const int rangeLength = static_cast<int>(text.size()) + (data[0] >> 1);
    checkSpans(std::string_view(text.constData(), static_cast<size_t>(text.size())), rangeLength,
               ignoreCase);
    checkColouring(text, ignoreCase);
    return 0;
}
