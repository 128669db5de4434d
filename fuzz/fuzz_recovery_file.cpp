// The recovery file reader: any input is either refused with a reason naming the file, or
// becomes a document state that fits within what the file held; nothing is written anywhere,
// and a state it accepts, written again as a snapshot, reads back the same.
#include <QDir>
#include <QFile>

#include "FuzzSupport.h"
#include "recovery/RecoveryFile.h"
#include "recovery/RecoveryJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = FuzzSupport::bytes(data, size);
    const QString path = FuzzSupport::writeInput(input);

    const RecoveryFile::Result result = RecoveryFile::read(path);

    const QDir folder(FuzzSupport::scratch().path());
    FUZZ_CHECK(folder.entryList(QDir::NoDotAndDotDot | QDir::AllEntries) == QStringList{"input"});
    if (!result.state) {
        FUZZ_CHECK(!result.refusal.isEmpty());
        FUZZ_CHECK(result.refusal.contains(QDir::toNativeSeparators(path)));
        return 0;
    }
    const RecoveryState& state = *result.state;
    FUZZ_CHECK(result.refusal.isEmpty());
    // Every byte of the text came from the file.
    FUZZ_CHECK(state.text.size() <= input.size());
    FUZZ_CHECK(state.header.caret >= 0 && state.header.caret <= state.text.size());
    FUZZ_CHECK(!state.header.name.isEmpty());
    FUZZ_CHECK(state.header.untitled || QDir::isAbsolutePath(state.header.name));

    const QString again = folder.filePath("again.vkr");
    FUZZ_CHECK(RecoveryJournal::writeSnapshot(again, state).isEmpty());
    const RecoveryFile::Result reread = RecoveryFile::read(again);
    FUZZ_CHECK(reread.state && *reread.state == state && !reread.incomplete);
    FUZZ_CHECK(QFile::remove(again));
    return 0;
}
