/*
 * Starts the app and inspects the style installed on QApplication. The first test compares that
 * style's title-bar icons with those of a separately created base style, then checks that two new
 * documents carry the same icons in their window menus. The second looks at the style set on an
 * editor scroll bar and relates it to the name of the base style.
 */
#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QStyleFactory>
#include <memory>

#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "app/SharedStandardIcons.h"
#include "editor/CChildFrame.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/ScrollBarStyle.h"

// The application's style keeps the title-bar icons it makes: the windows share them, they are
// the icons the style itself makes, and the style under it still decides how the editor's
// scroll bars are drawn.
class TestSharedStandardIcons : public QObject {
    Q_OBJECT

    static QList<QIcon> menuIcons(CKeltoDoc* document) {
        QList<QIcon> icons;
        for (const QAction* action : document->frame()->systemMenu()->actions())
            if (!action->icon().isNull())
                icons << action->icon();
        return icons;
    }

private slots:
    void windowsShareTheStylesOwnIcons() {
        TestSupport::StartedApp started;
        QVERIFY(started.started());
        auto* style = qobject_cast<SharedStandardIcons*>(QApplication::style());
        QVERIFY(style);
        const QString name = style->baseStyle()->name();
        QVERIFY(!name.isEmpty());
        // A fresh style of the same name, owned here, is the reference. The comparison is by
        // pixels, since separately made icons have different cache keys.
        const std::unique_ptr<QStyle> plain(QStyleFactory::create(name));
        for (int icon = QStyle::SP_TitleBarMenuButton;
             icon <= int(QStyle::SP_TitleBarContextHelpButton); ++icon) {
            const auto which = static_cast<QStyle::StandardPixmap>(icon);
            QCOMPARE(style->standardIcon(which).pixmap(16).toImage(),
                     plain->standardIcon(which).pixmap(16).toImage());
        }

        const QList<QIcon> first = menuIcons(started.app().documents().OnFileNew());
        const QList<QIcon> second = menuIcons(started.app().documents().OnFileNew());
        // Two empty lists would pass the loop below without comparing anything.
        QVERIFY(!first.isEmpty());
        QCOMPARE(second.size(), first.size());
        // Equal cache keys mean shared icon data, not just the same look.
        for (qsizetype i = 0; i < first.size(); ++i)
            QCOMPARE(second[i].cacheKey(), first[i].cacheKey());
    }

    void editorScrollBarsFollowTheStyleBeneath() {
        TestSupport::StartedApp started;
        QVERIFY(started.started());
        auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(style);
        CKeltoDoc* document = started.app().documents().OnFileNew();
        // True when the scroll bar carries a ScrollBarStyle, which is expected with fusion beneath
        // and with no other base style.
        const bool grooveKept =
            qobject_cast<ScrollBarStyle*>(document->view()->verticalScrollBar()->style());
        QCOMPARE(grooveKept, style->baseStyle()->name() == "fusion");
    }
};

VKELTO_TEST_MAIN(TestSharedStandardIcons)
#include "tst_sharedstandardicons.moc"
