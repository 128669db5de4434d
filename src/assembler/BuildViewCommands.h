#pragma once

class CKeltoView;
class CommandMap;
class DocumentManager;
struct AssemblerState;

namespace ViewCommands {
// Check Syntax, Assemble, Build, Execute, Make Settings, the Build Window and the build marks.
void registerBuildCommands(CKeltoView& view, CommandMap& map, AssemblerState& state,
                           DocumentManager& documents);
} // namespace ViewCommands
