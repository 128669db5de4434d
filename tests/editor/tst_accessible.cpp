/*
 * Drives the QAccessibleTextInterface of a source view in the running program and compares its
 * answers with offsets worked out from a 40000-line text. init() starts the program, newView()
 * loads the bytes, and textOf() fetches the interface, which the tests verify before use. Offsets
 * and counts are in characters of the decoded text, not in bytes, so the same expectations hold
 * for UTF-8 and 8-bit content. Change events are gathered by a Listener attached to the view and
 * read while the event loop runs.
 */
#include <QAccessible>
#include <QApplication>

#include "RunningApp.h"
#include "editor/EditorAccessible.h"
#include "mainframe/CMainFrame.h"

// What a screen reader learns from a source view holding a large text: the text around an
// offset, the caret, the selection and the count at both ends, and each change as it happens.
class TestAccessible : public QObject {
    Q_OBJECT

    static constexpr int kLines = 40000;

    // Lines with characters of more than one byte, the last one without a line break.
    static QByteArray largeText(bool utf8) {
        // The literals are split before the final e because a hex escape takes every hex digit
        // that follows: \x9f or \xdf directly before e would be read as one longer number. The
        // bytes fc df are not valid UTF-8, so the 8-bit text cannot pass for the other encoding.
        const QByteArray word = utf8 ? QByteArray("Gr\xc3\xbc\xc3\x9f"
                                                  "e")
                                     : QByteArray("Gr\xfc\xdf"
                                                  "e");
        QByteArray text;
        // Counting from 1 gives 39999 lines here; the unterminated one added by the return makes
        // kLines.
        for (int i = 1; i < kLines; ++i)
            text += "mov ax, " + QByteArray::number(i) + " ; " + word + "\r\n";
        return text + "end ; " + word;
    }

    // Gives null when the view has no accessible interface or that interface has no text part, so
    // callers check the result first.
    static QAccessibleTextInterface* textOf(CKeltoView* view) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        return accessible ? accessible->textInterface() : nullptr;
    }

    // One event reduced to comparable values. For a selection change, position is the start and
    // text holds the end as digits; for a caret move, text stays empty.
    struct Announcement {
        QAccessible::Event type;
        int position;
        QString text;
        // QList::contains() and the list comparisons below need this.
        bool operator==(const Announcement&) const = default;
    };

    // What a screen reader listening to the view would hear.
    class Listener : public EditorChangeAnnouncer {
    public:
        using EditorChangeAnnouncer::EditorChangeAnnouncer;
        QList<Announcement> heard;

        // Keeps the order in which events of the type came, so inserts and removals can be
        // compared as exact lists, however caret moves fall between them.
        QList<Announcement> heardOf(QAccessible::Event type) const {
            QList<Announcement> found;
            for (const Announcement& announcement : heard)
                if (announcement.type == type)
                    found.append(announcement);
            return found;
        }

    protected:
        // True without asking, so changes are recorded whether or not an assistive tool is
        // connected.
        bool listening() const override { return true; }

        // Copies the values out, as the event is only borrowed for the call. The type is tested
        // first because it decides which event class the static_cast may go to.
        void announce(QAccessibleEvent& event) override {
            switch (event.type()) {
            case QAccessible::TextInserted: {
                auto& inserted = static_cast<QAccessibleTextInsertEvent&>(event);
                heard.append({event.type(), inserted.changePosition(), inserted.textInserted()});
                break;
            }
            case QAccessible::TextRemoved: {
                auto& removed = static_cast<QAccessibleTextRemoveEvent&>(event);
                heard.append({event.type(), removed.changePosition(), removed.textRemoved()});
                break;
            }
            case QAccessible::TextCaretMoved:
                heard.append({event.type(),
                              static_cast<QAccessibleTextCursorEvent&>(event).cursorPosition(),
                              {}});
                break;
            case QAccessible::TextSelectionChanged: {
                auto& selection = static_cast<QAccessibleTextSelectionEvent&>(event);
                heard.append({event.type(), selection.selectionStart(),
                              QString::number(selection.selectionEnd())});
                break;
            }
            default:
                break;
            }
        }
    };

    std::unique_ptr<RunningApp> m_run;

private slots:
    // Runs before each data row too, so no text, caret or profile setting carries over from one
    // row to the next.
    void init() {
        m_run = std::make_unique<RunningApp>();
        QVERIFY(m_run->started);
    }

    void cleanup() { m_run.reset(); }

    void answersAtBothEndsOfALargeText_data() {
        QTest::addColumn<bool>("utf8");
        QTest::newRow("UTF-8") << true;
        QTest::newRow("8-bit") << false;
    }

    void answersAtBothEndsOfALargeText() {
        QFETCH(bool, utf8);
        const QByteArray bytes = largeText(utf8);
        CKeltoView* view = m_run->newView(bytes);
        QCOMPARE(view->isUtf8(), utf8);
        QAccessibleTextInterface* text = textOf(view);
        QVERIFY(text);
        const QString whole = utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
        const int count = whole.size();
        QCOMPARE(text->characterCount(), count);
        const QString lastLine = QString::fromUtf8("end ; Grüße");
        const QString beforeLast = QString::fromUtf8("mov ax, %1 ; Grüße\r\n").arg(kLines - 1);

        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end),
                 QString::fromUtf8("mov ax, 1 ; Grüße\r\n"));
        // The 8 characters of "mov ax, ", 1 digit, 3 of " ; ", 5 of the word and 2 of the line
        // break make 19. The end is exclusive and the line break belongs to its line, so the next
        // line runs from 19 to 38.
        QCOMPARE(std::pair(start, end), std::pair(0, 19));
        QCOMPARE(text->textAfterOffset(3, QAccessible::LineBoundary, &start, &end),
                 QString::fromUtf8("mov ax, 2 ; Grüße\r\n"));
        QCOMPARE(std::pair(start, end), std::pair(19, 38));
        QCOMPARE(text->textAtOffset(1, QAccessible::WordBoundary, &start, &end), QString("mov"));
        QCOMPARE(text->textBeforeOffset(0, QAccessible::CharBoundary, &start, &end), QString());
        QCOMPARE(std::pair(start, end), std::pair(0, 0));

        // The offset just past the last character still belongs to the last line, since the caret
        // can stand there.
        for (int offset : {count - 1, count}) {
            QCOMPARE(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), lastLine);
            QCOMPARE(std::pair(start, end), std::pair(count - int(lastLine.size()), count));
        }
        QCOMPARE(text->textAfterOffset(count - 1, QAccessible::LineBoundary, &start, &end),
                 QString());
        // With nothing after the last line the answer is an empty range at the end of the text,
        // not -1.
        QCOMPARE(std::pair(start, end), std::pair(count, count));
        QCOMPARE(text->textBeforeOffset(count - 2, QAccessible::LineBoundary, &start, &end),
                 beforeLast);
        QCOMPARE(end, count - int(lastLine.size()));
        // The final word takes the last five offsets, from G at count - 5 to e at count - 1, so
        // count - 3 is the ü.
        QCOMPARE(text->textAtOffset(count - 3, QAccessible::WordBoundary, &start, &end),
                 QString::fromUtf8("Grüße"));
        QCOMPARE(std::pair(start, end), std::pair(count - 5, count));
        QCOMPARE(text->textAtOffset(count - 3, QAccessible::CharBoundary, &start, &end),
                 QString::fromUtf8("ü"));
        QCOMPARE(text->textAfterOffset(count - 1, QAccessible::CharBoundary, &start, &end),
                 QString());
        QCOMPARE(std::pair(start, end), std::pair(count, count));
        QCOMPARE(text->text(count - 8, count), whole.right(8));
        // An end beyond the text is cut back to count: 108 characters are asked for and 8 come.
        QCOMPARE(text->text(count - 8, count + 100), whole.right(8));

        view->SetSel(-1, -1);
        QCOMPARE(text->cursorPosition(), count);
        QCOMPARE(text->selectionCount(), 0);
        text->setSelection(0, count - 5, count);
        QCOMPARE(view->GetSelText(), QString::fromUtf8("Grüße"));
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(count - 5, count));
        // Placing the caret also drops the selection, and here takes it from the last line to the
        // first.
        text->setCursorPosition(4);
        QCOMPARE(text->selectionCount(), 0);
        QCOMPARE(view->LineFromChar(-1), 0);
        QCOMPARE(text->cursorPosition(), 4);
    }

    // The place on the screen of a character on the first line leads back to it.
    void charactersHaveTheirPlaceOnTheScreen() {
        CKeltoView* view = m_run->newView(largeText(true));
        m_run->app->mainFrame()->show();
        // Character rectangles are asked for once the window is really on the screen, so that the
        // view has its layout.
        QVERIFY(QTest::qWaitForWindowExposed(m_run->app->mainFrame()));
        QAccessibleTextInterface* text = textOf(view);
        QVERIFY(text);
        const QRect place = text->characterRect(4);
        QVERIFY(place.width() > 0 && place.height() > 0);
        QVERIFY(place.left() > text->characterRect(3).left());
        // The centre is used because a point on the edge could fall to the neighbouring character.
        QCOMPARE(text->offsetAtPoint(place.center()), 4);
    }

    // Types x at the end, deletes it, then replaces the last word, and expects each insert and
    // removal at its character offset. The waits between the steps let the caret and selection
    // positions be heard before the next edit changes them.
    void changesAndCaretMovesAreAnnouncedWhereTheyHappen() {
        CKeltoView* view = m_run->newView(largeText(true));
        m_run->app->mainFrame()->show();
        QAccessibleTextInterface* text = textOf(view);
        QVERIFY(text);
        const int count = text->characterCount();
        auto* listener = new Listener(*view);
        using Heard = QList<Announcement>;

        view->SetSel(-1, -1);
        QTest::keyClick(view, Qt::Key_X);
        QTRY_VERIFY(listener->heardOf(QAccessible::TextCaretMoved)
                        .contains(Announcement{QAccessible::TextCaretMoved, count + 1, {}}));
        QTest::keyClick(view, Qt::Key_Backspace);
        view->SetSel(count - 5, count);
        QTRY_VERIFY(listener->heardOf(QAccessible::TextSelectionChanged)
                        .contains(Announcement{QAccessible::TextSelectionChanged, count - 5,
                                               QString::number(count)}));
        view->ReplaceSel("A\r\nB");

        QTRY_COMPARE(listener->heardOf(QAccessible::TextInserted),
                     (Heard{{QAccessible::TextInserted, count, "x"},
                            {QAccessible::TextInserted, count - 5, "A\r\nB"}}));
        QCOMPARE(listener->heardOf(QAccessible::TextRemoved),
                 (Heard{{QAccessible::TextRemoved, count, "x"},
                        {QAccessible::TextRemoved, count - 5, QString::fromUtf8("Grüße")}}));
        // The x came and went; the 5 characters of the word gave way to 4, the line break counting
        // as two.
        QCOMPARE(text->characterCount(), count - 1);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in a .cpp file.
VKELTO_TEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
