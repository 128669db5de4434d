#pragma once

#include <functional>

class CKeltoView;

// What every source window shares in how it shows its text: line numbers, visible blanks,
// the zoom, the bookmark margin, the caret's line and the margin line. A view gets them once its
// font is set, and a change made in one window reaches all of them.
namespace ViewConveniences {
void setUp(CKeltoView& view);
// Shows the caret's line and the margin line as the profile says (Editor Properties sets them).
void showCaretLineAndEdge(CKeltoView& view);
// Runs apply on the view of every open document.
void forEachView(const CKeltoView& view, const std::function<void(CKeltoView&)>& apply);
} // namespace ViewConveniences
