// The command-line parser: whatever the arguments, each file it returns is one of them,
// in their order, and nothing it returns was invented.
#include "FuzzSupport.h"
#include "app/CKeltoApp.h"

namespace {

// Arguments are the input split at its zero bytes, as the system hands them over.
QStringList arguments(const QByteArray& input) {
    QStringList list;
    for (const QByteArray& part : input.split('\0'))
        list << QString::fromLocal8Bit(part);
    return list;
}

bool isOrderedSubset(const QStringList& part, const QStringList& whole) {
    qsizetype next = 0;
    for (const QString& item : part) {
        next = whole.indexOf(item, next);
        if (next < 0)
            return false;
        ++next;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList given = arguments(FuzzSupport::bytes(data, size));
    const CKeltoApp::CommandLine line = CKeltoApp::parseCommandLine(given);
    FUZZ_CHECK(isOrderedSubset(line.files, given));
    FUZZ_CHECK(isOrderedSubset(line.openRequests, given));
    FUZZ_CHECK(line.files.size() + line.openRequests.size() <= given.size());
    FUZZ_CHECK(line.openRequests.isEmpty() || line.isOpenRequest);
    return 0;
}
