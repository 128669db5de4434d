#pragma once

#include <string_view>
#include <vector>

#include "editor/KeywordTable.h"

class CKeltoView;
struct ColouringSettings;

// Keyword colouring of a source view. Colouring changes colours only: the text, its case,
// the document's modified flag and the undo history stay as they were.
namespace SyntaxFormatter {

// The most characters one pass examines.
inline constexpr int kBufferSize = 128;
// The most lines after the first visible one that a refresh formats.
inline constexpr int kRefreshLines = 50;
// The most characters of the line above that Enter looks at for its indentation.
inline constexpr int kIndentLineSize = 256;

// A run of characters to colour, relative to the start of the range.
struct Span {
    int start;
    int length;
    int category; // a KeywordTable category; KeywordTable::kComment for a comment
};

// The coloured spans of a range. text is what the working buffer holds (at most kBufferSize
// characters, one byte each: characters above 127 as any byte above 127); rangeLength is the
// length of the whole range, which the comment colour reaches. Everything outside the spans
// is black. The dialect says whose words are looked up.
std::vector<Span> tokenize(std::string_view text, int rangeLength, bool ignoreCase,
                           KeywordTable::Dialect dialect = KeywordTable::Dialect::Kelto);

// Colours the characters start to end of the view (nothing while formatting is off).
void FormatRange(const ColouringSettings& state, CKeltoView& view, int start, int end,
                 bool ignoreCase);

// F5: formats the lines in view, or blackens the whole text while formatting is off.
void Refresh(const ColouringSettings& state, CKeltoView& view);

// The Refresh command on a view: acts only while the main frame has an active child window.
void OnRefresh(const ColouringSettings& state, CKeltoView& view);

// Every key released in a source view: Enter indents like the line above, then the caret's
// line is formatted. enterTyped says whether the view itself took the Enter that is released:
// the release of an Enter that closed a dialog must not indent the line the caret landed on.
void OnKeyReleased(const ColouringSettings& state, CKeltoView& view, int key,
                   bool enterTyped = true);

} // namespace SyntaxFormatter
