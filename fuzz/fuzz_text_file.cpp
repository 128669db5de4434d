// The document file loader: the file's bytes reach the editor unchanged and come back
// unchanged; line breaks are written as CR LF with nothing else altered.
#include <algorithm>

#include "FuzzSupport.h"
#include "editor/TextFile.h"
#include "editor/Utf8Check.h"

namespace {

// Every line break (CR LF, lone CR, lone LF) as a single LF: what the break conversion
// must keep.
QByteArray breaksAsLf(const QByteArray& bytes) {
    QByteArray out = bytes;
    out.replace("\r\n", "\n");
    out.replace('\r', '\n');
    return out;
}

void checkCrLf(const QByteArray& input) {
    const QByteArray written = TextFile::withCrLf(input);
    FUZZ_CHECK(written.size() >= input.size() && written.size() <= 2 * input.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (written[i] == '\r')
            FUZZ_CHECK(i + 1 < written.size() && written[i + 1] == '\n');
        if (written[i] == '\n')
            FUZZ_CHECK(i > 0 && written[i - 1] == '\r');
    }
    FUZZ_CHECK(breaksAsLf(written) == breaksAsLf(input));
    FUZZ_CHECK(TextFile::withCrLf(written) == written);
}

void checkView(const QByteArray& input) {
    FuzzSupport::LoadedView loaded(input);
    CKeltoView& editor = loaded.view;
    FUZZ_CHECK(editor.content() == input);
    FUZZ_CHECK(!editor.IsModified());
    // Positions count characters: code points of UTF-8 text, bytes of 8-bit text.
    const int length = editor.GetTextLength();
    FUZZ_CHECK(length ==
               (editor.isUtf8() ? QString::fromUtf8(input).toUcs4().size() : input.size()));
    const int lines = editor.GetLineCount();
    FUZZ_CHECK(lines >= 1);
    for (int line = 0; line < lines; ++line) {
        const int start = editor.LineIndex(line);
        FUZZ_CHECK(start >= 0 && start <= length);
        FUZZ_CHECK(start + editor.LineLength(line) <= length);
        FUZZ_CHECK(editor.LineFromChar(start) == line);
    }
    editor.SetSel(0, -1);
    FUZZ_CHECK(editor.GetSelText().size() == editor.GetText().size());
}

// A file read in blocks is judged UTF-8 or not as it would be whole, wherever the cuts fall.
void checkUtf8InBlocks(const QByteArray& input) {
    const bool whole = Utf8Check::isValid(input);
    const QByteArrayView bytes(input);
    for (qsizetype cut = 0; cut <= std::min<qsizetype>(input.size(), 8); ++cut) {
        Utf8Check twoBlocks;
        twoBlocks.add(bytes.first(cut));
        twoBlocks.add(bytes.sliced(cut));
        FUZZ_CHECK(twoBlocks.valid() == whole);
    }
    // One byte at a time, so that every character is cut as often as it can be.
    Utf8Check byBytes;
    for (qsizetype i = 0; i < input.size(); ++i)
        byBytes.add(bytes.sliced(i, 1));
    FUZZ_CHECK(byBytes.valid() == whole);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = FuzzSupport::bytes(data, size);
    const TextFile::ReadResult read = TextFile::read(FuzzSupport::writeInput(input));
    FUZZ_CHECK(read.error.isEmpty());
    FUZZ_CHECK(read.bytes == input);
    checkCrLf(input);
    checkView(input);
    checkUtf8InBlocks(input);
    return 0;
}
