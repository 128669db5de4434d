#include "editor/EditingCommands.h"

#include <QGuiApplication>
#include <algorithm>
#include <climits>
#include <utility>

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/EditingCommandsDialogs.h"
#include "editor/EditorPropertySheet.h"
#include "editor/TextFile.h"
#include "platform/ProfileKeys.h"
#include "platform/UserDialogs.h"

namespace {

constexpr const char* kInsertFileFilter =
    "Assembly (.asm)|*.asm|Include  (.inc)|*.inc|All Files (*.*)|*.*||";

constexpr const char* kCommentBlock = "\r\ncomment %  ---- The following is a comment block\r\n\r\n"
                                      "  Place your comment here\r\n\r\n"
                                      "        %  ---- This is the end of the comment block\r\n";

// Each character on its own, so the length never changes: a character whose other case is
// longer (such as the sharp s) or cannot be shown in the view's 8-bit text stays as it is.
QString changeCase(const QString& text, bool toUpper, bool eightBit) {
    QString result;
    result.reserve(text.size());
    for (char32_t code : text.toUcs4()) {
        const char32_t changed = toUpper ? QChar::toUpper(code) : QChar::toLower(code);
        const bool fits = !eightBit || changed <= 0xFF;
        result += QString::fromUcs4(fits ? &changed : &code, 1);
    }
    return result;
}

void makeCase(CKeltoView& view, bool toUpper) {
    int start = 0;
    int end = 0;
    view.GetSel(start, end);
    view.ReplaceSel(changeCase(view.GetSelText(), toUpper, !view.isUtf8()), true);
    view.SetSel(start, end);
}

// Reads a number the way atoi does: leading white space, an optional sign, then digits;
// anything after the digits is ignored and no digits give 0. Out-of-range values saturate
// instead of overflowing.
int leadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i].unicode() - '0'), INT_MAX + 1LL);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void goTo(CKeltoView& view) {
    CGoToDlg dialog;
    if (UserDialogs::current().run(dialog) != QDialog::Accepted || dialog.kind() != 0)
        return;
    int line = leadingNumber(dialog.text());
    if (line == 0)
        return;
    // A line before the first goes to the first.
    line = std::clamp(line, 1, view.GetLineCount());
    const int start = view.LineIndex(line - 1);
    view.SetSel(start, start);
}

void insertFileAsText(CKeltoView& view) {
    UserDialogs::FileChoice choice;
    choice.kind = UserDialogs::FileChoice::Kind::OpenOne;
    choice.filter = kInsertFileFilter;
    const QStringList paths = UserDialogs::current().choose(choice);
    if (paths.isEmpty())
        return;
    // Read whole and closed at once: other programs keep their access to the file, since the
    // platform has no way to refuse them writing while it is open.
    const TextFile::ReadResult file = TextFile::readText(paths.first());
    if (file.refused) {
        UserDialogs::message(
            QString("Cannot insert the file \"%1\":\n%2").arg(paths.first(), file.error),
            UserDialogs::Icon::Warning);
        return;
    }
    if (!file.error.isEmpty())
        throw CFileException();
    // The file's bytes go in as they are, as opening the file would show them: its UTF-8 mark
    // stays out, and the line breaks arrive as the editor keeps them, whatever the file uses.
    view.ReplaceSelBytes(TextFile::withCrLf(file.bytes), true);
}

void insertSignature(CKeltoView& view) {
    CSignatureDlg dialog;
    dialog.setText(ProfileKeys::sig.read());
    // Shift held when the dialog is ready takes the stored text as it is, unseen.
    const bool skip = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    if (!skip && UserDialogs::current().run(dialog) != QDialog::Accepted)
        return;
    const QString text = dialog.text();
    view.ReplaceSel(text, true);
    ProfileKeys::sig.write(text);
}

// The lines the selection touches; a selection of several lines that ends at the start of a
// line leaves that line out, as it holds none of the selected text.
std::pair<int, int> selectedLines(const CKeltoView& view) {
    int start = 0;
    int end = 0;
    view.GetSel(start, end);
    const int first = view.LineFromChar(start);
    int last = view.LineFromChar(end);
    if (last > first && view.LineIndex(last) == end)
        --last;
    return {first, last};
}

// A comment is a line whose first character after its blanks is ";". Blank lines take no
// part unless every line is blank: all the others comments takes the marks away, otherwise
// each line gets ";" at its very start, so that taking it away again gives the line back as
// it was. Positions inside the lines move with their text, and the whole change is one undo.
void toggleComment(CKeltoView& view) {
    using Sci = QsciScintillaBase;
    const auto [first, last] = selectedLines(view);
    auto send = [&view](unsigned int message, long line) {
        return view.SendScintilla(message, static_cast<unsigned long>(line));
    };
    auto isBlank = [&](int line) {
        return send(Sci::SCI_GETLINEINDENTPOSITION, line) ==
               send(Sci::SCI_GETLINEENDPOSITION, line);
    };
    auto isComment = [&](int line) {
        return send(Sci::SCI_GETCHARAT, send(Sci::SCI_GETLINEINDENTPOSITION, line)) == ';';
    };
    bool allBlank = true;
    bool allComments = true;
    for (int line = first; line <= last; ++line) {
        if (isBlank(line))
            continue;
        allBlank = false;
        allComments = allComments && isComment(line);
    }
    const bool uncomment = !allBlank && allComments;
    // Inserting text empties the control's selection: the anchor and the caret are moved on
    // with the text behind each change and put back at the end.
    long anchor = view.SendScintilla(Sci::SCI_GETANCHOR);
    long caret = view.SendScintilla(Sci::SCI_GETCURRENTPOS);
    auto moveBehind = [&anchor, &caret](long at, long by) {
        for (long* position : {&anchor, &caret})
            if (*position > at)
                *position += by;
    };
    view.SendScintilla(Sci::SCI_BEGINUNDOACTION);
    for (int line = first; line <= last; ++line) {
        if (uncomment && isComment(line)) {
            const long at = send(Sci::SCI_GETLINEINDENTPOSITION, line);
            view.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(at), 1L);
            moveBehind(at, -1);
        } else if (!uncomment && (allBlank || !isBlank(line))) {
            const long at = send(Sci::SCI_POSITIONFROMLINE, line);
            view.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(at), ";");
            moveBehind(at, 1);
        }
    }
    view.SendScintilla(Sci::SCI_ENDUNDOACTION);
    view.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
}

void showProperties(CKeltoView& view) {
    CPropertySheet sheet("Properties", "Properties");
    sheet.addPage(new CPropsGen(view.GetDocument(), view, &sheet), "General");
    sheet.DoModal();
}

} // namespace

void EditingCommands::registerCommands(CKeltoView& view, CommandMap& map) {
    CKeltoView* target = &view;
    auto hasSelection = [target] {
        int start = 0;
        int end = 0;
        target->GetSel(start, end);
        return start != end;
    };
    map.on(
           Cmd::MakeUpper, [target] { makeCase(*target, true); }, hasSelection)
        .on(
            Cmd::MakeLower, [target] { makeCase(*target, false); }, hasSelection)
        .on(Cmd::GoTo, [target] { goTo(*target); })
        .on(Cmd::InsertFileAsText, [target] { insertFileAsText(*target); })
        .on(Cmd::CommentBlock, [target] { target->ReplaceSel(kCommentBlock, true); })
        .on(
            Cmd::ToggleComment, [target] { toggleComment(*target); },
            [target] { return !target->IsReadOnly(); })
        .on(Cmd::InsertSignature, [target] { insertSignature(*target); })
        .on(Cmd::ViewProperties, [target] { showProperties(*target); });
}
