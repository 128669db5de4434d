#include "editor/FindReplace.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/CKeltoApp.h"
#include "editor/CKeltoView.h"
#include "editor/SearchPattern.h"
#include "mainframe/CMainFrame.h"
#include "platform/UserDialogs.h"

namespace {

using Sci = QsciScintillaBase;

int searchFlags(const SearchRequest& request) {
    int flags = 0;
    if (request.matchCase)
        flags |= Sci::SCFIND_MATCHCASE;
    if (request.wholeWord)
        flags |= Sci::SCFIND_WHOLEWORD;
    if (request.regex)
        flags |= Sci::SCFIND_REGEXP | Sci::SCFIND_CXX11REGEX;
    return flags;
}

QByteArray encoded(const CKeltoView& view, const QString& text) {
    return view.isUtf8() ? text.toUtf8() : text.toLatin1();
}

bool isInvalid(const SearchRequest& request) {
    return request.regex && SearchPattern::faultAt(request.what, request.matchCase).has_value();
}

long targetEnd(const CKeltoView& view) {
    return view.SendScintilla(Sci::SCI_GETTARGETEND);
}

// Searches [from, to) (to < from searches backwards) and makes the match the target; -1 when
// there is none. The control reports an expression it cannot search with (one too complex
// for it) through its status, which is taken back here.
long searchTarget(CKeltoView& view, const SearchRequest& request, long from, long to,
                  bool* failed = nullptr) {
    const QByteArray what = encoded(view, request.what);
    view.SendScintilla(Sci::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(searchFlags(request)));
    view.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    const long found = view.SendScintilla(
        Sci::SCI_SEARCHINTARGET, static_cast<unsigned long>(what.size()), what.constData());
    if (found < 0 && view.SendScintilla(Sci::SCI_GETSTATUS) != Sci::SC_STATUS_OK) {
        view.SendScintilla(Sci::SCI_SETSTATUS, static_cast<unsigned long>(Sci::SC_STATUS_OK));
        if (failed)
            *failed = true;
    }
    return found;
}

// Replaces the target, filling in the groups of a regular expression's match; the target
// then covers the replacement.
void replaceTarget(CKeltoView& view, const SearchRequest& request) {
    const QByteArray with = encoded(view, request.with);
    view.SendScintilla(request.regex ? Sci::SCI_REPLACETARGETRE : Sci::SCI_REPLACETARGET,
                       static_cast<unsigned long>(with.size()), with.constData());
}

// The next match from the selection onward, going down or up. An empty match that is the
// caret itself is passed over, so that searching again moves on.
long searchOnward(CKeltoView& view, const SearchRequest& request, long from, long to,
                  bool* failed) {
    const long caret = view.SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const bool atCaret = caret == view.SendScintilla(Sci::SCI_GETSELECTIONEND);
    long found = searchTarget(view, request, from, to, failed);
    if (found >= 0 && atCaret && found == caret && targetEnd(view) == caret) {
        const long next =
            view.SendScintilla(request.down ? Sci::SCI_POSITIONAFTER : Sci::SCI_POSITIONBEFORE,
                               static_cast<unsigned long>(from));
        found = next == from ? -1 : searchTarget(view, request, next, to, failed);
    }
    return found;
}

void selectTarget(CKeltoView& view, long found) {
    view.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(found), targetEnd(view));
    view.SendScintilla(Sci::SCI_SCROLLCARET);
}

QStatusBar* frameStatusBar() {
    CKeltoApp* app = CKeltoApp::instance();
    return app && app->mainFrame() ? app->mainFrame()->statusBar() : nullptr;
}

// Tells what a search found: nothing and a faulty expression in a message box, a search that
// went round the end in the status bar (a later one that did not takes that note away).
void report(SearchResult result, const SearchRequest& request) {
    switch (result) {
    case SearchResult::NotFound:
        reportNotFound(request.what);
        break;
    case SearchResult::Invalid: {
        const std::optional<qsizetype> fault =
            SearchPattern::faultAt(request.what, request.matchCase);
        UserDialogs::message(fault ? SearchPattern::faultMessage(request.what, *fault)
                                   : SearchPattern::tooComplexMessage(request.what),
                             UserDialogs::Icon::Warning);
        break;
    }
    case SearchResult::Wrapped:
        if (QStatusBar* bar = frameStatusBar())
            bar->showMessage(request.down ? FindReplace::kWrappedDown : FindReplace::kWrappedUp);
        break;
    case SearchResult::Found:
        if (QStatusBar* bar = frameStatusBar())
            if (bar->currentMessage() == FindReplace::kWrappedDown ||
                bar->currentMessage() == FindReplace::kWrappedUp)
                bar->clearMessage();
        break;
    }
}

void reportReplaced(int count) {
    UserDialogs::message(count == 1 ? QString("1 occurrence was replaced.")
                                    : QString("%1 occurrences were replaced.").arg(count),
                         UserDialogs::Icon::Information);
}

} // namespace

void reportNotFound(const QString& what) {
    UserDialogs::message(QString("Cannot find the string '%1'.").arg(what),
                         UserDialogs::Icon::Information);
}

SearchResult searchInView(CKeltoView& view, const SearchRequest& request) {
    if (request.what.isEmpty())
        return SearchResult::NotFound;
    if (isInvalid(request))
        return SearchResult::Invalid;
    const long length = view.SendScintilla(Sci::SCI_GETLENGTH);
    const long from =
        view.SendScintilla(request.down ? Sci::SCI_GETSELECTIONEND : Sci::SCI_GETSELECTIONSTART);
    const long end = request.down ? length : 0;
    bool failed = false;
    long found = searchOnward(view, request, from, end, &failed);
    SearchResult result = SearchResult::Found;
    if (found < 0 && request.wrap && !failed) {
        found = searchTarget(view, request, length - end, end, &failed);
        result = SearchResult::Wrapped;
    }
    if (failed)
        return SearchResult::Invalid;
    if (found < 0)
        return SearchResult::NotFound;
    selectTarget(view, found);
    return result;
}

bool findInView(CKeltoView& view, const SearchRequest& request) {
    const SearchResult result = searchInView(view, request);
    return result == SearchResult::Found || result == SearchResult::Wrapped;
}

SearchResult replaceInView(CKeltoView& view, const SearchRequest& request) {
    if (request.what.isEmpty())
        return SearchResult::NotFound;
    if (isInvalid(request))
        return SearchResult::Invalid;
    const long start = view.SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = view.SendScintilla(Sci::SCI_GETSELECTIONEND);
    // The selection is replaced only when it is a whole match of its own.
    if (searchTarget(view, request, start, end) == start && targetEnd(view) == end) {
        replaceTarget(view, request);
        const long after = targetEnd(view);
        view.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(after), after);
    }
    return searchInView(view, request);
}

int replaceAllInView(CKeltoView& view, const SearchRequest& request) {
    if (request.what.isEmpty() || isInvalid(request))
        return 0;
    int replaced = 0;
    long from = 0;
    long lastEnd = -1;
    view.SendScintilla(Sci::SCI_BEGINUNDOACTION);
    for (;;) {
        const long length = view.SendScintilla(Sci::SCI_GETLENGTH);
        const long found = searchTarget(view, request, from, length);
        if (found < 0)
            break;
        const bool empty = targetEnd(view) == found;
        replaceTarget(view, request);
        lastEnd = targetEnd(view);
        ++replaced;
        from = lastEnd;
        // After an empty match the next one is looked for from the next character on.
        if (empty) {
            const long next =
                view.SendScintilla(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(from));
            if (next == from)
                break;
            from = next;
        }
    }
    view.SendScintilla(Sci::SCI_ENDUNDOACTION);
    if (lastEnd >= 0)
        view.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(lastEnd), lastEnd);
    return replaced;
}

FindReplaceDialog::FindReplaceDialog(bool replace, QWidget* parent) : QDialog(parent) {
    setWindowTitle(replace ? "Replace" : "Find");
    setObjectName(replace ? "replaceDialog" : "findDialog");
    auto* form = new QFormLayout;
    m_what = new QLineEdit;
    m_what->setObjectName("findWhat");
    form->addRow("Fi&nd what:", m_what);
    if (replace) {
        m_with = new QLineEdit;
        m_with->setObjectName("replaceWith");
        form->addRow("Re&place with:", m_with);
    }
    m_wholeWord = new QCheckBox("Match &whole word only");
    m_wholeWord->setObjectName("wholeWord");
    m_matchCase = new QCheckBox("Match &case");
    m_matchCase->setObjectName("matchCase");
    m_regex = new QCheckBox("Regular e&xpression");
    m_regex->setObjectName("regex");
    m_wrap = new QCheckBox("Wrap ar&ound");
    m_wrap->setObjectName("wrapAround");
    m_wrap->setChecked(true);
    for (QCheckBox* box : {m_wholeWord, m_matchCase, m_regex, m_wrap})
        form->addRow(box);
    if (!replace) {
        auto* up = new QRadioButton("&Up");
        m_down = new QRadioButton("&Down");
        m_down->setObjectName("down");
        up->setObjectName("up");
        m_down->setChecked(true);
        auto* direction = new QHBoxLayout;
        direction->addWidget(up);
        direction->addWidget(m_down);
        form->addRow("Direction", direction);
    }
    auto* buttons = new QVBoxLayout;
    auto* next = new QPushButton("&Find Next");
    next->setObjectName("findNext");
    next->setDefault(true);
    buttons->addWidget(next);
    connect(next, &QPushButton::clicked, this, &FindReplaceDialog::findNext);
    if (replace) {
        auto* one = new QPushButton("&Replace");
        one->setObjectName("replace");
        auto* all = new QPushButton("Replace &All");
        all->setObjectName("replaceAll");
        buttons->addWidget(one);
        buttons->addWidget(all);
        connect(one, &QPushButton::clicked, this, &FindReplaceDialog::replaceOne);
        connect(all, &QPushButton::clicked, this, &FindReplaceDialog::replaceAll);
    }
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("cancel");
    buttons->addWidget(cancel);
    buttons->addStretch();
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void FindReplaceDialog::setTarget(CKeltoView* view) {
    m_view = view;
}

void FindReplaceDialog::setWhat(const QString& text) {
    m_what->setText(text);
    m_what->selectAll();
}

void FindReplaceDialog::setOptions(const SearchRequest& request) {
    m_matchCase->setChecked(request.matchCase);
    m_wholeWord->setChecked(request.wholeWord);
    m_regex->setChecked(request.regex);
    m_wrap->setChecked(request.wrap);
    // Only the Find dialog has a direction.
    if (m_down)
        findChild<QRadioButton*>(request.down ? "down" : "up")->setChecked(true);
}

SearchRequest FindReplaceDialog::request() const {
    SearchRequest request;
    request.what = m_what->text();
    request.with = m_with ? m_with->text() : QString();
    request.matchCase = m_matchCase->isChecked();
    request.wholeWord = m_wholeWord->isChecked();
    request.down = m_down == nullptr || m_down->isChecked();
    request.regex = m_regex->isChecked();
    request.wrap = m_wrap->isChecked();
    return request;
}

void FindReplaceDialog::findNext() {
    const SearchRequest wanted = request();
    emit searched(wanted);
    if (m_view)
        report(searchInView(*m_view, wanted), wanted);
}

void FindReplaceDialog::replaceOne() {
    const SearchRequest wanted = request();
    emit searched(wanted);
    if (m_view)
        report(replaceInView(*m_view, wanted), wanted);
}

void FindReplaceDialog::replaceAll() {
    const SearchRequest wanted = request();
    emit searched(wanted);
    if (!m_view)
        return;
    if (isInvalid(wanted))
        report(SearchResult::Invalid, wanted);
    else if (const int replaced = replaceAllInView(*m_view, wanted); replaced > 0)
        reportReplaced(replaced);
    else
        report(SearchResult::NotFound, wanted);
}

FindReplace::FindReplace(QObject* parent) : QObject(parent) {}

FindReplace::~FindReplace() {
    delete m_dialog;
}

void FindReplace::show(CKeltoView& view, bool replace) {
    const bool wantReplace = replace;
    if (m_dialog && (m_dialog->objectName() == "replaceDialog") != wantReplace)
        delete m_dialog;
    if (!m_dialog) {
        m_dialog = new FindReplaceDialog(replace, view.window());
        connect(m_dialog, &FindReplaceDialog::searched, this,
                [this](const SearchRequest& request) { m_last = request; });
        // Going from Find to Replace or back keeps the options of the last search.
        if (hasSearch())
            m_dialog->setOptions(m_last);
    }
    m_dialog->setTarget(&view);
    const QString selected = view.GetSelText();
    m_dialog->setWhat(!selected.isEmpty() && !selected.contains('\n') ? selected : m_last.what);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void FindReplace::showFind(CKeltoView& view) {
    show(view, false);
}
void FindReplace::showReplace(CKeltoView& view) {
    show(view, true);
}

void FindReplace::findNext(CKeltoView& view) {
    report(searchInView(view, m_last), m_last);
}
