#pragma once

#include <QDialog>

#include "assembler/MakeSettings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Make Settings: which assembler runs (KELTO or NASM) and where it is, the include folder,
// the options that become switches and the program that runs what Assemble made. The
// options NASM has no use for are unavailable while it is chosen.
class CMakeSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // The names of the dialog and its controls: the numbers the dialog's layout has always
    // given them, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Dialog = "MakeSettings";
        static constexpr const char* Ok = "IDOK";
        static constexpr const char* Cancel = "IDCANCEL";
        static constexpr const char* Kind = "akind";
        static constexpr const char* DosBox = "dosbox";
        static constexpr const char* DosBoxRun = "dosrun";
        static constexpr const char* DosBoxRunMode = "dosrunmode";
        static constexpr const char* KeltoFolder = "keltodir";
        static constexpr const char* KeltoFolderBrowse = "keltodirBrowse";
        static constexpr const char* Runner = "runner";
        static constexpr const char* RunnerBrowse = "runnerBrowse";
        static constexpr const char* Assembler = "1005";
        static constexpr const char* AssemblerBrowse = "1006";
        static constexpr const char* Optimise = "1007";
        static constexpr const char* Listing = "1008";
        static constexpr const char* Beep = "1009";
        static constexpr const char* Alphabetise = "1010";
        static constexpr const char* NoDiagnostics = "1011";
        static constexpr const char* Include = "1012";
        static constexpr const char* Jumps = "1013";
        static constexpr const char* IncludeFolder = "1014";
        static constexpr const char* IncludeFolderBrowse = "1015";
        static constexpr const char* Boot = "1016";
        static constexpr const char* IncludePath = "1062";
        static constexpr const char* BootDrive = "1063";
        static constexpr const char* LongNames = "1064";
        static constexpr const char* ShortNames = "1065";
        static constexpr const char* NeitherNames = "1066";
    };

    explicit CMakeSettingsDialog(const MakeSettings& settings, QWidget* parent = nullptr);

    MakeSettings settings() const;

    // Make > Settings: shows the dialog with the stored values; OK stores every value.
    static void run();

private:
    QCheckBox* addCheck(const char* name, const QString& text, int value);
    void chooseAssembler();
    void chooseIncludeFolder();
    void chooseRunner();
    void switchDosBox(bool on);
    void switchDosBoxRun(bool on);
    bool chooseKeltoFolder();
    void updateAccess();
    void updateIncludePathAccess();
    void switchAssemblerKind();
    bool nasmChosen() const;

    QComboBox* m_kind;
    QLineEdit* m_assembler;
    QLineEdit* m_includeFolder;
    QCheckBox* m_alpha = nullptr;
    QCheckBox* m_beep = nullptr;
    QCheckBox* m_listing = nullptr;
    QCheckBox* m_jumps = nullptr;
    QCheckBox* m_diag = nullptr;
    QCheckBox* m_optimise = nullptr;
    QButtonGroup* m_longNames;
    QCheckBox* m_include = nullptr;
    QLineEdit* m_ipath;
    QCheckBox* m_boot = nullptr;
    QComboBox* m_drive;
    QLineEdit* m_runner;
    QCheckBox* m_dosBoxRun = nullptr;
    QComboBox* m_dosBoxRunMode;
    QCheckBox* m_dosBox = nullptr;
    QLineEdit* m_keltoDir;
    QPushButton* m_keltoDirBrowse = nullptr;
    // What "Assembler" held before the DOSBox box put the wrapper there, given back when the
    // box is cleared again.
    QString m_assemblerBeforeDosBox;
    // The same for "Run with:" and the box that runs programs under DOSBox.
    QString m_runnerBeforeDosBox;
    // Values the dialog shows but does not let the user change.
    int m_storedLongNames;
};
