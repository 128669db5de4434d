// Another copy of the program writing the profile: each SECTION KEY VALUE triple given is
// written through the program's own store, "--remove" removes the whole profile first.
#include <QStringList>

#include "platform/Profile.h"

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!arguments.isEmpty() && arguments.first() == "--remove") {
        Profile::RemoveProfile();
        arguments.removeFirst();
    }
    if (arguments.size() % 3 != 0)
        return 2;
    for (qsizetype i = 0; i < arguments.size(); i += 3)
        Profile::WriteProfileString(arguments[i], arguments[i + 1], arguments[i + 2]);
    return 0;
}
