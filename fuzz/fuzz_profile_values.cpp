// The profile's readers, each fed a value for its key as a hand-edited profile may hold it: the
// first byte picks the key, the rest is the value's text in the file (so QSettings' reading of
// the file takes part too). Every consumer of the key takes whatever it reads without a crash:
// the Make Settings dialog and the switch string, the source view, the colour pages of Editor
// Properties, the New .COM project dialog, the recent lists, the template folder, the web links
// and the DOSBox wrapper's environment.
#include <QDateTime>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QUrl>
#include <array>

#include "FuzzSupport.h"
#include "assembler/CMakeSettingsDialog.h"
#include "assembler/CommandWords.h"
#include "assembler/DosBoxAssembler.h"
#include "assembler/MakeSettings.h"
#include "editor/ColouringSettings.h"
#include "editor/EditorProperties.h"
#include "internet/WebLinks.h"
#include "platform/DataPaths.h"
#include "platform/ProfileKeys.h"
#include "platform/RecentList.h"
#include "workspace/NewProjectDialog.h"

namespace {

void makeSettings() {
    const MakeSettings build = MakeSettings::forBuild();
    (void)MakeSwitches(build, false);
    (void)MakeSwitches(build, true);
    (void)splitCommandWords(build.runner);
    const MakeSettings stored = MakeSettings::forDialog();
    CMakeSettingsDialog dialog(stored);
    // The untouched dialog gives back the texts it was given, whatever they hold.
    const MakeSettings shown = dialog.settings();
    FUZZ_CHECK(shown.apath == stored.apath && shown.runner == stored.runner);
    FUZZ_CHECK(shown.ipath == stored.ipath && shown.keltoDir == stored.keltoDir);
}

void sourceView() {
    FuzzSupport::LoadedView loaded("\tnop\t; a\tb\r\nmov ax, 1\r\n");
    loaded.view.OnInitialUpdate();
    FUZZ_CHECK(loaded.view.TabWidth() >= 1);
    loaded.view.resize(400, 200);
    (void)loaded.view.grab();
}

void colourPages() {
    ColouringSettings state;
    CEdOpt1 colours(state);
    colours.initialize();
    auto* categories = colours.findChild<QListWidget*>("1001");
    FUZZ_CHECK(categories);
    for (int row = 0; row < categories->count(); ++row)
        categories->setCurrentRow(row);
    CEdOp2 attributes(state);
    attributes.initialize();
}

void projectDialog() {
    NewProjectDialog dialog;
    dialog.loadSettings();
    (void)dialog.options();
}

void recentLists() {
    const RecentList files(ProfileKeys::kRecentFileList, "File", ProfileKeys::kRecentFileCount);
    FUZZ_CHECK(files.paths().size() <= ProfileKeys::kRecentFileCount);
    const RecentList workspaces(ProfileKeys::kRecentWorkspaceList, "Workspace",
                                ProfileKeys::kRecentWorkspaceCount);
    FUZZ_CHECK(workspaces.paths().size() <= ProfileKeys::kRecentWorkspaceCount);
}

void templateFolder() {
    (void)DataPaths::templateFolder();
}

// Only the addresses are made; nothing is fetched or opened.
void webLinks() {
    (void)QUrl(WebLinks::productPage());
    (void)QUrl(WebLinks::homePage());
    (void)QUrl(WebLinks::newsletterTarget());
    (void)QUrl(ProfileKeys::VersionFileUrl.read());
}

void dosBoxWrapper() {
    QProcess process;
    DosBoxAssembler::prepare(process);
    (void)DosBoxAssembler::isWrapper(ProfileKeys::apath.read());
}

struct Reader {
    const char* section;
    const char* key;
    void (*consumer)();
};

constexpr const char* kSettings = ProfileKeys::kSettings;
constexpr const char* kMake = ProfileKeys::kMake;
constexpr const char* kProject = ProfileKeys::kProjectCOM;
constexpr const char* kFiles = ProfileKeys::kRecentFileList;
constexpr const char* kWorkspaces = ProfileKeys::kRecentWorkspaceList;

const std::array kReaders = {
    Reader{kMake, "apath", makeSettings},
    Reader{kMake, "incpath", makeSettings},
    Reader{kMake, "alpha", makeSettings},
    Reader{kMake, "beep", makeSettings},
    Reader{kMake, "boot", makeSettings},
    Reader{kMake, "cbdrv", makeSettings},
    Reader{kMake, "diag", makeSettings},
    Reader{kMake, "include", makeSettings},
    Reader{kMake, "ipath", makeSettings},
    Reader{kMake, "jumps", makeSettings},
    Reader{kMake, "listing", makeSettings},
    Reader{kMake, "long", makeSettings},
    Reader{kMake, "optimise", makeSettings},
    Reader{kMake, "runner", makeSettings},
    Reader{kMake, "apath", dosBoxWrapper},
    Reader{kSettings, "keltodir", dosBoxWrapper},
    Reader{kSettings, "tabstops", sourceView},
    Reader{kSettings, "linenumbers", sourceView},
    Reader{kSettings, "whitespace", sourceView},
    Reader{kSettings, "zoom", sourceView},
    Reader{kSettings, "buildmarks", sourceView},
    Reader{kSettings, "CFComment", colourPages},
    Reader{kSettings, "CFDirectives", colourPages},
    Reader{kSettings, "CFInstructions", colourPages},
    Reader{kSettings, "CFRegisters", colourPages},
    Reader{kSettings, "CFSymbols", colourPages},
    Reader{kSettings, "useformatting", colourPages},
    Reader{kSettings, "colorcase", colourPages},
    Reader{kSettings, "colorcasel", colourPages},
    Reader{kProject, "cpu", projectDialog},
    Reader{kProject, "cpulist", projectDialog},
    Reader{kProject, "extinc", projectDialog},
    Reader{kProject, "stack", projectDialog},
    Reader{kProject, "stacksize", projectDialog},
    Reader{kProject, "start", projectDialog},
    Reader{kProject, "stdinc", projectDialog},
    Reader{kProject, "readme", projectDialog},
    Reader{kFiles, "File1", recentLists},
    Reader{kFiles, "File4", recentLists},
    Reader{kWorkspaces, "Workspace1", recentLists},
    Reader{kSettings, "fullpath", templateFolder},
    Reader{kSettings, "MakerSiteBase", webLinks},
    Reader{kSettings, "NewsletterAddress", webLinks},
    Reader{kSettings, "VersionFileUrl", webLinks},
};

QString profilePath() {
    return QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
        .filePath(QString("%1/%2.conf").arg(Profile::kOrganisation, Profile::kApplication));
}

// The profile holds only this one value, written as the bytes stand. Each file gets a later
// time than the last, so QSettings never takes it for the one it read before.
void writeProfile(const Reader& reader, const QByteArray& value) {
    static QDateTime stamp = QDateTime::currentDateTimeUtc();
    stamp = stamp.addSecs(1);
    QFile file(profilePath());
    const QByteArray text = "[" + QByteArray(reader.section).replace(' ', "%20") + "]\n" +
                            reader.key + "=" + value + "\n";
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() ||
        !file.setFileTime(stamp, QFileDevice::FileModificationTime))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::startApplication();
    QDir().mkpath(QFileInfo(profilePath()).path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const Reader& reader = kReaders[data[0] % kReaders.size()];
    writeProfile(reader, FuzzSupport::bytes(data + 1, size - 1));
    FuzzSupport::SilentDialogs dialogs;
    reader.consumer();
    return 0;
}
