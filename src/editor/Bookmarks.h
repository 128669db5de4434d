#pragma once

class CKeltoView;
class CommandMap;

// Bookmarks: lines marked by the user in margin 1, which the build marks share. The control
// keeps each mark on its line as text is edited above it; marks last while the document is
// open and are not stored with the file.
namespace Bookmarks {
inline constexpr int kMarker = 1;
inline constexpr int kMargin = 1;

// Defines the marker in margin 1.
void setUp(CKeltoView& view);
// Shows margin 1 while any line carries a mark it shows (a bookmark or a build mark), in the
// width of a line of the zoomed font; hides it otherwise, as the build marks do.
void fitMargin(CKeltoView& view);

bool isMarked(const CKeltoView& view, int line);
// Whether any line carries a bookmark. It looks from the top for the first mark, a walk over
// the lines' marker slots that stays cheap enough for a menu opening.
bool any(const CKeltoView& view);
void insert(CKeltoView& view, int line);
void remove(CKeltoView& view, int line);
void clearAll(CKeltoView& view);
// The next (or previous) marked line after (or before) line, going round the ends of the
// text; -1 when no line is marked.
int next(const CKeltoView& view, int line);
int previous(const CKeltoView& view, int line);

void registerCommands(CKeltoView& view, CommandMap& map);
} // namespace Bookmarks
