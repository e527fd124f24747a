#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/PathNode.h"
#include "Quorvel/features/files/drops/CrumbDrag.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quorvel {

class FilesViewModel;
class SubfolderListModel;

// One shown element of the path bar: a crumb of a folder (the current one marked), or the
// ellipsis standing for the hidden levels.
struct CrumbDisplay {
    struct Node {
        czk::PathNode node;
        bool isCurrent = false;
        bool operator==(const Node &) const = default;
    };
    struct Ellipsis {
        QList<czk::PathNode> nodes;
        bool operator==(const Ellipsis &) const = default;
    };
    std::variant<Node, Ellipsis> value;

    // The node's id; "…" for the ellipsis.
    QString identity() const;
    bool operator==(const CrumbDisplay &) const = default;
};

// The path bar of one pane (BreadcrumbView.qml draws it): the root and the folders down to the
// shown one, the levels after the root collapsed into an ellipsis when they do not fit
// `availableWidth`. It recomputes on every change of the pane's path, the language, the text
// size and the width. Crumbs navigate, take internal move drops and open sub-folder menus.
// Main thread.
class BreadcrumbViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("BreadcrumbViewModel is made by C++ for its pane")
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY availableWidthChanged FINAL)
    // Maps of {kind: "node" | "ellipsis", id, name, isCurrent, hidden: [{id, name}],
    // parentId (the separator before it: the previous node's id, empty after the ellipsis),
    // highlightId (the id a separator before it highlights: its own, empty for the ellipsis)}.
    Q_PROPERTY(QVariantList elements READ elements NOTIFY elementsChanged FINAL)
public:
    // Room kept for the ellipsis when the chain is collapsed.
    static constexpr double kEllipsisReserve = 51;
    // Names are measured at most this wide.
    static constexpr double kMaxCrumbWidth = 150;
    // Padding of a crumb (2 × 6), one separator (19 + 2 × 4) and 4 more.
    static constexpr double kCrumbExtra = 12 + 27 + 4;

    explicit BreadcrumbViewModel(FilesViewModel &model, QObject *parent = nullptr);

    double availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(double width);
    QVariantList elements() const { return m_elements; }

    // The root ("根目录" in the interface language) and the pane's path.
    QList<czk::PathNode> allNodes() const;
    // A crumb name's estimated width: its width in the regular font at scaled 13, at most 150,
    // rounded up, plus kCrumbExtra.
    static double crumbWidth(const QString &name);
    // Which elements to show for a chain in a width, keeping `reserve` for the ellipsis.
    static QList<CrumbDisplay> collapse(const QList<czk::PathNode> &chain, double availableWidth,
                                        double ellipsisReserve,
                                        const std::function<double(const QString &)> &widthOf = crumbWidth);

    Q_INVOKABLE void navigate(const QString &id);
    // The badge over a crumb under a move drag: "移动N个文件到 name", empty while nothing from
    // this pane is being dragged.
    Q_INVOKABLE QString moveBadgeText(const QString &name) const;
    // Whether a drag over a crumb may be dropped there.
    Q_INVOKABLE bool acceptsDrag(const QStringList &formats, bool fromThisProcess) const;
    // A drop on the crumb of folder `id`: the payload is moved there at the next turn. Whether
    // the drop is taken.
    Q_INVOKABLE bool dropOnCrumb(const QString &id, const QString &name, const QStringList &formats,
                                 const QString &payload, bool fromThisProcess);
    bool dropOnCrumb(const czk::PathNode &node, const QList<CrumbDrag::DroppedItem> &items);
    // A new sub-folder list for the popover of the separator after folder `parentId`; it loads
    // at once. The caller (the popover) owns it.
    Q_INVOKABLE quorvel::SubfolderListModel *makeSubfolderList(const QString &parentId, const QString &highlightId);

signals:
    void availableWidthChanged();
    void elementsChanged();

private:
    void recompute();

    QPointer<FilesViewModel> m_model;
    double m_availableWidth = 0;
    QVariantList m_elements;
};

// The sub-folders of one folder in the separator's popover: loading, failed, empty, or the
// list with the folder on the current path highlighted. Each opening builds a new list, which
// loads anew. Main thread.
class SubfolderListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by BreadcrumbViewModel.makeSubfolderList")
    // "loading", "failed", "empty" or "list".
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged FINAL)
    // {id, name, isCurrent} in the answered order.
    Q_PROPERTY(QVariantList folders READ folders NOTIFY stateChanged FINAL)
public:
    enum class State { loading, failed, empty, list };

    // Popover width and most height; rows are 36 high.
    static constexpr double kWidth = 220;
    static constexpr double kMaxHeight = 360;
    static constexpr double kRowHeight = 36;

    SubfolderListModel(FilesViewModel &model, QString parentId, std::optional<QString> highlightId,
                  QObject *parent = nullptr);
    ~SubfolderListModel() override;

    State state() const;
    QString stateName() const;
    QVariantList folders() const;
    const std::optional<QList<czk::FileItem>> &loaded() const { return m_folders; }
    bool loadFailed() const { return m_loadFailed; }

    // Lists the folder through the pane model.
    QCoro::Task<void> load();
    // "重新加载": back to loading, which loads again.
    Q_INVOKABLE void retry();
    // A row chosen: `selected` first (the popover closes), then the pane opens the folder.
    Q_INVOKABLE void choose(const QString &id);

signals:
    void stateChanged();
    void selected();

private:
    void startLoad();

    QPointer<FilesViewModel> m_model;
    QString m_parentId;
    std::optional<QString> m_highlightId;
    std::optional<QList<czk::FileItem>> m_folders;
    bool m_loadFailed = false;
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
