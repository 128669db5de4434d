#pragma once

#include <array>
#include <cstdint>

#include "editor/EditorPropertySheet.h"

class CKeltoView;
class QCheckBox;
class QComboBox;
class QListWidget;
class QSpinBox;
class QTextEdit;
struct ColouringSettings;
class DocumentManager;

// "Colors": the palette entry of each colouring category, with a sample.
class CEdOpt1 : public CPropertyPage {
    Q_OBJECT
public:
    // The names of the page and its controls: the numbers the page's layout has always given
    // them, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Page = "133";
        static constexpr const char* Categories = "1001";
        static constexpr const char* Colors = "1002";
        static constexpr const char* Sample = "1019";
    };

    explicit CEdOpt1(ColouringSettings& state, QWidget* parent = nullptr);
    bool OnOK() override;

    // The colour the sample shows (0x00BBGGRR).
    std::uint32_t sampleColor() const;

protected:
    void OnInitDialog() override;

private:
    void categoryChanged(int category);
    void colorChosen(int index);
    void showSample(int paletteIndex);

    ColouringSettings& m_state;
    QListWidget* m_categories;
    QComboBox* m_colors;
    QTextEdit* m_sample;
    // Palette indices of comments, directives, instructions, registers and symbols.
    std::array<int, 5> m_colorIndex{};
};

// "Attributes": colouring on or off and case-insensitive matching.
class CEdOp2 : public CPropertyPage {
    Q_OBJECT
public:
    // The names of the page and its controls: the numbers the page's layout has always given
    // them, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Page = "134";
        static constexpr const char* UseFormatting = "1022";
        static constexpr const char* CaseSensitive = "1020";
        static constexpr const char* LowerCase = "1021";
    };

    explicit CEdOp2(ColouringSettings& state, QWidget* parent = nullptr);
    bool OnOK() override;

protected:
    void OnInitDialog() override;

private:
    ColouringSettings& m_state;
    QCheckBox* m_useFormatting;
    QCheckBox* m_caseSensitive;
    QCheckBox* m_lowerCase;
};

// "Document": the two start-up options, whether the windows are tabs, whether completions are
// offered as a word is typed, whether an exit keeps the windows (hot exit), how long a change
// may wait before it is kept for recovery, the caret's line and the margin line.
class CEdOpt3 : public CPropertyPage {
    Q_OBJECT
public:
    // The names of the page and its controls: the numbers the page's layout has always given
    // them, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Page = "156";
        static constexpr const char* LoadWorkspace = "1039";
        static constexpr const char* EmptyTemplate = "1040";
        static constexpr const char* Tabbed = "1088";
        static constexpr const char* RecoveryDelay = "1089";
        static constexpr const char* CaretLine = "1090";
        static constexpr const char* EdgeColumn = "1091";
        static constexpr const char* AutoComplete = "1092";
        static constexpr const char* HotExit = "hotexit";
    };

    // The document manager, if any, tells the main frame at once when the tabs are chosen.
    explicit CEdOpt3(DocumentManager* documents, QWidget* parent = nullptr);
    bool OnOK() override;

protected:
    void OnInitDialog() override;

private:
    DocumentManager* m_documents;
    QCheckBox* m_loadWorkspace;
    QCheckBox* m_emptyTemplate;
    QCheckBox* m_tabbed;
    QCheckBox* m_autocomplete;
    QCheckBox* m_hotExit;
    QComboBox* m_recoveryDelay; // the item data is the delay in milliseconds
    QCheckBox* m_caretLine;
    QSpinBox* m_edgeColumn; // 0: no margin line
};

namespace EditorProperties {
// Shows the Editor Properties sheet, then refreshes the colours of the view that ran the
// command (none when no source window is open), whichever button closed the sheet.
void run(ColouringSettings& state, CKeltoView* view, DocumentManager* documents);
} // namespace EditorProperties
