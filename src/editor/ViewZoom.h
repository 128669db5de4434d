#pragma once

class CKeltoView;
class CommandMap;

// The zoom of the source windows: points added to the editor's font, the same in every
// window and remembered ("zoom"). Zoom In, Zoom Out and Normal Size, and Ctrl with the mouse
// wheel in any window, change it everywhere; tab stops and margins follow the zoomed font.
namespace ViewZoom {
// The control's own limits of a zoom step.
inline constexpr int kSmallest = -10;
inline constexpr int kLargest = 20;

int level(const CKeltoView& view);
// Gives the view the remembered zoom and lets a zoom made in it reach every window.
void setUp(CKeltoView& view);
// Zooms every window of the document manager that made from to level (kept within the
// limits) and remembers it.
void setEverywhere(const CKeltoView& from, int level);

void registerCommands(CKeltoView& view, CommandMap& map);
} // namespace ViewZoom
