// Colouring costs on a large source: a Refresh of a full window and one key-release pass,
// near the start and near the end of a 45 MB text. Each pass should stay under 1 ms.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/AppState.h"
#include "editor/CKeltoView.h"
#include "editor/SyntaxFormatter.h"

namespace {

constexpr qsizetype kTextBytes = 45LL * 1024 * 1024;
constexpr int kRuns = 25;
constexpr double kTargetMs = 1.0;

QByteArray largeSource() {
    const QByteArray block =
        "start:  MOV     AX,[BX+SI]      ; load the first word of the table\r\n"
        "        mov     cx , 128        ; lower case, runs of separators\r\n"
        "        DB      \"MOV AX,BX\",0   ; a string is left alone\r\n"
        "\tINT\t21h\r\n";
    return block.repeated(kTextBytes / block.size() + 1);
}

double medianMs(const std::function<void()>& pass) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        pass();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool report(const char* name, double ms) {
    const bool ok = ms < kTargetMs;
    std::printf("%-28s %8.3f ms  %s\n", name, ms, ok ? "ok" : "over target");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    AppState state;
    state.formattingEnabled = true;
    state.categoryColorIndex = {1, 2, 4, 5, 3};

    CKeltoView view(nullptr);
    view.resize(1024, 768);
    view.show();
    view.setContent(largeSource());
    std::printf("text: %d characters, %d lines\n", view.GetTextLength(), view.GetLineCount());

    bool ok = true;
    auto measureAt = [&](const char* where, int line) {
        const int start = view.LineIndex(line);
        view.SetSel(start, start);
        view.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                           static_cast<unsigned long>(line));
        const QByteArray refresh = QByteArray("Refresh, ") + where;
        const QByteArray key = QByteArray("key release, ") + where;
        ok &= report(refresh.constData(), medianMs([&] { SyntaxFormatter::Refresh(state, view); }));
        ok &= report(key.constData(),
                     medianMs([&] { SyntaxFormatter::OnKeyReleased(state, view, Qt::Key_Right); }));
    };
    measureAt("start", 0);
    measureAt("end", view.GetLineCount() - 60);
    return ok ? 0 : 1;
}
