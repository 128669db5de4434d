#pragma once

#include <QString>

struct AssemblerState;
class CKeltoDoc;
class DocumentManager;

// Check Syntax, Assemble and Build: save what must be saved, run the assembler and report.
namespace BuildCommands {

inline constexpr const char* kNoFilenameQuestion = "File does not have a Filename, create?";
inline constexpr const char* kNoErrorsFound = "No Errors Found";
inline constexpr const char* kNoFileStatus = "Error getting file status";

void CheckSyntax(AssemblerState& state, DocumentManager& documents, CKeltoDoc& document);
void Assemble(AssemblerState& state, DocumentManager& documents, CKeltoDoc& document);
void Build(AssemblerState& state, DocumentManager& documents);

// Whether the commands are available for the active document.
bool canCheckSyntax(const CKeltoDoc& document);
bool canAssemble(const CKeltoDoc& document);
// Build needs an open workspace. Asking also clears the built flag while the active document
// has unsaved changes, so Execute never runs a program older than the text.
bool canBuild(AssemblerState& state, const CKeltoDoc& document);

// "mm.ss.mmm  (m.s.ms)" for a span in milliseconds.
QString formatElapsed(qint64 milliseconds);
// " n (bytes)" for the file's size, or the status error text.
QString executableSize(const QString& path);
// The path with its last three characters replaced by extension ("com", "lst").
QString withExtension(const QString& path, const QString& extension);

} // namespace BuildCommands
