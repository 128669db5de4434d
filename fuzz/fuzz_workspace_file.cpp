// The workspace file reader: a valid file becomes the record byte for byte (a short file
// replaces only its own bytes); anything else leaves the record and its path unchanged.
#include <cstring>

#include "FuzzSupport.h"
#include "app/AppState.h"
#include "workspace/WorkspaceFile.h"

namespace {

AppState openWorkspace() {
    AppState state;
    state.workspace.marker = WorkspaceRecord::kOpenMarker;
    WorkspaceRecord::setText(state.workspace.name, "before.klw");
    WorkspaceRecord::setText(state.workspace.files[1], "first.asm");
    state.workspace.setCount(1);
    state.workspacePath = "before.klw";
    return state;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = FuzzSupport::bytes(data, size);
    const QString path = FuzzSupport::writeInput(input);
    AppState state = openWorkspace();
    const QByteArray before = state.workspace.bytes();

    const bool accepted = WorkspaceFile::ReadWorkspaceFile(state, path);

    const QByteArray after = state.workspace.bytes();
    FUZZ_CHECK(after.size() == before.size());
    if (!accepted) {
        FUZZ_CHECK(after == before);
        FUZZ_CHECK(state.workspacePath == "before.klw");
        return 0;
    }
    const auto overlaid = std::min<qsizetype>(input.size(), after.size());
    FUZZ_CHECK(after.first(overlaid) == input.first(overlaid));
    FUZZ_CHECK(after.sliced(overlaid) == before.sliced(overlaid));
    FUZZ_CHECK(state.workspace.isLoaded());
    FUZZ_CHECK(state.workspace.count() >= 0 &&
               state.workspace.count() <= WorkspaceRecord::kMaxFiles);
    FUZZ_CHECK(state.workspacePath == path);
    // Every field reads within its own 128 bytes, terminated or not.
    for (int i = 0; i <= state.workspace.count(); ++i)
        FUZZ_CHECK(WorkspaceRecord::text(state.workspace.files[i]).size() <=
                   WorkspaceRecord::kFieldSize);
    FUZZ_CHECK(WorkspaceRecord::text(state.workspace.name).size() <= WorkspaceRecord::kFieldSize);
    return 0;
}
