// VKELTO colours the text itself, so none of Scintilla's lexers are built into the editing
// component; its Qt layer still asks at start-up for them to be linked in.
#include "Scintilla.h"

int Scintilla_LinkLexers() {
    return 1;
}
