#pragma once

#include <QAbstractItemModel>
#include <QDockWidget>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include "symbols/Symbol.h"

class CKeltoView;
class DocumentManager;
class QCheckBox;
class QLineEdit;
class QMainWindow;
class QTreeView;
class SymbolIndex;
class SymbolNavigation;

// The symbols of one file under a row for each kind, in file order or by name, those whose
// name holds the filter text only.
class SymbolsModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    void setSymbols(const QList<Symbol>& symbols, const QString& filter, bool byName);
    // The symbol of a symbol row, or nullptr for a kind's row.
    const Symbol* symbolOf(const QModelIndex& index) const;
    // The row of the innermost procedure shown that holds the line, or an invalid index.
    QModelIndex procedureAt(int line) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Group {
        SymbolKind kind;
        QList<Symbol> symbols;
    };
    QList<Group> m_groups;
};

// The dockable "Symbols" pane: the active document's symbols, a click or Enter going to the
// definition. While it shows, the procedure the caret is in is the current row.
class SymbolsPane : public QDockWidget {
    Q_OBJECT
public:
    SymbolsPane(QMainWindow& frame, DocumentManager& documents, SymbolIndex& index,
                SymbolNavigation& navigation);

    QTreeView* list() const { return m_list; }
    QLineEdit* filter() const { return m_filter; }
    QCheckBox* byName() const { return m_byName; }
    // The file whose symbols are listed; "" when none is.
    QString path() const { return m_path; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow(CKeltoView* view);
    void reload();
    void followCaret();
    void openRow(const QModelIndex& index);

    DocumentManager& m_documents;
    SymbolIndex& m_index;
    SymbolNavigation& m_navigation;
    SymbolsModel* m_model;
    QTreeView* m_list;
    QLineEdit* m_filter;
    QCheckBox* m_byName;
    QPointer<CKeltoView> m_view;
    QMetaObject::Connection m_caretConnection;
    QString m_path;
    int m_caretLine = -1;
};
