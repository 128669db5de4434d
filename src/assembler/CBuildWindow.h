#pragma once

#include <QDialog>
#include <optional>

#include "assembler/BuildMessages.h"

struct AssemblerState;
class DocumentManager;
class MessageReader;
class QListWidget;
class QPushButton;

// The Build Window: the messages of the last assembler run with its summary figures and
// return code, read as the assembler that ran prints them. Go To closes it and hands back
// the file and line of the selected message.
class CBuildWindow : public QDialog {
    Q_OBJECT
public:
    // The names of the dialog and its controls: the numbers the dialog's layout has always
    // given them, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Dialog = "154";
        static constexpr const char* GoTo = "1";
        static constexpr const char* ErrorInfo = "3";
        static constexpr const char* Messages = "1036";
        static constexpr const char* ReturnCode = "1041";
        static constexpr const char* SymbolSpaceFree = "1040";
        static constexpr const char* TotalErrors = "1038";
        static constexpr const char* TotalDiagnostics = "1039";
        static constexpr const char* Close = "2";
        static constexpr const char* OutputCut = "outputCut";
    };

    explicit CBuildWindow(const AssemblerState& state, QWidget* parent = nullptr);

    // Set when the window closed through Go To.
    std::optional<BuildMessages::Location> goToTarget() const { return m_goTo; }

    static constexpr const char* kContinuationMessage = "Use Main Error line for this error";

    // Shows the window for the last run; after Go To opens the named file and selects the line.
    static void open(const AssemblerState& state, DocumentManager& documents);

private:
    void updateButtons();
    const QByteArray* selectedLine() const;
    void goTo();
    void showErrorInfo();
    void onDoubleClick(int row);

    const MessageReader& m_reader;
    BuildMessages m_messages;
    QListWidget* m_list;
    QPushButton* m_goToButton;
    QPushButton* m_errorInfoButton;
    std::optional<BuildMessages::Location> m_goTo;
};
