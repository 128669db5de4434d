#pragma once

#include <QString>

class QProcess;

// The DOS assembler run under DOSBox through the kelto-dosbox wrapper, which is installed
// beside the program and takes the assembler's command line.
namespace DosBoxAssembler {
inline constexpr const char* kWrapperName = "kelto-dosbox";
// The wrapper finds KELTO.EXE in the folder this variable names.
inline constexpr const char* kFolderVariable = "KELTO_DIR";

// The wrapper beside the running program, else the one on the PATH; "" when there is none.
QString wrapperPath();
// Whether the assembler path names the wrapper.
bool isWrapper(const QString& assembler);
// Hands the folder of KELTO.EXE chosen in Make Settings to the assembler's process. With none
// chosen, a folder already set in the environment stays in force.
void prepare(QProcess& process);
} // namespace DosBoxAssembler
