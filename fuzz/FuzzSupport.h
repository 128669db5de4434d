#pragma once

#include <QApplication>

#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "platform/UserDialogs.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

// Shared by the fuzz harnesses: an offscreen application with a profile of its own, a scratch
// folder for inputs that readers take as files, and a check that stops the run on a broken
// invariant (libFuzzer keeps the input that caused it).
namespace FuzzSupport {

inline QTemporaryDir& scratch() {
    static QTemporaryDir folder;
    return folder;
}

// Widgets need an application object; every harness makes one, so none touches the user's
// own profile.
inline void startApplication() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;qt.qpa.*=false");
    qputenv("XDG_CONFIG_HOME", QDir(scratch().path()).filePath("config").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", QDir(scratch().path()).filePath("runtime").toLocal8Bit());
    QDir(scratch().path()).mkpath("config");
    QDir(scratch().path()).mkpath("runtime");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

// Answers every message with its first button and cancels every other dialog, keeping the
// texts of the messages shown.
class SilentDialogs final : public UserDialogs {
public:
    SilentDialogs() { install(this); }
    ~SilentDialogs() override { install(nullptr); }
    SilentDialogs(const SilentDialogs&) = delete;
    SilentDialogs& operator=(const SilentDialogs&) = delete;

    QStringList messages;

    Answer ask(const Message& message) override {
        messages << message.text;
        return message.buttons == Buttons::YesNo || message.buttons == Buttons::YesNoCancel
                   ? Answer::No
                   : Answer::Ok;
    }
    QStringList choose(const FileChoice&) override { return {}; }
    int run(QDialog&) override { return 0; }
    bool setUpPrinter(QPrinter&, bool) override { return false; }
    void previewPrint(QPrinter&, const std::function<void(QPrinter*)>&) override {}
};

// A fresh source view holding the bytes, as opening a file makes one: each view is loaded
// once.
struct LoadedView {
    explicit LoadedView(const QByteArray& bytes) { view.setContent(bytes); }
    CKeltoDoc document;
    CKeltoView view{&document};
};

inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Puts the input into a file of the scratch folder and returns its path.
inline QString writeInput(const QByteArray& data) {
    const QString path = QDir(scratch().path()).filePath("input");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        std::abort();
    return path;
}

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "invariant broken at %s:%d: %s\n", file, line, what);
    std::abort();
}

} // namespace FuzzSupport

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            FuzzSupport::fail(#condition, __FILE__, __LINE__);                                     \
    } while (false)
