#include "editor/ViewConveniences.h"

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
    view.SendScintilla(QsciScintillaBase::SCI_SETVIEWEOL, static_cast<unsigned long>(on));
}

bool showsWhitespace(const CKeltoView& view) {
    return view.SendScintilla(QsciScintillaBase::SCI_GETVIEWWS) !=
           QsciScintillaBase::SCWS_INVISIBLE;
}

} // namespace

void ViewConveniences::forEachView(const CKeltoView& view,
                                   const std::function<void(CKeltoView&)>& apply) {
    if (!view.documents())
        return;
    for (CKeltoDoc* document : view.documents()->documents())
        if (CKeltoView* view = document->view())
            apply(*view);
}

void ViewConveniences::setUp(CKeltoView& view) {
    // The zoom comes first, so that the margins are measured in the zoomed font.
    ViewZoom::setUp(view);
    LineNumberMargin::attach(view, ProfileKeys::linenumbers.isSet());
    Bookmarks::setUp(view);
    showWhitespace(view, ProfileKeys::whitespace.isSet());
}

void ViewCommands::registerConvenienceCommands(CKeltoView& view, CommandMap& map) {
    CKeltoView* target = &view;
    map.on(
           Cmd::LineNumbers,
           [target] {
               const LineNumberMargin* margin = LineNumberMargin::of(*target);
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
    Bookmarks::registerCommands(view, map);
    ViewZoom::registerCommands(view, map);
}
