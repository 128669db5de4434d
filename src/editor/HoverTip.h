#pragma once

#include <QObject>
#include <QString>

class CKeltoView;
class SymbolIndex;

// What resting the mouse on a word of a source view shows: for a symbol, the line that
// defines it and the file it is in; for a keyword of the colouring table, its category.
class HoverTip : public QObject {
    Q_OBJECT
public:
    // How long the mouse rests before the tip shows, in milliseconds.
    static constexpr int kDwellMs = 500;

    explicit HoverTip(CKeltoView& view);

    // The tip for the word; empty when the word is neither a symbol nor a keyword. The source
    // line of a definition comes from the open document of its file when there is one.
    QString textFor(const QString& word) const;

private:
    void dwellStarted(int position, int x, int y);
    QString definitionLine(const QString& path, int line) const;

    CKeltoView& m_view;
};
