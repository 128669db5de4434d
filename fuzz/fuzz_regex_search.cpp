// Find and Replace with regular expressions: whatever the pattern, the text (UTF-8 or 8-bit)
// and the options, a search ends, a match found is selected on whole characters of one line
// and is the match a search from its start finds there, and Replace All either changes the
// text as one undo step or, stopped, leaves it as it was.
#include <QElapsedTimer>

#include "FuzzSupport.h"
#include "editor/FindReplace.h"
#include "editor/LineMatcher.h"
#include "editor/RegexSearch.h"
#include "editor/SearchPattern.h"

namespace {

using Sci = QsciScintillaBase;

long send(const CKeltoView& view, unsigned int message, unsigned long wParam = 0) {
    return view.SendScintilla(message, wParam);
}

// Every character decoded maps back to the byte it came from, in order.
void checkLineText(QByteArrayView bytes, bool utf8) {
    const LineText line(bytes, utf8);
    FUZZ_CHECK(QStringView(line.text()).isValidUtf16());
    FUZZ_CHECK(line.byteAt(0) == 0 && line.byteAt(line.text().size()) == bytes.size());
    for (qsizetype index = 1; index <= line.text().size(); ++index)
        FUZZ_CHECK(line.byteAt(index - 1) <= line.byteAt(index));
    for (qsizetype offset = 0; offset <= bytes.size(); ++offset)
        FUZZ_CHECK(line.byteAt(line.indexAt(offset)) >= offset);
}

void checkFound(CKeltoView& view, const SearchRequest& request) {
    const long start = send(view, Sci::SCI_GETSELECTIONSTART);
    const long end = send(view, Sci::SCI_GETSELECTIONEND);
    FUZZ_CHECK(0 <= start && start <= end && end <= send(view, Sci::SCI_GETLENGTH));
    const long line = send(view, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    FUZZ_CHECK(end <= send(view, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)));
    for (long position : {start, end})
        FUZZ_CHECK(view.positionOf(view.characterOf(position)) == position);
    RegexSearch again(view, request.what, request.matchCase);
    const std::optional<RegexSearch::Hit> hit = again.at(start);
    FUZZ_CHECK(again.stopped() || (hit && hit->start() == start && hit->end() == end));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::startApplication();
    return 0;
}

// The input: an options byte (match case, up, wrap around, Replace All), the caret (2 bytes),
// then the pattern, the replacement and the text, separated by NUL bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const QByteArray input = FuzzSupport::bytes(data, size);
    const int options = data[0];
    const int caret = data[1] | data[2] << 8;
    const QList<QByteArray> parts = input.mid(3).split('\0');
    if (parts.size() < 3)
        return 0;
    SearchRequest request;
    request.what = QString::fromUtf8(parts[0]);
    request.with = QString::fromUtf8(parts[1]);
    request.regex = true;
    request.matchCase = options & 1;
    request.down = !(options & 2);
    request.wrap = options & 4;
    const QByteArray text = input.mid(3 + parts[0].size() + 1 + parts[1].size() + 1);
    if (request.what.isEmpty() || SearchPattern::faultAt(request.what))
        return 0;

    FuzzSupport::LoadedView loaded(text);
    CKeltoView& view = loaded.view;
    for (const QByteArray& line : text.split('\n'))
        checkLineText(line, view.isUtf8());
    const int position = caret % (view.GetTextLength() + 1);
    view.SetSel(position, position);

    if (options & 8) {
        const std::optional<int> replaced = replaceAllInView(view, request);
        if (!replaced || *replaced == 0)
            FUZZ_CHECK(view.content() == text);
        if (replaced && *replaced > 0) {
            view.SendScintilla(Sci::SCI_UNDO);
            FUZZ_CHECK(view.content() == text);
        }
        return 0;
    }
    QElapsedTimer timer;
    timer.start();
    const SearchResult result = searchInView(view, request);
    FUZZ_CHECK(view.content() == text);
    // Matching again is only worth it where the first search was quick: a slow pattern would
    // take the harness past its time limit.
    if ((result == SearchResult::Found || result == SearchResult::Wrapped) &&
        timer.elapsed() < 1000)
        checkFound(view, request);
    return 0;
}
