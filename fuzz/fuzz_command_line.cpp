// The command-line parser: whatever the arguments, the files it returns are among them in
// their order, nothing it returns was invented, and a refusal always says why.
#include <QFileInfo>

#include "FuzzSupport.h"
#include "app/CommandLine.h"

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

// The workspace is the full path of an option's value, which comes as the next argument or
// after the first "=" of the same one.
bool isGivenWorkspace(const QString& workspace, const QStringList& given) {
    for (const QString& argument : given)
        for (const QString& value : {argument, argument.mid(argument.indexOf('=') + 1)})
            if (QFileInfo(value).absoluteFilePath() == workspace)
                return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Action = CommandLineParser::Result::Action;
    const QStringList given = arguments(FuzzSupport::bytes(data, size));
    const CommandLineParser::Result result = CommandLineParser::parse(given);
    if (result.action != Action::Run) {
        FUZZ_CHECK(!result.text.isEmpty());
        FUZZ_CHECK(result.action != Action::Refuse || result.text.startsWith("vkelto: "));
        return 0;
    }
    const CommandLine& line = result.commandLine;
    FUZZ_CHECK(isOrderedSubset(line.files, given));
    FUZZ_CHECK(isOrderedSubset(line.openRequests, given));
    FUZZ_CHECK(line.files.size() + line.openRequests.size() <= given.size());
    FUZZ_CHECK(line.isOpenRequest ? line.files.isEmpty() : line.openRequests.isEmpty());
    FUZZ_CHECK(line.workspace.isEmpty() || isGivenWorkspace(line.workspace, given));
    return 0;
}
