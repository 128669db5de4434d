// Colouring costs on a large source: a Refresh of a full window and one key-release pass,
// near the start and near the end of a 45 MB text. Each pass should stay under 1 ms.
#include <functional>

#include "BenchSupport.h"
#include "app/AppState.h"
#include "editor/CKeltoView.h"
#include "editor/SyntaxFormatter.h"

using namespace BenchSupport;

namespace {

constexpr qsizetype kTextBytes = 45LL * 1024 * 1024;
constexpr int kRuns = 25;
constexpr double kTargetMs = 1.0;

double medianMs(const std::function<void()>& pass) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        pass();
        times.push_back(msSince(timer));
    }
    return median(times);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    AppState state;
    state.formattingEnabled = true;
    state.categoryColorIndex = {1, 2, 4, 5, 3};

    CKeltoView view(nullptr);
    view.resize(1024, 768);
    view.show();
    view.setContent(source(kTextBytes));

    bool ok = true;
    auto measureAt = [&](const char* where, int line) {
        const int start = view.LineIndex(line);
        view.SetSel(start, start);
        view.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                           static_cast<unsigned long>(line));
        ok &= figure(QByteArray("Refresh pass, 45 MB text, ") + where,
                     medianMs([&] { SyntaxFormatter::Refresh(state, view); }), "ms", kTargetMs);
        ok &= figure(QByteArray("key release pass, 45 MB text, ") + where,
                     medianMs([&] { SyntaxFormatter::OnKeyReleased(state, view, Qt::Key_Right); }),
                     "ms", kTargetMs);
    };
    measureAt("start", 0);
    measureAt("end", view.GetLineCount() - 60);
    return ok ? 0 : 1;
}
