#pragma once

#include <QString>
#include <optional>

#include "recovery/RecoveryState.h"

// Reads a recovery file back into the document state it holds. The file is outside input:
// whatever it says, the reader allocates no more than the file holds, writes nothing, and
// refuses anything but a whole, intact header and snapshot with a reason that names it.
class RecoveryFile {
public:
    struct Result {
        std::optional<RecoveryState> state;
        QString refusal; // why there is no state, naming the file
        // Changes at the end could not be read (a write cut short): the state is the last
        // whole one before them.
        bool incomplete = false;
    };

    static Result read(const QString& path);
};
