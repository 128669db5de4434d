#pragma once

#include <QIcon>
#include <QString>

// The files shipped inside the program: the manual and the animation clip.
namespace ProgramResources {

inline constexpr const char* kVersionCheckClip = ":/animation/171.gif";
inline constexpr const char* kManual = ":/manual/index.html";

// Registers the resources of the program library; safe to call any number of times.
void ensureLoaded();

// The application's icon, or a stand-in from the style while none is set.
QIcon applicationIcon();

} // namespace ProgramResources
