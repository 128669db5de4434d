#pragma once

#include <QComboBox>
#include <QDialog>
#include <QString>
#include <QStringList>

#include "mainframe/FileSearch.h"

class CKeltoView;
class CMainFrame;
class DocumentManager;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
struct WorkspaceState;

// The find box of the Find toolbar and the commands that read it.
namespace FindBar {

// The commands read no more than this many characters of the find box.
inline constexpr int kMaxFindText = 127;
// The find box's list keeps this many recent texts, newest first.
inline constexpr int kHistorySize = 11;

// Records a text at the top of the history; the oldest of a full history drops out. Empty
// texts and texts already in the history are recorded again.
void PushFindHistory(QStringList& history, const QString& text);
// The same for the find box's list; the box's edit text stays as it was.
void PushFindHistory(QComboBox& box, const QString& text);

// The find box's edit text, cut to kMaxFindText characters.
QString findBoxText(const QComboBox& box);
// The frame's find box, if there is a frame.
QComboBox* frameFindBox(const CMainFrame* frame);

// Find Now: records the find box's text and selects its next occurrence after the selection,
// without wrapping past the end of the text.
void findNow(CKeltoView& view, QComboBox* box);
// Detailed Find: records the find box's text and shows "Find in File(s)" preset with it, the
// workspace's and the active document's folders among its places. "Find" then searches the
// files in the frame's "Find Results" pane.
void detailedFind(const WorkspaceState& workspace, DocumentManager& documents, CMainFrame* frame);

} // namespace FindBar

// The find box on the Find toolbar: a drop-down with an edit field and the recent texts,
// unsorted. It is 180 pixels wide where the toolbar row has room, and narrows to about ten
// characters before the toolbar would hide it.
class FindBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kPreferredWidth = 180;
    static constexpr int kNarrowestCharacters = 10;

    explicit FindBox(QWidget* parent = nullptr);
    QSize sizeHint() const override;
};

// The "Find in File(s)" dialog. "Find" accepts with the search the controls describe; "Find
// File" lists the files below the chosen folder whose names match, and "Open" opens the
// chosen one.
class CFindInFilesDlg : public QDialog {
    Q_OBJECT
public:
    // The names of the dialog and its controls: the numbers the dialog's layout has always
    // given them, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Dialog = "166";
        static constexpr const char* FindWhat = "1047";
        static constexpr const char* FileName = "1054";
        static constexpr const char* FoundList = "1056";
        static constexpr const char* MatchCase = "1048";
        static constexpr const char* WholeWord = "1049";
        static constexpr const char* AllFiles = "1053";
        static constexpr const char* AsmFiles = "1050";
        static constexpr const char* IncFiles = "1051";
        static constexpr const char* TxtFiles = "1052";
        static constexpr const char* DriveList = "1055";
        static constexpr const char* Find = "1";
        static constexpr const char* FindFile = "3";
        static constexpr const char* Open = "4";
        static constexpr const char* Close = "2";
    };

    // Open opens the chosen file as one of the documents.
    explicit CFindInFilesDlg(DocumentManager& documents, QWidget* parent = nullptr);

    // Puts the members into the controls, fills the folder list and applies the enable rules;
    // run before showing.
    void OnInitDialog();

    // The folder the chosen "Drive:" entry stands for; empty when there is none.
    QString folder() const;
    // The search "Find" asked for.
    FileSearch::Query query() const;

    static constexpr const char* kOtherFolder = "Other folder\u2026";
    static constexpr const char* kNoFileFound = "No file found";

    // What "All" and the document's entry stand for, set by the caller before opening.
    QString m_workspaceFolder;
    QString m_documentFolder;

    // Exchanged with the controls when the dialog opens and when "Find" is pressed.
    int m_driveIndex = -1;
    QString m_findText;
    QString m_fileFindText;
    // The file chosen in "Found:".
    QString m_foundText;
    bool m_matchCase = false;
    bool m_matchWholeWord = false;
    bool m_allTypes = false;
    bool m_asmFiles = false;
    bool m_incFiles = false;
    bool m_txtFiles = false;

private:
    void fillFolders();
    void putMembers();
    void readControls();
    void applyEnableRules();
    void onDriveChosen(int index);
    void findFile();
    void openFound();
    QString chosenFile() const;

    DocumentManager& m_documents;
    QLineEdit* m_findEdit;
    QLineEdit* m_fileFindEdit;
    QListWidget* m_foundList;
    QCheckBox* m_matchCaseBox;
    QCheckBox* m_wholeWordBox;
    QCheckBox* m_allBox;
    QCheckBox* m_asmBox;
    QCheckBox* m_incBox;
    QCheckBox* m_txtBox;
    QComboBox* m_driveList;
    QPushButton* m_findButton;
    QPushButton* m_findFileButton;
    QPushButton* m_openButton;
    FolderSearch m_fileSearch;
    int m_lastDrive = 0;
};
