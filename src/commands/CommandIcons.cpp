#include "commands/CommandIcons.h"

#include "commands/CommandIds.h"
#include "commands/SvgIconEngine.h"

namespace {

// A command's picture: the icon theme's name for it (none where the freedesktop names have
// nothing that fits, so the program's drawing is used on every desktop) and the drawing.
struct IconSource {
    int id;
    const char* themeName;
    const char* drawing;
    SvgIconEngine::Modes modes = SvgIconEngine::Modes::Styled;
};

constexpr IconSource kSources[] = {
    {Cmd::FileNew, "document-new", "new"},
    {Cmd::FileOpen, "document-open", "open"},
    {Cmd::FileSave, "document-save", "save"},
    {Cmd::SaveAll, "document-save-all", "save-all"},
    {Cmd::EditCut, "edit-cut", "cut"},
    {Cmd::EditCopy, "edit-copy", "copy"},
    {Cmd::EditPaste, "edit-paste", "paste"},
    {Cmd::Print, "document-print", "print"},
    {Cmd::PrintPreview, "document-print-preview", "print-preview"},
    {Cmd::EditUndo, "edit-undo", "undo"},
    {Cmd::EditRedo, "edit-redo", "redo"},
    {Cmd::Refresh, "view-refresh", "refresh"},
    {Cmd::CheckSyntax, nullptr, "check-syntax"},
    {Cmd::Assemble, nullptr, "assemble"},
    {Cmd::Build, nullptr, "build"},
    {Cmd::Execute, nullptr, "execute"},
    {Cmd::BuildWindow, nullptr, "build-window"},
    {Cmd::About, "help-about", "about"},
    {Cmd::ContextHelp, "help-whatsthis", "whats-this"},
    {Cmd::HelpTopics, "help-contents", "help-contents"},
    {Cmd::FindNow, nullptr, "find-now"},
    {Cmd::DetailedFind, nullptr, "find-in-files"},
    {Cmd::EditFind, "edit-find", "find"},
    {Cmd::InsertFileAsText, nullptr, "insert-file"},
    {Cmd::CommentBlock, nullptr, "comment-block"},
    {Cmd::InsertSignature, nullptr, "signature"},
    // The product's and the maker's names below the tree: its button does nothing and is
    // always disabled, and the picture shows as drawn all the same.
    {Cmd::TreePicture, nullptr, "tree-picture", SvgIconEngine::Modes::AsDrawn},
};

QIcon drawnIcon(const char* name, SvgIconEngine::Modes modes) {
    return QIcon(new SvgIconEngine(QString(":/icons/commands/%1.svg").arg(name), modes));
}

} // namespace

QIcon commandIcon(int id) {
    for (const IconSource& source : kSources) {
        if (source.id != id)
            continue;
        const QIcon drawing = drawnIcon(source.drawing, source.modes);
        return source.themeName ? QIcon::fromTheme(source.themeName, drawing) : drawing;
    }
    return {};
}
