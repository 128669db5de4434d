#include "assembler/MessageReader.h"

#include "assembler/ErrorCatalogue.h"
#include "assembler/NasmMessages.h"
#include "platform/ProfileKeys.h"

namespace {

// KELTO's output: message lines in a block after a line break, continuation lines indented,
// the three figures after them, and an error code that the catalogue explains.
class KeltoReader final : public MessageReader {
public:
    BuildMessages read(const QByteArray& output) const override {
        return BuildMessages::read(output);
    }

    std::optional<BuildMessages::Location> place(const QByteArray& row) const override {
        if (!BuildMessages::isMainErrorLine(row))
            return std::nullopt;
        return BuildMessages::parse(row).location;
    }

    bool continuesAbove(const QByteArray& row) const override {
        return !BuildMessages::isMainErrorLine(row);
    }

    std::optional<QString> errorInfo(const QByteArray& row) const override {
        if (!BuildMessages::isMainErrorLine(row))
            return std::nullopt;
        return BuildMessages::errorInfoText(row);
    }

    bool reportsUndefinedSymbol(const QByteArray& row) const override {
        // Error 21h, "Symbol not defined".
        return BuildMessages::isMainErrorLine(row) && BuildMessages::parse(row).code == 0x21;
    }

    QString markText(const QByteArray& row) const override {
        QByteArray entry = ErrorCatalogue::entry(BuildMessages::parse(row).code);
        if (entry.startsWith('\r'))
            entry.remove(0, 1);
        // The catalogue breaks its lines with a carriage return alone.
        entry.replace('\r', '\n');
        return QString::fromLocal8Bit(row) + '\n' + QString::fromLocal8Bit(entry);
    }

    bool reportsSymbolSpace() const override { return true; }
    QString diagnosticsLabel() const override { return QStringLiteral("Total Diagnostics:"); }
};

// NASM's output: every line a message; its own words are all there is to explain it.
class NasmReader final : public MessageReader {
public:
    BuildMessages read(const QByteArray& output) const override {
        return NasmMessages::read(output);
    }

    std::optional<BuildMessages::Location> place(const QByteArray& row) const override {
        return NasmMessages::parse(row).location;
    }

    bool continuesAbove(const QByteArray& row) const override {
        return NasmMessages::parse(row).kind == "...";
    }

    std::optional<QString> errorInfo(const QByteArray& row) const override {
        return "NASM reported:\n\n" + QString::fromLocal8Bit(row);
    }

    bool reportsUndefinedSymbol(const QByteArray& row) const override {
        const NasmMessages::Row parsed = NasmMessages::parse(row);
        return parsed.kind == "error" && parsed.text.startsWith("symbol `") &&
               parsed.text.endsWith("' not defined");
    }

    QString markText(const QByteArray& row) const override { return QString::fromLocal8Bit(row); }

    bool reportsSymbolSpace() const override { return false; }
    QString diagnosticsLabel() const override { return QStringLiteral("Total Warnings:"); }
};

} // namespace

const MessageReader& MessageReader::forKind(int assemblerKind) {
    static const KeltoReader kelto;
    static const NasmReader nasm;
    if (assemblerKind == ProfileKeys::kAssemblerNasm)
        return nasm;
    return kelto;
}
