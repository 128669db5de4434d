// The recovery file reader: any input is either refused with a reason naming the file, or
// becomes a document state that fits within what the file held; nothing is written anywhere,
// and a state it accepts, written again as a snapshot, reads back the same. Each input is
// read as it is and again with its checksums made right where the reader looks for them, so
// that the checks behind the checksums are reached as well.
#include <QDir>
#include <QFile>

#include "FuzzSupport.h"
#include "recovery/RecoveryFile.h"
#include "recovery/RecoveryJournal.h"
#include <QtEndian>

namespace {

// Puts the checksum of bytes [from, at) at at, when the file holds it.
bool seal(QByteArray& bytes, qint64 from, qint64 at) {
    if (at < from || at + 4 > bytes.size())
        return false;
    const QByteArrayView covered = QByteArrayView(bytes).sliced(from, at - from);
    qToLittleEndian<quint32>(RecoveryJournal::crc32(covered), bytes.data() + at);
    return true;
}

QByteArray sealed(QByteArray bytes) {
    const qint64 magic = RecoveryJournal::kMagic.size();
    if (bytes.size() < magic + 8)
        return bytes;
    qint64 at = magic + 8 + qFromLittleEndian<quint32>(bytes.constData() + magic + 4);
    if (!seal(bytes, magic, at))
        return bytes;
    const qint64 snapshot = at + 4;
    if (snapshot + 8 > bytes.size())
        return bytes;
    const quint64 length = qFromLittleEndian<quint64>(bytes.constData() + snapshot);
    if (length > quint64(bytes.size()) || !seal(bytes, snapshot, snapshot + 8 + qint64(length)))
        return bytes;
    at = snapshot + 8 + qint64(length) + 4;
    while (at + RecoveryJournal::kRecordFixedBytes <= bytes.size()) {
        const qint64 end = at + RecoveryJournal::kRecordFixedBytes - 4 +
                           qFromLittleEndian<quint32>(bytes.constData() + at + 24);
        if (!seal(bytes, at, end))
            break;
        at = end + 4;
    }
    return bytes;
}

void check(const QByteArray& input) {
    const QString path = FuzzSupport::writeInput(input);

    const RecoveryFile::Result result = RecoveryFile::read(path);

    const QDir folder(FuzzSupport::scratch().path());
    FUZZ_CHECK(folder.entryList(QDir::NoDotAndDotDot | QDir::AllEntries) == QStringList{"input"});
    if (!result.state) {
        FUZZ_CHECK(!result.refusal.isEmpty());
        FUZZ_CHECK(result.refusal.contains(QDir::toNativeSeparators(path)));
        return;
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
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = FuzzSupport::bytes(data, size);
    check(input);
    check(sealed(input));
    return 0;
}
