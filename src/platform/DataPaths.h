#pragma once

#include <QString>

namespace DataPaths {
// The folder the project templates are copied from: "includes" in the install folder when it
// is there (the build tree keeps them beside the program), otherwise "includes" in the
// program's data folder (an installed program keeps them under share/vkelto beside its bin
// folder). When neither exists it is the install folder's, where the templates are expected.
QString templateFolder();
// The same choice for a given install folder and the folder that holds the program.
QString templateFolder(const QString& installFolder, const QString& programFolder);
} // namespace DataPaths
