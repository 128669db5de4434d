#pragma once

#include "platform/Profile.h"

// Every key of the profile, with the default its readers pass. Read through these, never
// through literal section and key names, so that a key and its default live in one place.
struct IntSetting {
    const char* section;
    const char* key;
    int defaultValue;

    int read() const { return Profile::GetProfileInt(section, key, defaultValue); }
    bool isSet() const { return read() != 0; }
    void write(int value) const { Profile::WriteProfileInt(section, key, value); }
};

struct StringSetting {
    const char* section;
    const char* key;
    const char* defaultValue;

    QString read() const { return Profile::GetProfileString(section, key, defaultValue); }
    void write(const QString& value) const { Profile::WriteProfileString(section, key, value); }
};

namespace ProfileKeys {

inline constexpr const char* kSettings = "Settings";
inline constexpr const char* kMake = "Make";
inline constexpr const char* kProjectCOM = "ProjectCOM";

// "Settings": editor, start-up and install.
inline constexpr IntSetting CFComment{kSettings, "CFComment", 0};
inline constexpr IntSetting CFDirectives{kSettings, "CFDirectives", 0};
inline constexpr IntSetting CFInstructions{kSettings, "CFInstructions", 0};
inline constexpr IntSetting CFRegisters{kSettings, "CFRegisters", 0};
inline constexpr IntSetting CFSymbols{kSettings, "CFSymbols", 0};
inline constexpr IntSetting useformatting{kSettings, "useformatting", 0};
inline constexpr IntSetting colorcase{kSettings, "colorcase", 0};
inline constexpr IntSetting colorcasel{kSettings, "colorcasel", 0};
inline constexpr IntSetting loadws{kSettings, "loadws", 0};
inline constexpr IntSetting empty{kSettings, "empty", 0};
inline constexpr StringSetting lastws{kSettings, "lastws", ""};
inline constexpr StringSetting lastloc{kSettings, "lastloc", ""}; // last new project's folder
inline constexpr IntSetting tips{kSettings, "tips", 0};
inline constexpr StringSetting fullpath{kSettings, "fullpath", ""};
inline constexpr IntSetting tabstops{kSettings, "tabstops", 4};
inline constexpr StringSetting sig{kSettings, "sig", "Your sig goes here"};
// Whether the lines named by the last run's messages are marked in the source windows.
inline constexpr IntSetting buildmarks{kSettings, "buildmarks", 1};
// How every source window shows its text: the line-number margin, blanks and line ends made
// visible, the zoom step (points added to the font) and the windows as tabs of the main area.
inline constexpr IntSetting linenumbers{kSettings, "linenumbers", 1};
inline constexpr IntSetting whitespace{kSettings, "whitespace", 0};
inline constexpr IntSetting zoom{kSettings, "zoom", 0};
inline constexpr IntSetting tabbed{kSettings, "tabbed", 0};
// The caret's line drawn on a background of its own, and a line down the text at this column
// (0: none) to show where lines grow long.
inline constexpr IntSetting caretline{kSettings, "caretline", 0};
inline constexpr IntSetting edgecol{kSettings, "edgecol", 0};
// How long, in milliseconds, a change may wait before it is in the document's recovery file.
inline constexpr IntSetting recoverydelay{kSettings, "recoverydelay", 2000};
// Whether the completion list opens by itself once three letters of a word are typed.
inline constexpr IntSetting autocomplete{kSettings, "autocomplete", 1};
// Whether closing the program keeps its windows, their unsaved text and the workspace for the
// next start instead of asking about them (hot exit).
inline constexpr IntSetting hotexit{kSettings, "hotexit", 0};
// The maker's web site, the versions file on it and the newsletter's list (placeholder hosts).
inline constexpr StringSetting VersionFileUrl{kSettings, "VersionFileUrl",
                                              "http://www.vandrell.example/~vrl/docs/versions.txt"};
inline constexpr StringSetting MakerSiteBase{kSettings, "MakerSiteBase",
                                             "http://www.vandrell.example"};
inline constexpr StringSetting NewsletterAddress{kSettings, "NewsletterAddress",
                                                 "kelto-news@vandrell.example"};
// The folder of the DOS assembler KELTO.EXE, handed to the kelto-dosbox wrapper.
inline constexpr StringSetting keltodir{kSettings, "keltodir", ""};

// "Make": the assembler and its options.
inline constexpr StringSetting apath{kMake, "apath", ""};
inline constexpr StringSetting incpath{kMake, "incpath", ""};
inline constexpr IntSetting alpha{kMake, "alpha", 0};
inline constexpr IntSetting beep{kMake, "beep", 0};
inline constexpr IntSetting boot{kMake, "boot", 0};
inline constexpr IntSetting cbdrv{kMake, "cbdrv", 0};
inline constexpr IntSetting diag{kMake, "diag", 0};
inline constexpr IntSetting include{kMake, "include", 0};
inline constexpr StringSetting ipath{kMake, "ipath", ""};
inline constexpr IntSetting jumps{kMake, "jumps", 0};
inline constexpr IntSetting listing{kMake, "listing", 0};
// The two readers of "long" pass different defaults: the Make Settings dialog shows
// " &Neither" (2) until it has been accepted once, while the build commands act as for
// " Force &Long Filenames" (0).
inline constexpr IntSetting longInDialog{kMake, "long", 2};
inline constexpr IntSetting longInBuild{kMake, "long", 0};
inline constexpr IntSetting optimise{kMake, "optimise", 0};
// The program that runs what Assemble made (for example "dosbox -exit"); empty runs it directly.
inline constexpr StringSetting runner{kMake, "runner", ""};
// How a program run through "kelto-dosbox --run" shows itself: 0 its DOSBox window stays open
// when it ends, 1 the window closes at once, 2 no window and its output shown afterwards.
inline constexpr IntSetting dosrun{kMake, "dosrun", 0};
// Which assembler the Make Settings drive: 0 (or absent) KELTO, 1 NASM.
inline constexpr IntSetting akind{kMake, "akind", 0};
inline constexpr int kAssemblerKelto = 0;
inline constexpr int kAssemblerNasm = 1;

// "ProjectCOM": the last choices of the "New .COM project" dialog.
inline constexpr IntSetting cpu{kProjectCOM, "cpu", 0};
inline constexpr StringSetting cpulist{kProjectCOM, "cpulist", ".x86"};
inline constexpr IntSetting extinc{kProjectCOM, "extinc", 0};
inline constexpr IntSetting stack{kProjectCOM, "stack", 0};
inline constexpr IntSetting stacksize{kProjectCOM, "stacksize", 64};
inline constexpr IntSetting start{kProjectCOM, "start", 0};
inline constexpr IntSetting stdinc{kProjectCOM, "stdinc", 0};
inline constexpr IntSetting readme{kProjectCOM, "readme", 0};

// Kept beside the settings: the toolbar layout and the recent-file list.
inline constexpr const char* kToolbarState = "ToolbarState";
inline constexpr const char* kRecentFileList = "Recent File List";
inline constexpr int kRecentFileCount = 4;
// The last workspaces opened or saved, newest first, as Workspace1 to Workspace4.
inline constexpr const char* kRecentWorkspaceList = "Recent Workspace List";
inline constexpr int kRecentWorkspaceCount = 4;

} // namespace ProfileKeys
