#include "editor/FindReplace.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/RegexSearch.h"
#include "editor/SearchPattern.h"
#include "platform/UserDialogs.h"

namespace {

using Sci = QsciScintillaBase;

int plainSearchFlags(const SearchRequest& request, bool wholeWord) {
    int flags = 0;
    if (request.matchCase)
        flags |= Sci::SCFIND_MATCHCASE;
    if (wholeWord)
        flags |= Sci::SCFIND_WHOLEWORD;
    return flags;
}

QByteArray encoded(const CKeltoView& view, const QString& text) {
    return view.isUtf8() ? text.toUtf8() : text.toLatin1();
}

bool isInvalid(const SearchRequest& request) {
    return request.regex && SearchPattern::faultAt(request.what).has_value();
}

long targetEnd(const CKeltoView& view) {
    return view.SendScintilla(Sci::SCI_GETTARGETEND);
}

// The searches of one request in a view: plain text through the control's own search, a
// regular expression through RegexSearch (the control's matcher recurses once a character and
// overflows the stack on a long line). A match found becomes the control's target. "Match
// whole word only" applies to plain text alone, as it always has.
class TargetSearch {
public:
    TargetSearch(CKeltoView& view, const SearchRequest& request)
        : m_view(view), m_request(request), m_what(encoded(view, request.what)) {
        if (request.regex)
            m_regex.emplace(view, request.what, request.matchCase);
    }

    // Searches [from, to) (to < from searches backwards); -1 when there is no match.
    long search(long from, long to) {
        if (!m_regex)
            return plainSearch(from, to, m_request.wholeWord);
        m_hit = m_regex->find(from, to);
        return m_hit ? target(*m_hit) : -1;
    }

    // Whether [start, end) is a match of its own.
    bool isMatch(long start, long end) {
        if (!m_regex)
            return plainSearch(start, end, m_request.wholeWord) == start &&
                   targetEnd(m_view) == end;
        m_hit = m_regex->at(start);
        return m_hit && target(*m_hit) == start && m_hit->end() == end;
    }

    // Replaces the match last found, filling in the groups of a regular expression's match;
    // the target then covers the replacement.
    void replaceTarget() {
        const QByteArray with = m_regex ? m_regex->replacement(*m_hit, m_request.with)
                                        : encoded(m_view, m_request.with);
        m_view.SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(with.size()),
                             with.constData());
    }

    bool stopped() const { return m_regex && m_regex->stopped(); }

    // Whether plain text found in [from, to), whole word or not, begins at from.
    bool textBeginsAt(long from, long to) { return plainSearch(from, to, false) == from; }

private:
    long plainSearch(long from, long to, bool wholeWord) {
        m_view.SendScintilla(Sci::SCI_SETSEARCHFLAGS,
                             static_cast<unsigned long>(plainSearchFlags(m_request, wholeWord)));
        m_view.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
        return m_view.SendScintilla(Sci::SCI_SEARCHINTARGET,
                                    static_cast<unsigned long>(m_what.size()), m_what.constData());
    }

    long target(const RegexSearch::Hit& hit) {
        m_view.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(hit.start()),
                             hit.end());
        return hit.start();
    }

    CKeltoView& m_view;
    const SearchRequest& m_request;
    const QByteArray m_what;
    std::optional<RegexSearch> m_regex;
    std::optional<RegexSearch::Hit> m_hit;
};

// The next match from the selection onward, going down or up. An empty match that is the
// caret itself is passed over, so that searching again moves on.
long searchOnward(CKeltoView& view, TargetSearch& search, const SearchRequest& request, long from,
                  long to) {
    const long caret = view.SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const bool atCaret = caret == view.SendScintilla(Sci::SCI_GETSELECTIONEND);
    long found = search.search(from, to);
    if (found >= 0 && atCaret && found == caret && targetEnd(view) == caret) {
        const long next =
            view.SendScintilla(request.down ? Sci::SCI_POSITIONAFTER : Sci::SCI_POSITIONBEFORE,
                               static_cast<unsigned long>(from));
        found = next == from ? -1 : search.search(next, to);
    }
    return found;
}

// The match is scrolled into view from its start: scrolling to the caret, its end, can leave
// the start of a match at a line's start just off the left edge after a search far right.
void selectTarget(CKeltoView& view, long found) {
    const long end = targetEnd(view);
    view.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(found), end);
    view.SendScintilla(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(end), found);
}

QStatusBar* frameStatusBar(const CKeltoView& view) {
    return view.documents() ? view.documents()->statusBar() : nullptr;
}

// Tells what a search found: nothing and a faulty expression in a message box, a search that
// went round the end in the status bar (a later one that did not takes that note away).
void report(const CKeltoView& view, SearchResult result, const SearchRequest& request) {
    switch (result) {
    case SearchResult::NotFound:
        reportNotFound(request.what);
        break;
    case SearchResult::Invalid:
        UserDialogs::message(SearchPattern::faultMessage(
                                 request.what, SearchPattern::faultAt(request.what).value_or(0)),
                             UserDialogs::Icon::Warning);
        break;
    case SearchResult::Stopped:
        UserDialogs::message(SearchPattern::stoppedMessage(), UserDialogs::Icon::Warning);
        break;
    case SearchResult::Wrapped:
        if (QStatusBar* bar = frameStatusBar(view))
            bar->showMessage(request.down ? FindReplace::kWrappedDown : FindReplace::kWrappedUp);
        break;
    case SearchResult::Found:
        if (QStatusBar* bar = frameStatusBar(view))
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
    TargetSearch search(view, request);
    const long length = view.SendScintilla(Sci::SCI_GETLENGTH);
    const long from =
        view.SendScintilla(request.down ? Sci::SCI_GETSELECTIONEND : Sci::SCI_GETSELECTIONSTART);
    const long end = request.down ? length : 0;
    long found = searchOnward(view, search, request, from, end);
    SearchResult result = SearchResult::Found;
    if (found < 0 && request.wrap && !search.stopped()) {
        found = search.search(length - end, end);
        result = SearchResult::Wrapped;
    }
    if (search.stopped())
        return SearchResult::Stopped;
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
    TargetSearch search(view, request);
    if (search.isMatch(start, end)) {
        search.replaceTarget();
        const long after = targetEnd(view);
        view.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(after), after);
    }
    if (search.stopped())
        return SearchResult::Stopped;
    return searchInView(view, request);
}

std::optional<int> replaceAllInView(CKeltoView& view, const SearchRequest& request) {
    if (request.what.isEmpty() || isInvalid(request))
        return 0;
    if (request.regex) {
        RegexSearch search(view, request.what, request.matchCase);
        const int replaced = search.replaceAll(request.with);
        return search.stopped() ? std::nullopt : std::optional<int>(replaced);
    }
    // The matches are found in the text not yet replaced, the search going on after each one,
    // and put in a line at a time. The control's search reads nothing left of where it starts
    // but for the whole-word test of a match right there, which must see the replacement
    // before it, as it did when each match was replaced on its own.
    TargetSearch search(view, request);
    ReplaceAllEdit edit(view);
    const QByteArray with = encoded(view, request.with);
    const auto length = [&] { return view.SendScintilla(Sci::SCI_GETLENGTH); };
    for (;;) {
        if (request.wholeWord && edit.pending() && search.textBeginsAt(edit.resume(), length()))
            edit.flush();
        const long found = search.search(edit.resume(), length());
        if (found < 0)
            break;
        edit.replace(found, targetEnd(view), with);
    }
    return edit.finish();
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
        report(*m_view, searchInView(*m_view, wanted), wanted);
}

void FindReplaceDialog::replaceOne() {
    const SearchRequest wanted = request();
    emit searched(wanted);
    if (m_view)
        report(*m_view, replaceInView(*m_view, wanted), wanted);
}

void FindReplaceDialog::replaceAll() {
    const SearchRequest wanted = request();
    emit searched(wanted);
    if (!m_view)
        return;
    if (isInvalid(wanted))
        report(*m_view, SearchResult::Invalid, wanted);
    else if (const std::optional<int> replaced = replaceAllInView(*m_view, wanted); !replaced)
        report(*m_view, SearchResult::Stopped, wanted);
    else if (*replaced > 0)
        reportReplaced(*replaced);
    else
        report(*m_view, SearchResult::NotFound, wanted);
}

FindReplace::FindReplace(QObject* parent) : QObject(parent) {}

FindReplace::~FindReplace() {
    delete m_dialog;
}

void FindReplace::show(CKeltoView& view, bool replace) {
    if (m_dialog && m_dialog->isReplace() != replace)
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
    report(view, searchInView(view, m_last), m_last);
}
