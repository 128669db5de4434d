/*
 * Keeps bookmarks as Scintilla markers inside the editor control, with no list of its own, so each
 * query asks the control. setUp() prepares the marker and the margin, registerCommands() ties the
 * menu commands to the functions here, and each change ends in fitMargin(), which shows or hides
 * the margin shared with other marks.
 */
#include "editor/Bookmarks.h"

#include <QPalette>

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "editor/CKeltoView.h"
#include "editor/ViewPalette.h"

namespace {

// Scintilla's masks have one bit per marker number: marker 1 gives the mask 2.
constexpr long kMask = 1L << Bookmarks::kMarker;

int caretLine(const CKeltoView& view) {
    return view.LineFromChar(-1);
}

void goToLine(CKeltoView& view, int line) {
    // next() and previous() return -1 when there is no bookmark; the caret then stays where it is.
    if (line >= 0)
        view.SendScintilla(QsciScintillaBase::SCI_GOTOLINE, static_cast<unsigned long>(line));
}

} // namespace

// Meant to run once per view, as each call adds another zoom connection. The marker colours are
// read from the palette here and do not follow a later palette change by themselves.
void Bookmarks::setUp(CKeltoView& view) {
    view.SendScintilla(QsciScintillaBase::SCI_MARKERDEFINE, static_cast<unsigned long>(kMarker),
                       static_cast<long>(QsciScintillaBase::SC_MARK_BOOKMARK));
    const QPalette palette = view.palette();
    view.SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, static_cast<unsigned long>(kMarker),
                       ViewPalette::colorRef(palette.color(QPalette::Highlight)));
    view.SendScintilla(QsciScintillaBase::SCI_MARKERSETFORE, static_cast<unsigned long>(kMarker),
                       ViewPalette::colorRef(palette.color(QPalette::HighlightedText)));
    view.SendScintilla(QsciScintillaBase::SCI_SETMARGINTYPEN, static_cast<unsigned long>(kMargin),
                       static_cast<long>(QsciScintillaBase::SC_MARGIN_SYMBOL));
    // Other marks share this margin: the bookmark's bit is added to what it shows already.
    const long mask = view.SendScintilla(QsciScintillaBase::SCI_GETMARGINMASKN,
                                         static_cast<unsigned long>(kMargin));
    view.SendScintilla(QsciScintillaBase::SCI_SETMARGINMASKN, static_cast<unsigned long>(kMargin),
                       mask | kMask);
    fitMargin(view);
    // The view is also the context object, so the connection ends with it and the captured pointer
    // is not used afterwards.
    QObject::connect(&view, &QsciScintillaBase::SCN_ZOOM, &view,
                     [target = &view] { fitMargin(*target); });
}

void Bookmarks::fitMargin(CKeltoView& view) {
    const auto margin = static_cast<unsigned long>(kMargin);
    const long mask = view.SendScintilla(QsciScintillaBase::SCI_GETMARGINMASKN, margin);
    // Searches with the margin's whole mask, not just kMask, so removing the last bookmark does
    // not hide build marks that are still there.
    const bool needed = view.SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, 0UL, mask) >= 0;
    view.SendScintilla(QsciScintillaBase::SCI_SETMARGINWIDTHN, margin,
                       needed ? view.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL) : 0L);
}

bool Bookmarks::isMarked(const CKeltoView& view, int line) {
    return (view.SendScintilla(QsciScintillaBase::SCI_MARKERGET, static_cast<unsigned long>(line)) &
            kMask) != 0;
}

void Bookmarks::insert(CKeltoView& view, int line) {
    // Scintilla would add a second copy of the marker to the line, and remove() deletes one copy
    // per call, so a line must hold at most one.
    if (isMarked(view, line))
        return;
    view.SendScintilla(QsciScintillaBase::SCI_MARKERADD, static_cast<unsigned long>(line),
                       static_cast<long>(kMarker));
    fitMargin(view);
}

void Bookmarks::remove(CKeltoView& view, int line) {
    view.SendScintilla(QsciScintillaBase::SCI_MARKERDELETE, static_cast<unsigned long>(line),
                       static_cast<long>(kMarker));
    fitMargin(view);
}

void Bookmarks::clearAll(CKeltoView& view) {
    view.SendScintilla(QsciScintillaBase::SCI_MARKERDELETEALL, static_cast<unsigned long>(kMarker));
    fitMargin(view);
}

bool Bookmarks::any(const CKeltoView& view) {
    return view.SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, 0UL, kMask) >= 0;
}

int Bookmarks::next(const CKeltoView& view, int line) {
    long found = view.SendScintilla(QsciScintillaBase::SCI_MARKERNEXT,
                                    static_cast<unsigned long>(line) + 1, kMask);
    if (found < 0)
        found = view.SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, 0UL, kMask);
    return static_cast<int>(found);
}

int Bookmarks::previous(const CKeltoView& view, int line) {
    long found = -1;
    if (line > 0)
        found = view.SendScintilla(QsciScintillaBase::SCI_MARKERPREVIOUS,
                                   static_cast<unsigned long>(line - 1), kMask);
    if (found < 0)
        found = view.SendScintilla(QsciScintillaBase::SCI_MARKERPREVIOUS,
                                   static_cast<unsigned long>(view.GetLineCount() - 1), kMask);
    return static_cast<int>(found);
}

// The handlers keep a plain pointer to the view, so it has to outlive their use by the map. Each
// one reads the caret line when it runs, and the tests for insert and delete are opposites, so
// just one of the two applies to a given line.
void Bookmarks::registerCommands(CKeltoView& view, CommandMap& map) {
    CKeltoView* target = &view;
    auto anyMarked = [target] { return any(*target); };
    map.on(
           Cmd::InsertBookmark, [target] { insert(*target, caretLine(*target)); },
           [target] { return !isMarked(*target, caretLine(*target)); })
        .on(
            Cmd::DeleteBookmark, [target] { remove(*target, caretLine(*target)); },
            [target] { return isMarked(*target, caretLine(*target)); })
        .on(
            Cmd::NextBookmark, [target] { goToLine(*target, next(*target, caretLine(*target))); },
            anyMarked)
        .on(
            Cmd::PreviousBookmark,
            [target] { goToLine(*target, previous(*target, caretLine(*target))); }, anyMarked)
        .on(
            Cmd::ClearBookmarks, [target] { clearAll(*target); }, anyMarked);
}
