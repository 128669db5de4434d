// The running copy's request reader: whatever a later start sends, in pieces of any size, the
// reader ends in the same state with the same request, holds at most the request limit, and
// takes only requests that are exactly the bytes of their own encoding.
#include "FuzzSupport.h"
#include "app/InstanceRequest.h"

namespace {

struct Reading {
    InstanceRequestReader::State state;
    InstanceRequest request;
};

// Feeds the bytes in pieces of the given size, as they may come off the connection.
Reading readInPieces(QByteArrayView bytes, qsizetype piece) {
    InstanceRequestReader reader;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const qsizetype wanted = reader.bytesWanted();
        FUZZ_CHECK(wanted >= 0 && wanted <= InstanceRequestReader::kMaxRequestBytes);
        FUZZ_CHECK((wanted > 0) == (reader.state() == InstanceRequestReader::State::Incomplete));
        const InstanceRequestReader::State before = reader.state();
        const InstanceRequestReader::State after =
            reader.feed(bytes.sliced(at, std::min(piece, bytes.size() - at)));
        FUZZ_CHECK(after == reader.state());
        // A reader that has finished, either way, stays refused or finished only by more bytes.
        if (before != InstanceRequestReader::State::Incomplete)
            FUZZ_CHECK(after == InstanceRequestReader::State::Refused);
    }
    return {reader.state(), reader.request()};
}

void checkTaken(QByteArrayView bytes, const InstanceRequest& request) {
    FUZZ_CHECK(bytes.size() <= InstanceRequestReader::kMaxRequestBytes);
    QStringList paths = request.files;
    if (!request.workspace.isEmpty())
        paths << request.workspace;
    for (const QString& path : paths) {
        const QByteArray text = path.toUtf8();
        FUZZ_CHECK(!text.isEmpty() && text.size() <= InstanceRequestReader::kMaxPathBytes);
        FUZZ_CHECK(!text.contains('\0'));
    }
    // The same entries, whatever their order was, make a request of the same size that reads
    // back as this one.
    const QByteArray again = encodeInstanceRequest(request);
    FUZZ_CHECK(again.size() == bytes.size());
    InstanceRequestReader reader;
    FUZZ_CHECK(reader.feed(again) == InstanceRequestReader::State::Complete);
    FUZZ_CHECK(reader.request() == request);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte sets the size of the pieces; the rest is what the other end sends.
    const qsizetype piece = data[0] + 1;
    const QByteArray input = FuzzSupport::bytes(data + 1, size - 1);
    const Reading whole = readInPieces(input, std::max<qsizetype>(input.size(), 1));
    const Reading pieces = readInPieces(input, piece);
    FUZZ_CHECK(pieces.state == whole.state);
    FUZZ_CHECK(pieces.request == whole.request);
    if (whole.state == InstanceRequestReader::State::Complete)
        checkTaken(input, whole.request);
    else
        FUZZ_CHECK(whole.request == InstanceRequest{});
    return 0;
}
