#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "assembler/BuildMessages.h"

// Reads one assembler's printed output for the Build Window and the build marks. Each
// assembler has a reader of its own; the output says which printed it.
class MessageReader {
public:
    virtual ~MessageReader() = default;

    // The rows of the output and its summary figures.
    virtual BuildMessages read(const QByteArray& output) const = 0;
    // Where Go To goes for a row; nothing for a row that names no place.
    virtual std::optional<BuildMessages::Location> place(const QByteArray& row) const = 0;
    // Whether the row adds to the message above it rather than being a message of its own.
    virtual bool continuesAbove(const QByteArray& row) const = 0;
    // What Error Info shows for a row; nothing where it has nothing to show.
    virtual std::optional<QString> errorInfo(const QByteArray& row) const = 0;
    // Whether the row says a symbol is not defined, so that the mark offers the defined names
    // closest to the one its message quotes.
    virtual bool reportsUndefinedSymbol(const QByteArray& row) const = 0;
    // What a build mark shows beneath the line the row names: the row first.
    virtual QString markText(const QByteArray& row) const = 0;
    // The summary: whether the assembler reports its free symbol space, and the name of the
    // figure that counts its lesser messages.
    virtual bool reportsSymbolSpace() const = 0;
    virtual QString diagnosticsLabel() const = 0;

    // The reader for ProfileKeys::kAssemblerKelto or kAssemblerNasm; any other kind is KELTO.
    static const MessageReader& forKind(int assemblerKind);
};
