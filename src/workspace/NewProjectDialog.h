#pragma once

#include <QDialog>

#include "workspace/ProjectSource.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// "New .COM project": the options of a new project (used for both kinds).
class NewProjectDialog : public QDialog {
    Q_OBJECT
public:
    // The names of the dialog and its controls: the numbers the dialog's layout has always
    // given them, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Dialog = "137";
        static constexpr const char* Start = "1012";
        static constexpr const char* Stack = "1013";
        static constexpr const char* StackSize = "1014";
        static constexpr const char* Cpu = "1015";
        static constexpr const char* CpuList = "1016";
        static constexpr const char* StandardIncludes = "1017";
        static constexpr const char* ExtendedIncludes = "1018";
        static constexpr const char* Readme = "1019";
        static constexpr const char* Create = "1";
        static constexpr const char* Cancel = "2";
    };

    static constexpr int kMinStackSize = 64;
    static constexpr int kMaxStackSize = 65534;

    explicit NewProjectDialog(QWidget* parent = nullptr);

    // The last choices, from the "ProjectCOM" settings, and back.
    void loadSettings();
    void saveSettings() const;

    void setOptions(const ProjectOptions& options);
    // NASM has no ".start": the choice is kept but cannot be changed while NASM is chosen.
    void setAssembler(ProjectOptions::Assembler assembler);
    // The choices; the kind is left as in base.
    ProjectOptions options(ProjectOptions base = {}) const;

    // Refuses a stack size outside its range, whether or not the stack box is ticked.
    void accept() override;

private:
    void updateStackField();

    QCheckBox* m_start;
    QCheckBox* m_stack;
    QLineEdit* m_stackSize;
    QCheckBox* m_cpu;
    QComboBox* m_cpuList;
    QCheckBox* m_standard;
    QCheckBox* m_extended;
    QCheckBox* m_readme;
};
