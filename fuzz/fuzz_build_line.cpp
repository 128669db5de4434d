// Go To and Error Info read one message line: the file name is a leading part of the line, the
// line number is never negative, and the error code always names an entry of the catalogue.
#include "FuzzSupport.h"
#include "assembler/BuildMessages.h"
#include "assembler/ErrorCatalogue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray line = FuzzSupport::bytes(data, size);
    const BuildMessages::MainLine parsed = BuildMessages::parse(line);
    const BuildMessages::Location& location = parsed.location;
    FUZZ_CHECK(line.startsWith(location.file));
    FUZZ_CHECK(location.line >= 0);
    FUZZ_CHECK(location.file.size() == line.size() ? location.line == 0
                                                   : line[location.file.size()] == '(');
    FUZZ_CHECK(parsed.code >= 1 && parsed.code <= ErrorCatalogue::kLastCode);
    const QString text = BuildMessages::errorInfoText(line);
    FUZZ_CHECK(text.startsWith("KELTO error return information:\n\nError:  "));
    FUZZ_CHECK(text.size() > 40);
    (void)BuildMessages::isMainErrorLine(line);
    return 0;
}
