#pragma once

#include <QString>

class CKeltoView;

// Help on the word at the caret: a message that names the word.
namespace HelpOnItem {

// The line buffer and the text built from it hold this many characters, the end included.
inline constexpr int kBufferSize = 256;

// "Help on" and the word at the caret in double quotation marks, or "no selection". Only the
// space separates words: tabs and punctuation belong to the word. caretLine counts from 1.
QString ExtractHelpWord(const CKeltoView& view, int caretLine);

// Command 32826: shows the text of ExtractHelpWord.
void show(const CKeltoView& view, int caretLine);

} // namespace HelpOnItem
