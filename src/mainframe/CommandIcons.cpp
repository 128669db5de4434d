/*
 * Looks up a command id in a fixed table and turns its row into an icon. The desktop theme is
 * asked first by the row's name; if that gives a null icon, the row's short text is painted into a
 * small framed pixmap instead. No result is kept here, so a repeated call searches again.
 */
#include "mainframe/CommandIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <cstring>

#include "mainframe/CommandIds.h"

namespace {

struct IconSource {
    int id;
    const char* themeName;
    const char* glyph;
};

// Rows may share a theme name, as FindNow and EditFind do, while their glyphs F and SF still
// differ.
constexpr IconSource kSources[] = {
    {Cmd::FileNew, "document-new", "N"},
    {Cmd::FileOpen, "document-open", "O"},
    {Cmd::FileSave, "document-save", "S"},
    {Cmd::SaveAll, "document-save-all", "SA"},
    {Cmd::EditCut, "edit-cut", "X"},
    {Cmd::EditCopy, "edit-copy", "C"},
    {Cmd::EditPaste, "edit-paste", "V"},
    {Cmd::Print, "document-print", "P"},
    {Cmd::PrintPreview, "document-print-preview", "PV"},
    {Cmd::EditUndo, "edit-undo", "U"},
    {Cmd::EditRedo, "edit-redo", "R"},
    {Cmd::Refresh, "view-refresh", "F5"},
    {Cmd::CheckSyntax, "tools-check-spelling", "F7"},
    {Cmd::Assemble, "run-build", "F8"},
    {Cmd::Build, "run-build-install", "F9"},
    {Cmd::Execute, "media-playback-start", "F10"},
    {Cmd::BuildWindow, "utilities-terminal", "BW"},
    {Cmd::About, "help-about", "?"},
    {Cmd::ContextHelp, "help-contextual", "?!"},
    {Cmd::FindNow, "edit-find", "F"},
    {Cmd::DetailedFind, "edit-find-replace", "FF"},
    {Cmd::EditFind, "edit-find", "SF"},
    {Cmd::InsertFileAsText, "insert-text", "IF"},
    {Cmd::CommentBlock, "insert-text", ";"},
    {Cmd::InsertSignature, "mail-signature", "SG"},
};

QIcon glyphIcon(const char* glyph) {
    QPixmap pixmap(16, 15);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = QApplication::font();
    // Three characters such as F10 get 7 pixels; one or two such as SA get 9.
    font.setPixelSize(std::strlen(glyph) > 2 ? 7 : 9);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QApplication::palette().color(QPalette::ButtonText));
    // The outline reaches one pixel beyond the given size, so 15 by 14 ends on the last column and
    // row.
    painter.drawRect(0, 0, 15, 14);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromLatin1(glyph));
    return QIcon(pixmap);
}

} // namespace

QIcon commandIcon(int id) {
    for (const IconSource& source : kSources) {
        if (source.id == id) {
            const QIcon themed = QIcon::fromTheme(source.themeName);
            return themed.isNull() ? glyphIcon(source.glyph) : themed;
        }
    }
    // An id without a row gets a null icon, not a glyph.
    return {};
}
