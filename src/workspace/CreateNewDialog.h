#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

// "Create New ...": the choice of what to create with its names and folder, shared by Add new
// file, the new project wizard and Remove file (which only picks an entry of the list).
class CreateNewDialog : public QDialog {
    Q_OBJECT
public:
    // The names of the dialog and its controls: the numbers the dialog's layout has always
    // given them, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Dialog = "136";
        static constexpr const char* Kinds = "1008";
        static constexpr const char* SourceName = "1009";
        static constexpr const char* Location = "1010";
        static constexpr const char* Browse = "1011";
        static constexpr const char* TargetName = "1012";
        static constexpr const char* Ok = "1";
        static constexpr const char* Cancel = "2";
    };

    enum class Mode { NewFile = 1, NewProject = 2, RemoveFile = 3 };

    // removeChoices: the list shown in the remove mode (the workspace's file entries).
    explicit CreateNewDialog(Mode mode, const QStringList& removeChoices = {},
                             QWidget* parent = nullptr);

    // Valid after OK: the list row that had the caret (0-based) and the three texts.
    int choice() const { return m_choice; }
    QString sourceName() const { return m_sourceName; }
    QString targetName() const { return m_targetName; }
    QString location() const { return m_location; }

    void accept() override;

    // What OK says in the new-file mode when the location names no folder.
    static QString missingFolderMessage(const QString& location);

private:
    void browse();
    void updateOk();

    Mode m_mode;
    QListWidget* m_list;
    QLineEdit* m_source;
    QLineEdit* m_target;
    QLineEdit* m_locationEdit;
    QPushButton* m_browse;
    QPushButton* m_ok;
    int m_choice = -1;
    QString m_sourceName;
    QString m_targetName;
    QString m_location;
};
