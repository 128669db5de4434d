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
