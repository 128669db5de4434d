#include "editor/FindReplace.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/UserDialogs.h"
#include "editor/CKeltoView.h"

namespace {

int searchFlags(const SearchRequest& request) {
    int flags = 0;
    if (request.matchCase)
        flags |= QsciScintillaBase::SCFIND_MATCHCASE;
    if (request.wholeWord)
        flags |= QsciScintillaBase::SCFIND_WHOLEWORD;
    return flags;
}

QByteArray encoded(const CKeltoView& view, const QString& text) {
    return view.isUtf8() ? text.toUtf8() : text.toLatin1();
}

// Searches [from, to) (to < from searches backwards) and selects the match.
bool searchRange(CKeltoView& view, const SearchRequest& request, long from, long to) {
    const QByteArray what = encoded(view, request.what);
    view.SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS,
                       static_cast<unsigned long>(searchFlags(request)));
    view.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    const long found =
        view.SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                           static_cast<unsigned long>(what.size()), what.constData());
    if (found < 0)
        return false;
    const long end = view.SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
    view.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(found), end);
    view.SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    return true;
}

bool selectionMatches(CKeltoView& view, const SearchRequest& request) {
    const QString selected = view.GetSelText();
    return !selected.isEmpty() &&
           selected.compare(request.what,
                            request.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

} // namespace

void reportNotFound(const QString& what) {
    UserDialogs::message(QString("Cannot find the string '%1'.").arg(what),
                         UserDialogs::Icon::Information);
}

bool findInView(CKeltoView& view, const SearchRequest& request) {
    if (request.what.isEmpty())
        return false;
    const long length = view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (request.down)
        return searchRange(view, request,
                           view.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND), length);
    return searchRange(view, request, view.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART),
                       0);
}

bool replaceInView(CKeltoView& view, const SearchRequest& request) {
    if (selectionMatches(view, request))
        view.ReplaceSel(request.with);
    return findInView(view, request);
}

int replaceAllInView(CKeltoView& view, const SearchRequest& request) {
    if (request.what.isEmpty())
        return 0;
    const QByteArray with = encoded(view, request.with);
    int replaced = 0;
    long from = 0;
    view.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    for (;;) {
        const long length = view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        if (!searchRange(view, request, from, length))
            break;
        view.SendScintilla(QsciScintillaBase::SCI_TARGETFROMSELECTION);
        view.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                           static_cast<unsigned long>(with.size()), with.constData());
        from = view.SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
        ++replaced;
    }
    view.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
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
    form->addRow(m_wholeWord);
    form->addRow(m_matchCase);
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

SearchRequest FindReplaceDialog::request() const {
    SearchRequest request;
    request.what = m_what->text();
    request.with = m_with ? m_with->text() : QString();
    request.matchCase = m_matchCase->isChecked();
    request.wholeWord = m_wholeWord->isChecked();
    request.down = m_down == nullptr || m_down->isChecked();
    return request;
}

void FindReplaceDialog::findNext() {
    emit searched(request());
    if (m_view && !findInView(*m_view, request()))
        reportNotFound(request().what);
}

void FindReplaceDialog::replaceOne() {
    emit searched(request());
    if (m_view && !replaceInView(*m_view, request()))
        reportNotFound(request().what);
}

void FindReplaceDialog::replaceAll() {
    emit searched(request());
    if (m_view && replaceAllInView(*m_view, request()) == 0)
        reportNotFound(request().what);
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
    if (!findInView(view, m_last))
        reportNotFound(m_last.what);
}
