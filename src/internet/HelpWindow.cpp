/*
 * Shows the manual in one shared window: a contents list on the left, the text on the right.
 * manualHtml() loads the HTML from the program's resources and puts generated tables of error
 * codes and shortcuts in place of two marker comments; the constructor then builds the contents
 * list from the headings of that text. List clicks, links within the text and showTopic() all lead
 * to goTo(), which keeps the text and the list in step. topicForFocus() picks a topic from the
 * widget that has the focus.
 */
#include "internet/HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QListWidget>
#include <QMap>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>

#include "assembler/ErrorCatalogue.h"
#include "commands/CommandIds.h"
#include "commands/CommandTable.h"
#include "commands/MenuResources.h"
#include "editor/CKeltoView.h"
#include "internet/ProgramResources.h"

namespace {

// The window deletes itself when closed, and the QPointer then turns null, so the next showTopic()
// builds a new one.
QPointer<HelpWindow> theWindow;

// Codes without an explanation of their own are left out of the manual.
QString errorCodesTable() {
    QString html = "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">";
    for (int code = 0; code <= ErrorCatalogue::kLastCode; ++code) {
        // Trimming first keeps a trailing carriage return from becoming an empty line in the
        // table.
        const QString entry = QString::fromLatin1(ErrorCatalogue::entry(code)).trimmed();
        if (entry.startsWith("Undefined Error"))
            continue;
        // Escaping has to come before the line breaks are put in, or the <br> tags themselves
        // would be escaped and show as text.
        QString text = entry.toHtmlEscaped();
        text.replace('\r', "<br>");
        // The code is written as two upper-case hex digits with an h: 10 gives 0Ah. Passing both
        // values to one arg() call keeps a percent sign in the text from being taken for a place
        // marker.
        html += QString("<tr><td valign=\"top\"><tt>%1h</tt></td><td>%2</td></tr>")
                    .arg(QString("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper(), text);
    }
    return html + "</table>";
}

// Gives HTML that is ready to insert. The fixed names come first, then the tool tip, then the
// prompt, and last the bare number, so a shortcut gets some text in any case.
QString commandName(int id) {
    // Keys whose commands have no prompt of their own.
    switch (id) {
    case Cmd::ScrollLineUp:
        return "Scroll up one line";
    case Cmd::ScrollLineDown:
        return "Scroll down one line";
    case Cmd::Escape:
    case Cmd::AltEnter:
        return "(nothing)";
    default:
        break;
    }
    const QString tip = CommandTable::toolTip(id);
    if (!tip.isEmpty())
        return tip.toHtmlEscaped();
    const QString prompt = CommandTable::prompt(id);
    return prompt.isEmpty() ? QString("command %1").arg(id) : prompt.toHtmlEscaped();
}

// Both accelerator tables, so the manual lists exactly the keys the program answers to.
QString shortcutsTable() {
    struct Row {
        QString always;
        QString inSource;
    };
    // Keyed by the shortcut's text, so a key found in both tables shares one row and the rows come
    // out sorted by that text. A key found in one table leaves the other column empty.
    QMap<QString, Row> rows;
    for (const Accelerator& accelerator :
         MenuResources::accelerators(MenuResources::kNoDocumentMenu))
        rows[accelerator.keys.toString(QKeySequence::PortableText)].always =
            commandName(accelerator.id);
    for (const Accelerator& accelerator : MenuResources::accelerators(MenuResources::kSourceMenu))
        rows[accelerator.keys.toString(QKeySequence::PortableText)].inSource =
            commandName(accelerator.id);
    QString html = "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">"
                   "<tr><th>Keys</th><th>Always</th><th>While a source window is active</th></tr>";
    for (auto row = rows.cbegin(); row != rows.cend(); ++row)
        html += QString("<tr><td><tt>%1</tt></td><td>%2</td><td>%3</td></tr>")
                    .arg(row.key().toHtmlEscaped(), row->always, row->inSource);
    return html + "</table>";
}

// The manual opens centred on the screen that holds most of the main window (the one under
// its centre), and no larger than that screen's free area, so none of it starts off-screen.
// Once open it stays where the user moves it.
void placeOnTheMainWindowsScreen(QWidget& window, const QWidget* frame) {
    // Gives null when the window's centre lies on no screen, for instance when it was dragged
    // mostly out of view; the window's own screen and then the primary one are tried next.
    QScreen* screen = frame ? QGuiApplication::screenAt(frame->geometry().center()) : nullptr;
    if (!screen && frame)
        screen = frame->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Room for the title bar and borders the window manager adds.
    constexpr int kFrameAllowance = 40;
    const QRect free = screen->availableGeometry();
    // With a free area of 800x600 the limit is 760x560, so the usual 860x600 window opens at
    // 760x560. On 1920x1080 it keeps its size.
    const QSize size =
        window.size().boundedTo(free.size() - QSize(kFrameAllowance, kFrameAllowance));
    window.resize(size);
    window.move(free.center() - QPoint(size.width() / 2, size.height() / 2));
}

} // namespace

HelpWindow::HelpWindow() : m_contents(new QListWidget), m_browser(new QTextBrowser) {
    setObjectName("helpWindow");
    setWindowTitle("vkelto Help");
    setAttribute(Qt::WA_DeleteOnClose);
    // An open manual does not keep the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_contents->setObjectName("helpContents");
    m_browser->setObjectName("helpText");
    m_browser->setOpenExternalLinks(false);

    const QString html = manualHtml();
    m_browser->setHtml(html);
    // A heading enters the contents list only if it is written exactly this way, with an empty
    // named anchor directly after <h2> and no further tags in the title. The first capture is the
    // anchor, the second the title.
    static const QRegularExpression heading("<h2><a name=\"([^\"]+)\"></a>([^<]+)</h2>");
    for (auto match = heading.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch topic = match.next();
        auto* item = new QListWidgetItem(topic.captured(2), m_contents);
        // The anchor travels with the list item, and goTo() compares it to find the row to select.
        item->setData(Qt::UserRole, topic.captured(1));
    }
    connect(m_contents, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { goTo(item->data(Qt::UserRole).toString()); });
    connect(m_contents, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { goTo(item->data(Qt::UserRole).toString()); });
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Only links of the form #topic are handled here, having neither a scheme nor a path.
        if (url.scheme().isEmpty() && url.path().isEmpty())
            goTo(url.fragment());
    });

    auto* splitter = new QSplitter;
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    // Extra width goes to the text and not to the contents list.
    splitter->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    resize(860, 600);
}

HelpWindow* HelpWindow::current() {
    return theWindow;
}

HelpWindow* HelpWindow::showTopic(const QString& anchor, const QWidget* mainWindow) {
    // Only a newly made window is placed; an open one is reused and just moves to the new topic.
    if (!theWindow) {
        theWindow = new HelpWindow;
        placeOnTheMainWindowsScreen(*theWindow, mainWindow);
    }
    theWindow->goTo(anchor);
    theWindow->show();
    theWindow->raise();
    theWindow->activateWindow();
    return theWindow;
}

QString HelpWindow::manualHtml() {
    // The manual is itself a resource, so the resources must be loaded before it can be opened.
    ProgramResources::ensureLoaded();
    QFile file(ProgramResources::kManual);
    if (!file.open(QIODevice::ReadOnly))
        return "<p>The manual is missing from this copy of the program.</p>";
    QString html = QString::fromUtf8(file.readAll());
    html.replace("<!--error-codes-->", errorCodesTable());
    html.replace("<!--shortcuts-->", shortcutsTable());
    return html;
}

QString HelpWindow::topicForFocus() {
    // Walks up from the focused widget, so focus on a child inside a view or tree counts too.
    // Without a focused widget the loop is skipped and the contents topic is returned.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (qobject_cast<CKeltoView*>(widget))
            return kEditorTopic;
        if (qobject_cast<QTreeWidget*>(widget))
            return kWorkspaceTopic;
    }
    return kContents;
}

// Selecting the row by code sends neither itemClicked nor itemActivated, so this does not call
// itself again. An anchor that is not in the list leaves the selection as it was.
void HelpWindow::goTo(const QString& anchor) {
    m_topic = anchor;
    m_browser->scrollToAnchor(anchor);
    for (int row = 0; row < m_contents->count(); ++row)
        if (m_contents->item(row)->data(Qt::UserRole).toString() == anchor)
            m_contents->setCurrentRow(row);
}
