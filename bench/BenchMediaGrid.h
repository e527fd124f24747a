#pragma once

// Shared pieces of the media libraries' grid benchmarks: the application set up offscreen as the
// program sets it up, a library's full list filled with entries as if its pages had arrived and
// shown in its grid, and the bare GridView of the same cell size beside it.
#include "bench/BenchQuickFrames.h"
#include "Quorvel/features/medialibrary/MediaFullListModel.h"
#include "Quorvel/foundation/ui/QuickUi.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QSize>
#include <QVariant>

namespace quorvel {

// Fills a library's full list (`List`, over entries of `Item`) with entries held.
struct MediaFullListBenchAccess {
    template<typename List, typename Item>
    static void fill(List &list, const QList<Item> &items)
    {
        MediaFullListModel &base = list;
        static_cast<typename List::Source &>(base.source()).items = items;
        base.showHeld(items.size());
    }
};

} // namespace quorvel

namespace bench {

// The application and its engine offscreen with the software renderer, set up as the program's.
class OffscreenQuick {
public:
    OffscreenQuick(int &argc, char **argv) : m_prepared(prepare()), m_app(argc, argv)
    {
        quorvel::QuickUi::installApplication(m_app);
        quorvel::QuickUi::setUpEngine(m_engine);
    }
    QQmlEngine &engine() { return m_engine; }

private:
    static bool prepare()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QUICK_BACKEND", "software");
        quorvel::QuickUi::prepareApplication();
        return true;
    }

    bool m_prepared;
    QGuiApplication m_app;
    QQmlEngine m_engine;
};

// The library's full list view over `list` in a window, its grid found by `gridName`. `library`
// names the library's types ("Listen": ListenFullListViewModel, ListenShelfScreen,
// ListenFullListView).
inline ShownView showFullListGrid(QQmlEngine &engine, QObject *list, const char *library, const char *gridName,
                                  QSize size)
{
    QByteArray qml = R"(
import QtQuick
import Quorvel
Item {
    id: host
    required property KIND_FullListViewModel list
    KIND_ShelfScreen { id: screen }
    KIND_FullListView { anchors.fill: parent; model: host.list; screen: screen }
}
)";
    qml.replace("KIND_", library);
    return showView(engine, qml, {{QStringLiteral("list"), QVariant::fromValue(list)}}, gridName, size);
}

// A bare GridView (named "bareGrid") with the grid's margins and cell size over `cells`, each
// cell the `delegate` (QML with a `required property string display`, `host.cellW` its width).
inline ShownView showBareGrid(QQmlEngine &engine, QAbstractItemModel *cells, const QByteArray &delegate,
                              const ShownView &grid, QSize size)
{
    QByteArray qml = R"(
import QtQuick
Item {
    id: host
    required property var cells
    required property real cellW
    required property real cellH
    GridView {
        objectName: "bareGrid"
        anchors.fill: parent
        leftMargin: 20; rightMargin: 20; topMargin: 20; bottomMargin: 20
        cellWidth: host.cellW
        cellHeight: host.cellH
        model: host.cells
        delegate: DELEGATE
    }
}
)";
    qml.replace("DELEGATE", delegate);
    return showView(engine, qml,
                    {{QStringLiteral("cells"), QVariant::fromValue(cells)},
                     {QStringLiteral("cellW"), grid.flickable->property("cellWidth").toDouble()},
                     {QStringLiteral("cellH"), grid.flickable->property("cellHeight").toDouble()}},
                    "bareGrid", size);
}

} // namespace bench
