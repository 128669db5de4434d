/*
 * Turns the program's arguments into a Result and answers on the terminal those that end the
 * program. arguments() decodes argv, parse() chooses between running, help, version and refusal,
 * and answer() prints the text and gives the exit status. Nothing here touches an application
 * object, so all of it can run before one is created.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

namespace {

constexpr auto kOpen = "open";
constexpr auto kOpenWorkspace = "open-workspace";

// The toolkit's own options (display, style, platform...) are read by the application object
// itself; they are accepted here and left alone.
struct ToolkitOption {
    const char* name;
    bool takesValue;
};
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"display", true},
    {"geometry", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"title", true},
    {"name", true},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"visual", true},
    {"ncols", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
    {"cmap", false},
    {"qmljsdebugger", true},
};

// Declares the toolkit's options so that parsing does not refuse them as unknown, and keeps them
// out of the help.
void addToolkitOptions(QCommandLineParser& parser) {
    for (const ToolkitOption& option : kToolkitOptions) {
        QCommandLineOption hidden(QString::fromLatin1(option.name));
        // A value name is what makes the parser consume the next argument. Without it, "fusion" in
        // "-style fusion" would count as a source file to open.
        if (option.takesValue)
            hidden.setValueName("value");
        hidden.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(hidden);
    }
}

QString helpText(const QCommandLineParser& parser) {
    // Without an application object the parser cannot know the program's name.
    QString text =
        parser.helpText().replace(QLatin1String("<executable_name>"), QLatin1String("vkelto"));
    if (!text.endsWith('\n'))
        text += '\n';
    return text;
}

// The result's command line stays empty, so a refused start asks for nothing even if its action is
// ignored.
CommandLineParser::Result refusal(const QString& reason) {
    CommandLineParser::Result result;
    result.action = CommandLineParser::Result::Action::Refuse;
    result.text = QString("vkelto: %1\nTry 'vkelto --help' for more information.\n").arg(reason);
    return result;
}

} // namespace

// Errors come first, then help, then version, then the workspace count. So "--help" with an
// unknown option is refused, while "--help" with two workspaces shows the help.
CommandLineParser::Result CommandLineParser::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    // "-style fusion" as the toolkit spells its options, and "-open" as well as "--open".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription("VKELTO, a development environment for the KELTO assembler.");
    // Not the parser's own help and version options: its --help-all would list options of the
    // toolkit, and its version answer needs an application object.
    const QCommandLineOption help(QStringList{"h", "help"}, "Show this help.");
    parser.addOption(help);
    const QCommandLineOption version(QStringList{"v", "version"}, "Show the version.");
    parser.addOption(version);
    const QCommandLineOption open(
        kOpen, "Open the FILEs given on the command line, in the running copy when there is one.");
    const QCommandLineOption openWorkspace(
        kOpenWorkspace, "Open the workspace FILE and the files it lists.", "FILE");
    parser.addOption(open);
    parser.addOption(openWorkspace);
    parser.addPositionalArgument(
        "FILE",
        "Source files to open. Without --open they are opened only when \"Start with empty "
        "template?\" is ticked in Editor Properties.",
        "[FILE...]");
    addToolkitOptions(parser);

    // The parser skips the first entry as the program's name, which the arguments lack; without
    // the added one the first real argument would be lost. parse() reports errors by its return
    // value, where process() would print and exit by itself.
    if (!parser.parse(QStringList{QStringLiteral("vkelto")} + arguments))
        return refusal(parser.errorText());
    Result result;
    if (parser.isSet(help)) {
        result.action = Result::Action::ShowHelp;
        result.text = helpText(parser);
        return result;
    }
    if (parser.isSet(version)) {
        result.action = Result::Action::ShowVersion;
        result.text = QStringLiteral("vkelto " VKELTO_VERSION_TEXT "\n");
        return result;
    }
    // Holds one entry for each time the option was given; taking the first of several would
    // silently drop the others.
    const QStringList workspaces = parser.values(openWorkspace);
    if (workspaces.size() > 1)
        return refusal("Only one workspace can be opened at a time.");
    CommandLine& line = result.commandLine;
    // The workspace becomes the last one opened, which a later start in another folder reads.
    if (!workspaces.isEmpty())
        line.workspace = QFileInfo(workspaces.first()).absoluteFilePath();
    // All positional arguments go to one list: "--open a b" fills openRequests with both and
    // leaves files empty, and "a b" does the reverse. "--open" without a file is still an open
    // request, with nothing in it.
    line.isOpenRequest = parser.isSet(open);
    (line.isOpenRequest ? line.openRequests : line.files) = parser.positionalArguments();
    return result;
}

// Starts at 1 to leave out the program's name, and yields an empty list when there is nothing
// after it.
QStringList CommandLineParser::arguments(int argc, char* argv[]) {
    QStringList list;
    for (int i = 1; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

int CommandLineParser::answer(const Result& result) {
    const QByteArray text = result.text.toLocal8Bit();
    std::FILE* stream = result.action == Result::Action::Refuse ? stderr : stdout;
    // The length is that of the encoded bytes, which can exceed the number of characters in the
    // text.
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stream);
    std::fflush(stream);
    return result.action == Result::Action::Refuse ? kUsageExitCode : 0;
}
