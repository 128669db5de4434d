#pragma once

#include <exception>

class CKeltoView;
class CommandMap;

// The source view's own editing commands: case change, Go To, Insert File as Text, Comment
// Block, Toggle Comment, Insert Signature and the file Properties sheet.
namespace EditingCommands {
void registerCommands(CKeltoView& view, CommandMap& map);
} // namespace EditingCommands

// A file that could not be opened; it ends the command and reaches the error report.
class CFileException : public std::exception {
public:
    const char* what() const noexcept override { return "CFileException"; }
};
