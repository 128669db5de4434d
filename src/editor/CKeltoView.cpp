#include "editor/CKeltoView.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusBar>
#include <Qsci/qsciprinter.h>
#include <algorithm>
#include <new>

#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "commands/MenuResources.h"
#include "editor/CKeltoDoc.h"
#include "editor/CaretStatus.h"
#include "editor/ChordTextFilter.h"
#include "editor/CompletionList.h"
#include "editor/DocumentManager.h"
#include "editor/EditorAccessible.h"
#include "editor/FindReplace.h"
#include "editor/HoverTip.h"
#include "editor/ScrollBarStyle.h"
#include "editor/Utf8Check.h"
#include "editor/ViewCommands.h"
#include "editor/ViewConveniences.h"
#include "editor/ViewPalette.h"
#include "platform/ClipboardText.h"
#include "platform/ProfileKeys.h"

namespace {

// The indicator that carries text colour: its value is the colour itself.
constexpr int kColorIndicator = 8;
constexpr double kPrintMarginMm = 720.0 / 1440.0 * 25.4;

bool isValidUtf8(const QByteArray& bytes) {
    return Utf8Check::isValid(bytes);
}

// The font of the view: 10-point "Courier New", or the system's fixed-width font without it.
QFont viewFont() {
    QFont font("Courier New", 10);
    if (QFontInfo(font).family() != QLatin1String("Courier New")) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(10);
    }
    return font;
}

// Keys that the accelerator tables give to commands; the control must not act on them itself.
void releaseAcceleratorKeys(QsciScintillaBase& control) {
    for (int table : {MenuResources::kNoDocumentMenu, MenuResources::kSourceMenu}) {
        for (const Accelerator& accelerator : MenuResources::accelerators(table)) {
            const QKeyCombination combination = accelerator.keys[0];
            int key = 0;
            switch (combination.key()) {
            case Qt::Key_Up:
                key = QsciScintillaBase::SCK_UP;
                break;
            case Qt::Key_Down:
                key = QsciScintillaBase::SCK_DOWN;
                break;
            case Qt::Key_Insert:
                key = QsciScintillaBase::SCK_INSERT;
                break;
            case Qt::Key_Delete:
                key = QsciScintillaBase::SCK_DELETE;
                break;
            case Qt::Key_Backspace:
                key = QsciScintillaBase::SCK_BACK;
                break;
            case Qt::Key_Escape:
                key = QsciScintillaBase::SCK_ESCAPE;
                break;
            case Qt::Key_Return:
                key = QsciScintillaBase::SCK_RETURN;
                break;
            default:
                if (combination.key() >= Qt::Key_A && combination.key() <= Qt::Key_Z)
                    key = combination.key();
                break;
            }
            if (key == 0)
                continue;
            int modifiers = 0;
            if (combination.keyboardModifiers() & Qt::ControlModifier)
                modifiers |= QsciScintillaBase::SCMOD_CTRL;
            if (combination.keyboardModifiers() & Qt::ShiftModifier)
                modifiers |= QsciScintillaBase::SCMOD_SHIFT;
            if (combination.keyboardModifiers() & Qt::AltModifier)
                modifiers |= QsciScintillaBase::SCMOD_ALT;
            if (modifiers == 0 || key == QsciScintillaBase::SCK_RETURN)
                continue;
            control.SendScintilla(QsciScintillaBase::SCI_CLEARCMDKEY,
                                  static_cast<unsigned long>(key | modifiers << 16));
        }
    }
}

} // namespace

CKeltoView::CKeltoView(CKeltoDoc* document, DocumentManager* documents, QWidget* parent)
    : QsciScintillaBase(parent), m_document(document), m_documents(documents) {
    EditorAccessible::install();
    SendScintilla(SCI_SETEOLMODE, SC_EOL_CRLF);
    // A new, empty text is valid UTF-8 as an empty file is; loading a file decides again.
    SendScintilla(SCI_SETCODEPAGE, static_cast<long>(SC_CP_UTF8));
    // Text insertions and deletions are not reported until a part asks for a notice: tracking
    // them costs time in proportion to the text's size on every key. Changes are seen through
    // the save point instead.
    applyChangeNotices();
    // Qt already paints a window into a buffer of its own and shows it whole: a second buffer
    // for each line would only copy every line once more on each repaint.
    SendScintilla(SCI_SETBUFFEREDDRAW, 0L);
    SendScintilla(SCI_SETSCROLLWIDTH, 1L);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);
    for (int margin = 0; margin < 5; ++margin)
        SendScintilla(SCI_SETMARGINWIDTHN, static_cast<unsigned long>(margin), 0L);
    SendScintilla(SCI_INDICSETSTYLE, kColorIndicator, static_cast<long>(INDIC_TEXTFORE));
    SendScintilla(SCI_INDICSETFLAGS, kColorIndicator, static_cast<long>(SC_INDICFLAG_VALUEBEFORE));
    allocateCharacterIndex();
    releaseAcceleratorKeys(*this);
    ViewPalette::follow(*this);
    ScrollBarStyle::install(*this);
    installEventFilter(new ChordTextFilter(this));

    connect(this, &QsciScintillaBase::SCN_SAVEPOINTLEFT, this,
            [this] { emit modificationChanged(IsModified()); });
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this,
            [this] { emit modificationChanged(IsModified()); });
    registerCommands();
    // Made after the commands, whose event filters the list's must come before.
    m_completion = new CompletionList(*this);
    new HoverTip(*this);
}

CKeltoView::~CKeltoView() = default;

void CKeltoView::OnInitialUpdate() {
    m_printMargins = QMarginsF(kPrintMarginMm, kPrintMarginMm, kPrintMarginMm, kPrintMarginMm);
    const bool modified = IsModified();
    const QFont font = viewFont();
    SendScintilla(SCI_STYLESETFONT, STYLE_DEFAULT, font.family().toUtf8().constData());
    SendScintilla(SCI_STYLESETSIZE, STYLE_DEFAULT, static_cast<long>(font.pointSize()));
    SendScintilla(SCI_STYLECLEARALL);
    ViewPalette::apply(*this, palette());
    // Tab stops fall every "tabstops" characters in this view.
    SetTabWidth(ProfileKeys::tabstops.read());
    ViewConveniences::setUp(*this);
    SetModified(modified);
}

QByteArray CKeltoView::bytesBetween(long from, long to) const {
    // A copy of just this range: asking for the whole text's pointer would move the gap of
    // the control's buffer to the end, which costs as much as the text is long.
    QByteArray bytes(static_cast<qsizetype>(to - from) + 1, '\0');
    SendScintilla(SCI_GETTEXTRANGE, from, to, bytes.data());
    bytes.chop(1);
    return bytes;
}

QString CKeltoView::textBetween(long from, long to) const {
    return decode(bytesBetween(from, to));
}

QByteArray CKeltoView::content() const {
    const long length = SendScintilla(SCI_GETLENGTH);
    const auto* data = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return QByteArray(data, length);
}

void CKeltoView::setContent(const QByteArray& bytes) {
    beginContent(bytes.size());
    appendContent(bytes);
    endContent();
}

void CKeltoView::beginContent(qint64 expectedBytes) {
    m_loadCheck = Utf8Check();
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    // Building the character index once over the loaded text is far cheaper than keeping it
    // up to date while a large text goes in.
    releaseCharacterIndex();
    SendScintilla(SCI_CLEARALL);
    // Room for the whole text at once and for the typing that follows: growing the buffer would
    // copy it, and for a moment hold it twice, block by block while loading or at the first key.
    const qint64 bytes = std::max<qint64>(expectedBytes, 0);
    SendScintilla(SCI_ALLOCATE,
                  static_cast<unsigned long>(bytes + std::max<qint64>(bytes / 64, 4096)));
    failOnBadAlloc();
}

void CKeltoView::appendContent(QByteArrayView block) {
    m_loadCheck.add(block);
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(block.size()), block.data());
    failOnBadAlloc();
}

void CKeltoView::endContent() {
    m_utf8 = m_loadCheck.valid();
    SendScintilla(SCI_SETCODEPAGE, m_utf8 ? static_cast<long>(SC_CP_UTF8) : 0L);
    allocateCharacterIndex();
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_GOTOPOS, 0L);
    SetModified(false);
}

// The control keeps the index of where each line's characters start only for UTF-8 text and
// counts who asked for it; its release is counted whatever the text. Releasing only an index
// that is there keeps that count from going below what allocating can raise again.
void CKeltoView::releaseCharacterIndex() {
    if (SendScintilla(SCI_GETLINECHARACTERINDEX) & SC_LINECHARACTERINDEX_UTF32)
        SendScintilla(SCI_RELEASELINECHARACTERINDEX,
                      static_cast<long>(SC_LINECHARACTERINDEX_UTF32));
}

void CKeltoView::allocateCharacterIndex() {
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, static_cast<long>(SC_LINECHARACTERINDEX_UTF32));
}

void CKeltoView::failOnBadAlloc() {
    // The control keeps a failed allocation to itself; a text that did not fit is no text.
    if (SendScintilla(SCI_GETSTATUS) != SC_STATUS_BADALLOC)
        return;
    SendScintilla(SCI_SETSTATUS, static_cast<unsigned long>(SC_STATUS_OK));
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    throw std::bad_alloc();
}

long CKeltoView::positionOf(int character) const {
    if (!m_utf8)
        return character;
    const int line = static_cast<int>(
        SendScintilla(SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(character),
                      static_cast<long>(SC_LINECHARACTERINDEX_UTF32)));
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long lineIndex =
        SendScintilla(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                      static_cast<long>(SC_LINECHARACTERINDEX_UTF32));
    return SendScintilla(SCI_POSITIONRELATIVE, static_cast<unsigned long>(lineStart),
                         static_cast<long>(character - lineIndex));
}

int CKeltoView::characterOf(long position) const {
    if (!m_utf8)
        return static_cast<int>(position);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long nextStart =
        SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
    auto indexOf = [this](long lineNumber) {
        return SendScintilla(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(lineNumber),
                             static_cast<long>(SC_LINECHARACTERINDEX_UTF32));
    };
    // Counted from the nearer end of the line: the caret at the end of a line of megabytes,
    // asked for on every key, then costs no pass over the line.
    if (nextStart - position < position - lineStart)
        return static_cast<int>(
            indexOf(line + 1) -
            SendScintilla(SCI_COUNTCHARACTERS, static_cast<unsigned long>(position), nextStart));
    return static_cast<int>(indexOf(line) + SendScintilla(SCI_COUNTCHARACTERS,
                                                          static_cast<unsigned long>(lineStart),
                                                          position));
}

QByteArray CKeltoView::encode(const QString& text) const {
    return m_utf8 ? text.toUtf8() : text.toLatin1();
}

void CKeltoView::makeRoomFor(const QString& text) {
    if (m_utf8)
        return;
    const bool beyondLatin1 =
        std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xFF; });
    if (!beyondLatin1)
        return;
    // 8-bit text holds only the first 256 characters. Where the bytes already there read as
    // UTF-8, the text becomes UTF-8, as opening a file of these bytes would make it: no byte
    // changes and the new characters are kept. Otherwise taking UTF-8 would change the bytes
    // already there, so the new characters go in as "?" and the user is told.
    if (isValidUtf8(content())) {
        m_utf8 = true;
        SendScintilla(SCI_SETCODEPAGE, static_cast<long>(SC_CP_UTF8));
        // Whatever index 8-bit text left behind counted no characters: it is built afresh.
        releaseCharacterIndex();
        allocateCharacterIndex();
        return;
    }
    if (auto* frame = qobject_cast<QMainWindow*>(window()))
        frame->statusBar()->showMessage(kReplacedCharactersMessage);
}

QString CKeltoView::decode(const QByteArray& bytes) const {
    return m_utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

int CKeltoView::GetLineCount() const {
    return static_cast<int>(SendScintilla(SCI_GETLINECOUNT));
}

int CKeltoView::GetFirstVisibleLine() const {
    return static_cast<int>(SendScintilla(SCI_GETFIRSTVISIBLELINE));
}

int CKeltoView::LineIndex(int line) const {
    if (line < 0)
        line = LineFromChar(-1);
    if (line >= GetLineCount())
        return -1;
    return characterOf(SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
}

int CKeltoView::LineLength(int line) const {
    if (line < 0)
        line = LineFromChar(-1);
    if (line >= GetLineCount())
        return 0;
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    return characterOf(end) - characterOf(start);
}

int CKeltoView::LineFromChar(int character) const {
    const long position = character < 0 ? SendScintilla(SCI_GETCURRENTPOS) : positionOf(character);
    return static_cast<int>(
        SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
}

QString CKeltoView::GetLine(int line, int maxCharacters) const {
    if (line < 0 || line >= GetLineCount() || maxCharacters <= 0)
        return {};
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long next =
        line + 1 < GetLineCount()
            ? SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line) + 1)
            : SendScintilla(SCI_GETLENGTH);
    return decode(bytesBetween(start, next)).left(maxCharacters);
}

void CKeltoView::GetSel(int& start, int& end) const {
    start = characterOf(SendScintilla(SCI_GETSELECTIONSTART));
    end = characterOf(SendScintilla(SCI_GETSELECTIONEND));
}

void CKeltoView::SetSel(int start, int end) {
    const long length = SendScintilla(SCI_GETLENGTH);
    const long from = start < 0 ? length : std::min(positionOf(start), length);
    const long to = end < 0 ? length : std::min(positionOf(end), length);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(from), to);
}

QString CKeltoView::GetSelText() const {
    return decode(
        bytesBetween(SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND)));
}

void CKeltoView::ReplaceSel(const QString& text, bool canUndo) {
    makeRoomFor(text);
    ReplaceSelBytes(encode(text), canUndo);
}

void CKeltoView::ReplaceSelBytes(const QByteArray& bytes, bool canUndo) {
    // The control keeps the bytes whatever its code page, so the text already there stays
    // as it is; only how it is shown and counted changes.
    if (m_utf8 && !isValidUtf8(bytes)) {
        m_utf8 = false;
        SendScintilla(SCI_SETCODEPAGE, 0L);
    }
    if (!canUndo)
        SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_TARGETFROMSELECTION);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    const long caret = SendScintilla(SCI_GETTARGETEND);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(caret), caret);
    if (!canUndo)
        SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
}

void CKeltoView::SetSelectionColor(quint32 colorRef) {
    ColorPositions(SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND),
                   colorRef);
}

void CKeltoView::ColorPositions(long from, long to, quint32 colorRef) {
    if (to <= from)
        return;
    const unsigned long start = static_cast<unsigned long>(from);
    SendScintilla(SCI_SETINDICATORCURRENT, kColorIndicator);
    // Black is the text's own colour: it needs no indicator. The control repaints only what
    // a fill or a clear really changes.
    if ((colorRef & 0xFFFFFF) == 0) {
        SendScintilla(SCI_INDICATORCLEARRANGE, start, to - from);
        return;
    }
    SendScintilla(SCI_SETINDICATORVALUE,
                  static_cast<long>((colorRef & 0xFFFFFF) | SC_INDICVALUEBIT));
    SendScintilla(SCI_INDICATORFILLRANGE, start, to - from);
}

quint32 CKeltoView::CharColor(int character) const {
    const long value = SendScintilla(SCI_INDICATORVALUEAT, kColorIndicator, positionOf(character));
    return static_cast<quint32>(value) & 0xFFFFFF;
}

void CKeltoView::LineScroll(int lines) {
    SendScintilla(SCI_LINESCROLL, 0UL, static_cast<long>(lines));
}

int CKeltoView::GetTextLength() const {
    if (!m_utf8)
        return static_cast<int>(SendScintilla(SCI_GETLENGTH));
    // The character index holds where each line starts and, after the last line, the end of
    // the text: no characters are counted, however long the last line is.
    return static_cast<int>(SendScintilla(SCI_INDEXPOSITIONFROMLINE,
                                          static_cast<unsigned long>(GetLineCount()),
                                          static_cast<long>(SC_LINECHARACTERINDEX_UTF32)));
}

QString CKeltoView::GetText() const {
    return decode(content());
}

void CKeltoView::SetTabWidth(int characters) {
    SendScintilla(SCI_SETTABWIDTH, static_cast<unsigned long>(std::max(1, characters)));
}

int CKeltoView::TabWidth() const {
    return static_cast<int>(SendScintilla(SCI_GETTABWIDTH));
}

bool CKeltoView::IsModified() const {
    return m_forcedModified || SendScintilla(SCI_GETMODIFY) != 0;
}

void CKeltoView::SetModified(bool modified) {
    const bool before = IsModified();
    m_forcedModified = modified;
    if (!modified)
        SendScintilla(SCI_SETSAVEPOINT);
    if (before != IsModified())
        emit modificationChanged(IsModified());
}

bool CKeltoView::IsReadOnly() const {
    return SendScintilla(SCI_GETREADONLY) != 0;
}

void CKeltoView::setWordWrap(bool on) {
    m_wordWrap = on;
    SendScintilla(SCI_SETWRAPMODE,
                  on ? static_cast<long>(SC_WRAP_WORD) : static_cast<long>(SC_WRAP_NONE));
}

void CKeltoView::printTo(QPrinter* printer) {
    auto* sciPrinter = dynamic_cast<QsciPrinter*>(printer);
    printer->setPageMargins(m_printMargins, QPageLayout::Millimeter);
    const ViewPalette::PrintColours printColours(*this);
    if (sciPrinter) {
        sciPrinter->printRange(this);
        return;
    }
    QsciPrinter fallback(QPrinter::HighResolution);
    fallback.setOutputFormat(printer->outputFormat());
    fallback.setOutputFileName(printer->outputFileName());
    fallback.setPageLayout(printer->pageLayout());
    fallback.printRange(this);
}

void CKeltoView::commandRouted() {
    // Publishes the caret, the modified flag and how the text is typed, counted and saved for
    // the status bar; with a selection the caret position keeps the value it had when the
    // selection began.
    CaretStatus* status = m_documents ? m_documents->caretStatus() : nullptr;
    if (!status || m_documents->activeView() == nullptr)
        return;
    CaretStatus& state = *status;
    state.docModifiedFlag = m_documents->activeView()->IsModified() ? 1 : 0;
    int start = 0;
    int end = 0;
    GetSel(start, end);
    const int line = LineFromChar(-1);
    if (start == end) {
        state.caretColumn = start - LineIndex(line) + 1;
        state.caretLine = line + 1;
    }
    state.overtype = SendScintilla(SCI_GETOVERTYPE) != 0;
    state.lineCount = GetLineCount();
    state.selectionLength = end - start;
    state.lineEnd = m_document && m_document->lineEnd() == TextFile::LineEnd::Lf ? "LF" : "CR LF";
    state.encoding = !m_utf8                                   ? "8-bit"
                     : m_document && m_document->hasUtf8Mark() ? "UTF-8 BOM"
                                                               : "UTF-8";
    state.procedure = m_caretProcedure.at(m_documents->symbolIndex(),
                                          m_document ? m_document->GetPathName() : QString(), line);
}

void CKeltoView::keyPressEvent(QKeyEvent* event) {
    makeRoomFor(event->text());
    QsciScintillaBase::keyPressEvent(event);
}

void CKeltoView::inputMethodEvent(QInputMethodEvent* event) {
    makeRoomFor(event->commitString());
    QsciScintillaBase::inputMethodEvent(event);
}

QByteArray CKeltoView::fromMimeData(const QMimeData* source, bool& rectangular) const {
    // Called as text is dropped or pasted by the control itself, just before it goes in.
    const_cast<CKeltoView*>(this)->makeRoomFor(source->text());
    return QsciScintillaBase::fromMimeData(source, rectangular);
}

void CKeltoView::keyReleaseEvent(QKeyEvent* event) {
    QsciScintillaBase::keyReleaseEvent(event);
    // A key held down reports one release, when it comes up.
    if (!event->isAutoRepeat())
        emit keyReleased(event->key(), event->modifiers());
}

void CKeltoView::mousePressEvent(QMouseEvent* event) {
    QsciScintillaBase::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonPressed(event);
}

void CKeltoView::mouseReleaseEvent(QMouseEvent* event) {
    QsciScintillaBase::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonReleased(event);
    else if (event->button() == Qt::LeftButton &&
             (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) ==
                 Qt::ControlModifier)
        emit controlClicked();
}

void CKeltoView::contextMenuEvent(QContextMenuEvent* event) {
    // The right-click popups are the program's own; the control's menu is never shown.
    event->accept();
}

bool CKeltoView::canPaste() const {
    if (QApplication::focusWidget() == nullptr ||
        qobject_cast<const CKeltoView*>(QApplication::focusWidget()) == nullptr)
        return false;
    const auto* focus = static_cast<const CKeltoView*>(QApplication::focusWidget());
    if (focus->IsReadOnly())
        return false;
    return ClipboardText::available();
}

void CKeltoView::paste() {
    // Only the clipboard's plain text is pasted; fonts, pictures and objects never are.
    ReplaceSel(QApplication::clipboard()->text());
}

void CKeltoView::registerCommands() {
    DocumentManager* documents = m_documents;
    auto send = [this](unsigned int message) {
        return [this, message] { SendScintilla(message); };
    };
    auto hasSelection = [this] {
        return SendScintilla(SCI_GETSELECTIONSTART) != SendScintilla(SCI_GETSELECTIONEND);
    };
    m_commands
        .on(
            Cmd::EditPaste, [this] { paste(); }, [this] { return canPaste(); })
        .on(
            Cmd::WordWrap, [this] { setWordWrap(!m_wordWrap); }, {}, [this] { return m_wordWrap; })
        .on(Cmd::CompleteWord, [this] { m_completion->show(); })
        .on(Cmd::ScrollLineUp, [this] { LineScroll(-1); })
        .on(Cmd::ScrollLineDown, [this] { LineScroll(1); })
        .on(Cmd::EditUndo, send(SCI_UNDO), [this] { return SendScintilla(SCI_CANUNDO) != 0; })
        .on(Cmd::EditRedo, send(SCI_REDO), [this] { return SendScintilla(SCI_CANREDO) != 0; })
        .on(Cmd::EditCut, send(SCI_CUT), hasSelection)
        .on(Cmd::EditCopy, send(SCI_COPY), hasSelection)
        .on(Cmd::EditClear, send(SCI_CLEAR), hasSelection)
        .on(Cmd::EditSelectAll, send(SCI_SELECTALL),
            [this] { return SendScintilla(SCI_GETLENGTH) != 0; });
    if (documents) {
        m_commands.on(Cmd::SaveAll, [documents] { documents->SaveAllModified(); })
            .on(Cmd::CloseAll, [documents] { documents->CloseAllDocuments(); })
            .on(Cmd::Print, [documents, this] { documents->printView(*this, true); })
            .on(Cmd::PrintDirect, [documents, this] { documents->printView(*this, false); })
            .on(Cmd::PrintPreview, [documents, this] { documents->previewView(*this); })
            .on(Cmd::EditFind, [documents, this] { documents->findReplace().showFind(*this); })
            .on(Cmd::EditReplace,
                [documents, this] { documents->findReplace().showReplace(*this); })
            .on(
                Cmd::EditRepeat, [documents, this] { documents->findReplace().findNext(*this); },
                [documents] { return documents->findReplace().hasSearch(); });
    }
    if (documents)
        documents->viewCommandSources().registerAll(*this, m_commands);
}

void CKeltoView::askForChangeNotices(long notices) {
    for (std::size_t bit = 0; bit < m_noticeUsers.size(); ++bit)
        if (notices & 1L << bit)
            ++m_noticeUsers[bit];
    applyChangeNotices();
}

void CKeltoView::dropChangeNotices(long notices) {
    for (std::size_t bit = 0; bit < m_noticeUsers.size(); ++bit)
        if (notices & 1L << bit && m_noticeUsers[bit] > 0)
            --m_noticeUsers[bit];
    applyChangeNotices();
}

void CKeltoView::applyChangeNotices() {
    long mask = 0;
    for (std::size_t bit = 0; bit < m_noticeUsers.size(); ++bit)
        if (m_noticeUsers[bit] > 0)
            mask |= 1L << bit;
    SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask));
}
