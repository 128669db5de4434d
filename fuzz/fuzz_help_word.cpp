// The help-word extractor: whatever the text, the caret and the line it is told the caret is
// on, the answer is "no selection" or a quoted word without blanks that fits its buffer and is
// taken from that line.
#include <cstring>

#include "FuzzSupport.h"
#include "mainframe/HelpOnItem.h"

namespace {} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::startApplication();
    return 0;
}

// The input: the caret position (2 bytes), a line number (4 bytes; 0 or less stands for the
// caret's own line: the status values it comes from count from 1, but may be stale) and the
// text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6)
        return 0;
    std::uint16_t caret = 0;
    std::int32_t toldLine = 0;
    std::memcpy(&caret, data, sizeof caret);
    std::memcpy(&toldLine, data + 2, sizeof toldLine);
    FuzzSupport::LoadedView loaded(FuzzSupport::bytes(data + 6, size - 6));
    CKeltoView& editor = loaded.view;
    const int position = editor.GetTextLength() == 0 ? 0 : caret % (editor.GetTextLength() + 1);
    editor.SetSel(position, position);
    const int caretLine = toldLine <= 0 ? editor.LineFromChar(-1) + 1 : toldLine;

    const QString answer = HelpOnItem::ExtractHelpWord(editor, caretLine);
    if (answer == "no selection")
        return 0;
    FUZZ_CHECK(answer.startsWith("Help on \"") && answer.endsWith('"'));
    FUZZ_CHECK(answer.size() <= HelpOnItem::kBufferSize - 1);
    const QString word = answer.mid(9, answer.size() - 10);
    FUZZ_CHECK(!word.isEmpty() && !word.contains(' '));
    FUZZ_CHECK(editor.GetLine(caretLine - 1, HelpOnItem::kBufferSize).contains(word));
    return 0;
}
