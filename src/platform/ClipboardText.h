#pragma once

// Whether the clipboard holds text, as the enable rules of Paste and New from Clipboard ask on
// every idle refresh. On X11 each look at another program's clipboard asks the X server who
// owns it and waits for the answer, after every key; the answer is kept until the clipboard
// reports a change.
namespace ClipboardText {

bool available();

} // namespace ClipboardText
