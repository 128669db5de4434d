#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// The maker's web pages and the newsletter's mail address, handed to the desktop, which opens
// them in the user's browser or mail program.
namespace WebLinks {

inline constexpr const char* kProductPagePath = "/~vrl/quintara.htm";
inline constexpr const char* kHomePagePath = "/~vrl/index.htm";

// "KELTO &News" and "&Download ..." share this page; the About box's link shows it too.
QString productPage();
QString homePage();
QString newsletterTarget();

// Hands a target to the desktop. Only web addresses (http, https) and mail addresses are
// handed on, so a changed setting cannot make the desktop run a program or open a file; the
// outcome is not reported.
void open(const QString& target);

// Replaces the desktop's opener (tests watch the targets); an empty opener restores it.
using Opener = std::function<bool(const QUrl&)>;
void setOpener(Opener opener);

} // namespace WebLinks
