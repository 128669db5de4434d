/*
 * Applies the display settings stored in the profile to a new view and registers the commands that
 * change them. Toggling line numbers or visible blanks reads the state of the window the command
 * belongs to, stores the opposite in the profile for views set up later, and then applies it to
 * the open views through forEachView(). Line endings take another path: they are set on the view's
 * document alone.
 */
#include "editor/ViewConveniences.h"

#include <algorithm>
#include <utility>

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "editor/Bookmarks.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/LineNumberMargin.h"
#include "editor/ViewCommands.h"
#include "editor/ViewZoom.h"
#include "platform/ProfileKeys.h"

namespace {

void showWhitespace(CKeltoView& view, bool on) {
    view.SendScintilla(QsciScintillaBase::SCI_SETVIEWWS,
                       static_cast<unsigned long>(on ? QsciScintillaBase::SCWS_VISIBLEALWAYS
                                                     : QsciScintillaBase::SCWS_INVISIBLE));
    // Line-end marks are switched together with the blanks, which is why showsWhitespace() can ask
    // about the blanks alone.
    view.SendScintilla(QsciScintillaBase::SCI_SETVIEWEOL, static_cast<unsigned long>(on));
}

bool showsWhitespace(const CKeltoView& view) {
    return view.SendScintilla(QsciScintillaBase::SCI_GETVIEWWS) !=
           QsciScintillaBase::SCWS_INVISIBLE;
}

} // namespace

void ViewConveniences::forEachView(const CKeltoView& view,
                                   const std::function<void(CKeltoView&)>& apply) {
    // Without a document list nothing is applied, not even to the view passed in.
    if (!view.documents())
        return;
    for (CKeltoDoc* document : view.documents()->documents())
        if (CKeltoView* view = document->view())
            apply(*view);
}

void ViewConveniences::setUp(CKeltoView& view) {
    // The zoom comes first, so that the margins are measured in the zoomed font.
    ViewZoom::setUp(view);
    // attach() also runs on views already set up, each time the line number command is used.
    LineNumberMargin::attach(view, ProfileKeys::linenumbers.isSet());
    Bookmarks::setUp(view);
    showWhitespace(view, ProfileKeys::whitespace.isSet());
    showCaretLineAndEdge(view);
}

void ViewConveniences::showCaretLineAndEdge(CKeltoView& view) {
    // Their colours come with the view's palette (ViewPalette).
    view.SendScintilla(QsciScintillaBase::SCI_SETCARETLINEVISIBLE,
                       static_cast<unsigned long>(ProfileKeys::caretline.isSet()));
    // Zero or a negative number in the profile means no line: 80 draws it at column 80, while -5
    // becomes 0 and selects EDGE_NONE.
    const int column = std::max(0, ProfileKeys::edgecol.read());
    view.SendScintilla(QsciScintillaBase::SCI_SETEDGECOLUMN, static_cast<unsigned long>(column));
    view.SendScintilla(QsciScintillaBase::SCI_SETEDGEMODE,
                       static_cast<unsigned long>(column > 0 ? QsciScintillaBase::EDGE_LINE
                                                             : QsciScintillaBase::EDGE_NONE));
}

void ViewCommands::registerConvenienceCommands(CKeltoView& view, CommandMap& map) {
    // The handlers keep this pointer, so the view must outlive their use.
    CKeltoView* target = &view;
    map.on(
           Cmd::LineNumbers,
           [target] {
               const LineNumberMargin* margin = LineNumberMargin::of(*target);
               // A view without a margin counts as hidden, so the first toggle shows it. The new
               // state is worked out once, here, so windows that differed end up alike instead of
               // each being flipped.
               const bool shown = !(margin && margin->isShown());
               ProfileKeys::linenumbers.write(shown ? 1 : 0);
               ViewConveniences::forEachView(
                   *target, [shown](CKeltoView& each) { LineNumberMargin::attach(each, shown); });
           },
           {},
           [target] {
               const LineNumberMargin* margin = LineNumberMargin::of(*target);
               return margin && margin->isShown();
           })
        .on(
            Cmd::ViewWhitespace,
            [target] {
                const bool on = !showsWhitespace(*target);
                ProfileKeys::whitespace.write(on ? 1 : 0);
                ViewConveniences::forEachView(*target,
                                              [on](CKeltoView& each) { showWhitespace(each, on); });
            },
            {}, [target] { return showsWhitespace(*target); });
    // Each handler holds its own copy of the line end, because choice is gone once the loop ends.
    // The action uses the document without a null check, so it relies on the condition given after
    // it, which asks for a document and a view that is not read-only.
    for (const auto& choice :
         {std::pair<int, TextFile::LineEnd>{Cmd::LineEndCrLf, TextFile::LineEnd::CrLf},
          std::pair<int, TextFile::LineEnd>{Cmd::LineEndLf, TextFile::LineEnd::Lf}})
        map.on(
            choice.first,
            [target, lineEnd = choice.second] { target->GetDocument()->setLineEnd(lineEnd); },
            [target] { return target->GetDocument() && !target->IsReadOnly(); },
            [target, lineEnd = choice.second] {
                return target->GetDocument() && target->GetDocument()->lineEnd() == lineEnd;
            });
    Bookmarks::registerCommands(view, map);
    ViewZoom::registerCommands(view, map);
}
