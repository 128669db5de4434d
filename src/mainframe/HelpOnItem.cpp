#include "mainframe/HelpOnItem.h"

#include <algorithm>

#include "editor/CKeltoView.h"
#include "platform/UserDialogs.h"

namespace HelpOnItem {
namespace {

const QString kPrefix = QStringLiteral("Help on \"");
const QString kSuffix = QStringLiteral("\"");
// What fits in the text buffer beside the prefix, the closing mark and the end; a longer
// word is cut.
const int kMaxWord = kBufferSize - 1 - int(kPrefix.size() + kSuffix.size());

} // namespace

QString ExtractHelpWord(const CKeltoView& view, int caretLine) {
    QString line = view.GetLine(caretLine - 1, kBufferSize);
    // The line's own characters, without its line break.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const int n = int(line.size());
    auto at = [&line, n](int i) { return i >= 0 && i < n ? line[i] : QChar(); };

    int start = 0;
    int end = 0;
    view.GetSel(start, end);
    const int c = std::clamp(start - view.LineIndex(-1), 0, n);
    int s = c;
    int e = c;
    while (s > 0 && at(s) != ' ')
        --s;
    while (e < n && at(e) != ' ')
        ++e;
    if (at(s) == ' ')
        ++s;
    s = std::min(s, e);
    const QString word = line.mid(s, e - s).left(kMaxWord);
    return word.isEmpty() ? QStringLiteral("no selection") : kPrefix + word + kSuffix;
}

void show(const CKeltoView& view, int caretLine) {
    UserDialogs::message(ExtractHelpWord(view, caretLine));
}

} // namespace HelpOnItem
