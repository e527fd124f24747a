#include "tests/app/harness/ScreenHarness.h"

#include "tests/app/harness/SweepLists.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/chrome/FontScaled.h"
#include "Quorvel/foundation/chrome/HelpTooltips.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/foundation/ui/ModalKeys.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/ui/WindowAccessibility.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QAccessible>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QRegion>
#include <QHash>
#include <QScreen>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QRegularExpression>
#include <QtQuickTest/quicktest.h>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <utility>
#include <ctime>
#include <vector>

namespace quorvel::test {

namespace {

// Harnesses can be alive at once (a test showing a second view beside the first): the first
// installs the handler and the last puts back the one before it. Installing it again would
// make it its own predecessor, and the next message would recurse until the stack ran out.
QMutex g_warningsMutex;
QStringList g_warnings;
int g_liveHarnesses = 0;
std::atomic<QtMessageHandler> g_previousHandler = nullptr;

// Warnings Qt itself gives that no view causes: Qt WebEngine 6.4 registers some of its types
// for QML in a way its own check complains about, and reports the sandbox the tests switch off.
// And Qt Core's animation timer (one a thread, shared by every window and test of the process)
// says "driver is not running" when its deferred stop finds the driver stopped already, and then
// does nothing: it stops the driver at once too, when all that runs is paused (a PauseAnimation, a
// QML Timer). It came on a loaded machine in a view whose QML declares no animation (the upload
// test page), from the timer's state that earlier views of the process left; no code of ours
// installs, starts or stops an animation driver.
bool isUpstreamNoise(const QString &message)
{
    return message.contains(QLatin1String("is neither a QObject, nor default- and copy-constructible"))
           || message == QLatin1String("Sandboxing disabled by user.")
           || message == QLatin1String("QUnifiedTimer::stopAnimationDriver: driver is not running");
}

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && !isUpstreamNoise(message)) {
        QMutexLocker lock(&g_warningsMutex);
        g_warnings << (context.category ? QString::fromUtf8(context.category) + QStringLiteral(": ") : QString()) + message;
    }
    if (const QtMessageHandler previous = g_previousHandler.load())
        previous(type, context, message);
}

QPoint windowPoint(const QQuickItem *item, std::optional<QPointF> local)
{
    const QPointF point = local.value_or(QPointF(item->width() / 2, item->height() / 2));
    return item->mapToScene(point).toPoint();
}

} // namespace

ScreenHarness::ScreenHarness() : m_engine(std::make_unique<QQmlEngine>())
{
    {
        QMutexLocker lock(&g_warningsMutex);
        if (g_liveHarnesses++ == 0) {
            g_warnings.clear();
            g_previousHandler = qInstallMessageHandler(recordMessage);
        }
    }
    QuickUi::setUpEngine(*m_engine);
}

ScreenHarness::~ScreenHarness()
{
    if (m_window && !::testing::Test::HasFatalFailure())
        checkModalKeys(QStringLiteral("as the test left it"));
    if (m_window && !m_lastSweptView.isEmpty() && !::testing::Test::HasFatalFailure())
        sweepFocusMarks();
    delete m_root.data();
    m_window.reset();
    settle();
    m_engine.reset();
    AppFontScale::shared().setLevel(1);
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    {
        QMutexLocker lock(&g_warningsMutex);
        if (--g_liveHarnesses == 0)
            qInstallMessageHandler(g_previousHandler.exchange(nullptr));
    }
    const QStringList warnings = takeWarnings();
    EXPECT_TRUE(warnings.isEmpty()) << "warnings while the view was shown:\n"
                                    << warnings.join(QLatin1Char('\n')).toStdString();
}

QStringList ScreenHarness::takeWarnings()
{
    QMutexLocker lock(&g_warningsMutex);
    return std::exchange(g_warnings, {});
}

QQuickItem *ScreenHarness::load(const QUrl &url, const QVariantMap &properties, const ScreenOptions &options)
{
    QQmlComponent component(m_engine.get(), url);
    return create(component, properties, options);
}

QQuickItem *ScreenHarness::loadQml(const QByteArray &qml, const QVariantMap &properties, const ScreenOptions &options)
{
    QQmlComponent component(m_engine.get());
    component.setData(qml, QUrl(QStringLiteral("qrc:/tests/InlineView.qml")));
    return create(component, properties, options);
}

QQuickItem *ScreenHarness::create(QQmlComponent &component, const QVariantMap &properties, const ScreenOptions &options)
{
    const QUrl url = component.url();
    AppFontScale::shared().setLevel(options.fontLevel);
    UiLanguage::shared().setLanguage(options.language);
    // The view loaded before goes with its window: its root is the harness's own (C++ ownership),
    // which the window does not delete.
    delete m_root.data();
    m_window = std::make_unique<QQuickWindow>();
    Colors::setScheme(m_window.get(), options.scheme);
    m_window->setColor(Palette::windowBackground.resolve(options.scheme));
    m_followsImplicitSize = options.size.isEmpty();
    if (!m_followsImplicitSize)
        m_window->resize(options.size);

    if (component.isError()) {
        ADD_FAILURE() << "cannot load " << url.toString().toStdString() << ": "
                      << component.errorString().toStdString();
        return nullptr;
    }
    QObject *made = component.createWithInitialProperties(properties, m_engine->rootContext());
    m_root = qobject_cast<QQuickItem *>(made);
    if (!m_root) {
        delete made;
        ADD_FAILURE() << url.toString().toStdString() << " made no item: " << component.errorString().toStdString();
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(m_root, QQmlEngine::CppOwnership);
    m_root->setParentItem(m_window->contentItem());
    if (m_followsImplicitSize) {
        QObject::connect(m_root, &QQuickItem::implicitWidthChanged, m_window.get(), [this] { fitWindow(); });
        QObject::connect(m_root, &QQuickItem::implicitHeightChanged, m_window.get(), [this] { fitWindow(); });
        fitWindow();
    } else {
        m_root->setSize(options.size);
    }
    m_window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    settle();
    return m_root;
}

void ScreenHarness::fitWindow()
{
    if (!m_root || !m_window)
        return;
    const QSize size(qMax(1, qCeil(m_root->implicitWidth())), qMax(1, qCeil(m_root->implicitHeight())));
    m_root->setSize(size);
    m_window->resize(size);
}

QQuickItem *ScreenHarness::findItem(QQuickWindow *window, const std::function<bool(QQuickItem *)> &matches)
{
    // The visual tree from the window's content item holds the view, the items repeaters made
    // (which have no object parent) and the popups and sheets in the window's overlay.
    QList<QQuickItem *> queue{window->contentItem()};
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.takeFirst();
        if (matches(item))
            return item;
        queue.append(item->childItems());
    }
    return nullptr;
}

QQuickWindow *ScreenHarness::pageWindowOverItsArea(const QObject *sheet, const QString &windowName)
{
    // The area names its window.
    QQuickItem *area = nullptr;
    for (QQuickItem *item : sheet ? sheet->findChildren<QQuickItem *>() : QList<QQuickItem *>()) {
        if (item->property("windowName").toString() == windowName)
            area = item;
    }
    auto *page = sheet ? sheet->findChild<QQuickWindow *>(windowName) : nullptr;
    if (!area || !page) {
        ADD_FAILURE() << "no page window " << windowName.toStdString() << " over an area of the sheet";
        return nullptr;
    }
    // Rounded as the area rounds its window's place and size.
    const auto areaOnScreen = [area] {
        const QQuickWindow *below = area->window();
        return below ? QRectF(QPointF(below->position()) + area->mapToScene(QPointF(0, 0)), area->size()).toRect() : QRect();
    };
    if (!QTest::qWaitFor([&] { return page->isVisible() && page->transientParent() == area->window() && page->geometry() == areaOnScreen(); },
                         15000)) {
        QString where;
        QDebug(&where).nospace() << page->geometry() << (page->isVisible() ? "" : ", hidden") << ", its area at " << areaOnScreen();
        ADD_FAILURE() << windowName.toStdString() << " stands at " << where.toStdString();
        return nullptr;
    }
    return page;
}

QObject *ScreenHarness::object(const QString &objectName) const
{
    if (!m_window)
        return nullptr;
    if (QQuickItem *item = findItem(m_window.get(), [&](QQuickItem *i) { return i->objectName() == objectName; }))
        return item;
    // Objects that are no items (a Popup, a ToolTip) hang on their declaring item.
    if (m_root) {
        if (QObject *found = m_root->findChild<QObject *>(objectName))
            return found;
    }
    return m_window->findChild<QObject *>(objectName);
}

QQuickItem *ScreenHarness::item(const QString &objectName) const
{
    return qobject_cast<QQuickItem *>(object(objectName));
}

QQuickItem *ScreenHarness::require(const QString &objectName) const
{
    QQuickItem *found = item(objectName);
    if (!found)
        ADD_FAILURE() << "no item named " << objectName.toStdString();
    return found;
}

void ScreenHarness::setScheme(ColorScheme scheme)
{
    Colors::setScheme(m_window.get(), scheme);
    m_window->setColor(Palette::windowBackground.resolve(scheme));
    settle();
}

void ScreenHarness::setFontLevel(int level)
{
    AppFontScale::shared().setLevel(level);
    settle();
}

void ScreenHarness::setLanguage(const QString &code)
{
    UiLanguage::shared().setLanguage(code);
    settle();
}

void ScreenHarness::settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (m_window)
        QQuickTest::qWaitForPolish(m_window.get(), 1000);
    QCoreApplication::processEvents();
}

bool ScreenHarness::settleUntil(const std::function<bool()> &condition)
{
    settle();
    const bool reached = QTest::qWaitFor(condition, 5000);
    settle();
    return reached;
}

namespace {

// The animations of the window's items that run now and end by themselves.
QStringList endingAnimations(QQuickWindow *window)
{
    QStringList found;
    QList<QObject *> queue{window->contentItem()};
    QSet<QObject *> seen;
    while (!queue.isEmpty()) {
        QObject *object = queue.takeFirst();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        queue.append(object->children());
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            for (QQuickItem *child : item->childItems())
                queue.append(child);
        }
        for (const QMetaObject *type = object->metaObject(); type; type = type->superClass()) {
            if (qstrcmp(type->className(), "QQuickAbstractAnimation") != 0)
                continue;
            // Animation.Infinite is -1.
            if (object->property("running").toBool() && object->property("loops").toInt() >= 0) {
                QObject *owner = object->parent();
                while (owner && !qobject_cast<QQuickItem *>(owner))
                    owner = owner->parent();
                found << QString::fromLatin1(owner ? owner->metaObject()->className() : "?");
            }
            break;
        }
    }
    return found;
}

} // namespace

bool ScreenHarness::settleAnimations(QStringList *running)
{
    settle();
    const bool ended = QTest::qWaitFor([&] { return endingAnimations(m_window.get()).isEmpty(); }, 5000);
    settle();
    if (running)
        *running = endingAnimations(m_window.get());
    return ended;
}

bool ScreenHarness::settleHelpTooltips()
{
    if (!m_window)
        return true;
    // An AppHelp's tooltip takes its text only while the pointer is on the control; it opens
    // after its delay unless a press put it away or a container silences it.
    const auto pending = [this] {
        QList<QObject *> waiting;
        QList<QQuickItem *> items{m_window->contentItem()};
        while (!items.isEmpty()) {
            QQuickItem *help = items.takeFirst();
            items.append(help->childItems());
            QObject *tip = help->findChild<QObject *>(QStringLiteral("appHelpToolTip"), Qt::FindDirectChildrenOnly);
            if (!tip || !help->isVisible() || tip->property("text").toString().isEmpty()
                || help->property("dismissed").toBool() || HelpTooltips::isSilenced(help))
                continue;
            if (!tip->property("opened").toBool())
                waiting << tip;
        }
        return waiting;
    };
    if (pending().isEmpty())
        return true;
    return settleUntil([&] { return pending().isEmpty(); });
}

bool ScreenHarness::settleLayout()
{
    const auto geometry = [this] {
        QList<QRectF> rects;
        QList<QQuickItem *> queue{m_window->contentItem()};
        while (!queue.isEmpty()) {
            QQuickItem *item = queue.takeFirst();
            queue.append(item->childItems());
            rects << QRectF(item->position(), item->size());
        }
        return rects;
    };
    QList<QRectF> last = geometry();
    QElapsedTimer still;
    still.start();
    return settleUntil([&] {
        const QList<QRectF> now = geometry();
        if (now != last) {
            last = now;
            still.restart();
        }
        return still.elapsed() >= 120;
    });
}

double ScreenHarness::fontPixels(const QQuickItem *text)
{
    auto *scaled = qobject_cast<FontScaled *>(qmlAttachedPropertiesObject<FontScaled>(text, false));
    if (!scaled) {
        ADD_FAILURE() << "the text takes no size from FontScaled";
        return 0;
    }
    return scaled->pixelSize();
}

namespace {

bool shownOnScreen(const QQuickItem *item)
{
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (!at->isVisible() || at->opacity() <= 0.01)
            return false;
    }
    return true;
}

// The nearest ancestor that frames a text: a control (its label must stay inside it) or an
// item that clips (what lies past its edge is cut). Scrolling areas are left out: their content
// lies past their edges by design.
const QQuickItem *framingAncestor(const QQuickItem *item)
{
    for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (at->inherits("QQuickFlickable") || at->inherits("QQuickPopupItem"))
            return nullptr;
        if (at->clip() || at->inherits("QQuickAbstractButton") || at->inherits("QQuickTextField"))
            return at;
    }
    return nullptr;
}

// The part of the item that every item clipping above it, scrolling areas included, lets be seen.
QRectF seenPlace(const QQuickItem *item)
{
    QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (at->clip())
            rect &= at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
    }
    return rect;
}

// Whether `above` is drawn after `below` (over it where they meet): at the nearest item holding
// both, the branch towards `above` comes later in its paint order (by z, then by order among its
// siblings). An item inside `below` is part of it; an item holding it draws under it.
bool drawnAbove(const QQuickItem *above, const QQuickItem *below)
{
    QList<const QQuickItem *> aboveChain;
    for (const QQuickItem *at = above; at; at = at->parentItem())
        aboveChain.prepend(at);
    QList<const QQuickItem *> belowChain;
    for (const QQuickItem *at = below; at; at = at->parentItem())
        belowChain.prepend(at);
    qsizetype shared = 0;
    while (shared < aboveChain.size() && shared < belowChain.size() && aboveChain[shared] == belowChain[shared])
        ++shared;
    if (shared == 0 || shared == aboveChain.size() || shared == belowChain.size())
        return false;
    const QQuickItem *aboveBranch = aboveChain[shared];
    const QQuickItem *belowBranch = belowChain[shared];
    if (aboveBranch->z() != belowBranch->z())
        return aboveBranch->z() > belowBranch->z();
    const QList<QQuickItem *> siblings = aboveChain[shared - 1]->childItems();
    return siblings.indexOf(const_cast<QQuickItem *>(aboveBranch)) > siblings.indexOf(const_cast<QQuickItem *>(belowBranch));
}

// The part of the window an item hides whole: a rectangle filled with a colour of at least
// `alpha` (opaque unless given), seen at full opacity (a popover's background, an overlay over the
// view), as far as its clipping ancestors let it be seen and within its rounded corners. Empty for
// any other item.
QRegion opaqueCover(const QQuickItem *item, double alpha = 1.0)
{
    if (!item->inherits("QQuickRectangle") || item->property("color").value<QColor>().alphaF() < alpha)
        return {};
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (!at->isVisible() || at->opacity() < 1.0)
            return {};
    }
    // Whole pixels only: a pixel the rectangle covers in part may still show what lies under it.
    const auto inner = [](const QRectF &rect) {
        return QRect(QPoint(qCeil(rect.left()), qCeil(rect.top())), QPoint(qFloor(rect.right()) - 1, qFloor(rect.bottom()) - 1));
    };
    const QRectF seen = seenPlace(item);
    const qreal radius = std::min(item->property("radius").toReal(), std::min(item->width(), item->height()) / 2);
    const QRectF whole = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    QRegion cover;
    cover += inner(whole.adjusted(0, radius, 0, -radius) & seen);
    // Above and below, a row of pixels at a time as far in as the corners' arcs let it reach (a
    // capsule's round ends are most of its sides).
    const qreal arcTop = whole.top() + radius, arcBottom = whole.bottom() - radius;
    const auto row = [&](int y) {
        const qreal off = std::max(arcTop - y, y + 1 - arcBottom); // the row's edge farther from the arcs' centres
        if (off >= radius)
            return;
        const qreal inset = radius - std::sqrt(radius * radius - off * off);
        cover += inner(QRectF(whole.left() + inset, y, whole.width() - 2 * inset, 1) & seen);
    };
    for (int y = qCeil(whole.top()); radius > 0 && y < qCeil(arcTop); ++y)
        row(y);
    for (int y = qFloor(arcBottom); radius > 0 && y < qFloor(whole.bottom()); ++y)
        row(y);
    return cover;
}

// The column (a Column or a ColumnLayout) above the text whose width the painted text runs past
// at its side: what lies beside the column (a side panel drawn after it) covers the text, or the
// text covers it. Null when none, up to the nearest scrolling area.
const QQuickItem *overrunColumn(const QQuickItem *text, const QRectF &painted)
{
    for (const QQuickItem *at = text->parentItem(); at; at = at->parentItem()) {
        if (at->inherits("QQuickFlickable") || at->inherits("QQuickPopupItem"))
            return nullptr;
        if (!at->inherits("QQuickColumn") && !at->inherits("QQuickColumnLayout"))
            continue;
        const QRectF column = at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
        if (at->width() > 0 && (painted.left() < column.left() - 1 || painted.right() > column.right() + 1))
            return at;
    }
    return nullptr;
}

// What of `rect` (in the scene) the items that clip above `item` let be seen, up to the nearest
// scrolling area (whose content lies past its edges by design).
QRectF unclipped(const QQuickItem *item, QRectF rect)
{
    for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (at->inherits("QQuickFlickable") || at->inherits("QQuickPopupItem"))
            break;
        if (at->clip())
            rect &= at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
    }
    return rect;
}

// Where an item has to lie to be seen whole: inside the window, or anywhere along the way a
// scrolling area it is in scrolls.
QRectF windowBounds(const QQuickItem *item, QRectF bounds)
{
    for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (at->inherits("QQuickFlickable")) {
            if (at->property("contentHeight").toReal() > at->height() + 1)
                bounds.setTop(-1e9), bounds.setBottom(1e9);
            if (at->property("contentWidth").toReal() > at->width() + 1)
                bounds.setLeft(-1e9), bounds.setRight(1e9);
        }
    }
    return bounds;
}

bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("quorvel::RowText");
}

// The text as painted, in the scene: its content size at its alignment (a RowText's height is its
// lines', and it wraps from the left).
QRectF paintedText(const QQuickItem *item)
{
    const bool rowText = item->inherits("quorvel::RowText");
    const qreal contentWidth = item->property("contentWidth").toReal();
    const qreal contentHeight = rowText ? item->implicitHeight() : item->property("contentHeight").toReal();
    const int alignment = rowText ? (item->property("wrapMode").toInt() != 0 /* Text.NoWrap */
                                         ? int(Qt::AlignLeft)
                                         : item->property("horizontalAlignment").toInt() & Qt::AlignHorizontal_Mask)
                                  : item->property("effectiveHorizontalAlignment").toInt();
    const qreal left = alignment == Qt::AlignRight ? item->width() - contentWidth
                     : alignment == Qt::AlignHCenter ? (item->width() - contentWidth) / 2 : 0;
    const int vertical = item->property("verticalAlignment").toInt();
    const qreal top = vertical == Qt::AlignBottom ? item->height() - contentHeight
                    : vertical == Qt::AlignVCenter ? (item->height() - contentHeight) / 2 : 0;
    return item->mapRectToScene(QRectF(left, top, contentWidth, contentHeight));
}

// Two texts side by side read as one word where the first's last character and the second's
// first are letters or digits (not both Chinese, which sets its words without spaces) and
// nothing lies between them: "Name" against "Status" reads "NameStatus".
bool runTogether(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return false;
    const QChar last = first.back(), next = second.front();
    return last.isLetterOrNumber() && next.isLetterOrNumber() && last.script() != QChar::Script_Han
           && next.script() != QChar::Script_Han;
}

// A text laid out on one line: the box of one on several lines is as wide as its widest line,
// which may lie beside nothing.
bool oneLine(const QQuickItem *item)
{
    if (!item->inherits("quorvel::RowText"))
        return item->property("lineCount").toInt() <= 1;
    return item->property("wrapMode").toInt() == 0 /* Text.NoWrap */
           || item->implicitHeight() < 1.5 * QFontMetricsF(item->property("font").value<QFont>()).height();
}

// A text inside `within` (or `within` itself), up to a scrolling area, painted after `painted` on
// its line with no room between them and read together with it (runTogether); null when none.
// Texts on several lines are left out (their boxes are not their lines).
const QQuickItem *textRunInto(const QQuickItem *text, const QRectF &painted, const QQuickItem *within)
{
    if (!oneLine(text))
        return nullptr;
    const QRectF reach = painted.adjusted(-1, 0, 1, 0);
    QList<const QQuickItem *> queue{within};
    while (!queue.isEmpty()) {
        const QQuickItem *at = queue.takeFirst();
        if (!shownOnScreen(at) || at->inherits("QQuickFlickable"))
            continue;
        if (!at->clip() || at->mapRectToScene(QRectF(0, 0, at->width(), at->height())).intersects(reach)) {
            for (const QQuickItem *child : at->childItems())
                queue.append(child);
        }
        if (at == text || !isText(at) || at->width() <= 0 || !oneLine(at))
            continue;
        const QRectF other = paintedText(at);
        const qreal shared = std::min(painted.bottom(), other.bottom()) - std::max(painted.top(), other.top());
        if (shared > 1 && other.left() >= painted.center().x() && other.left() <= painted.right() + 1
            && runTogether(text->property("text").toString(), at->property("text").toString()))
            return at;
    }
    return nullptr;
}

// The first answer `look` gives for an item laid out beside the text: a neighbour in a row,
// column, grid or layout that holds it (or holds one of its holders, up to the nearest flickable
// or popup); null when none.
template <typename Look>
const QQuickItem *inLaidOutNeighbours(const QQuickItem *text, Look look)
{
    for (const QQuickItem *branch = text; const QQuickItem *holder = branch->parentItem(); branch = holder) {
        if (holder->inherits("QQuickFlickable") || holder->inherits("QQuickPopupItem"))
            return nullptr;
        if (!(holder->inherits("QQuickBasePositioner") || holder->inherits("QQuickLayout")) || holder->inherits("QQuickStackLayout"))
            continue;
        for (const QQuickItem *neighbour : holder->childItems()) {
            if (neighbour == branch || !shownOnScreen(neighbour))
                continue;
            if (const QQuickItem *found = look(neighbour))
                return found;
        }
    }
    return nullptr;
}

// A text that the edge of the form scrolling it cuts (a form that runs past its view, at the
// larger text sizes) whose part cut away lies under a text beside the view, the label under the
// form: to the eye the line drawn at the edge and that label overlap. That text; null when the
// text is seen whole, wholly scrolled away or cut over nothing. A list's rows are cut at its
// edges as it scrolls, and a bar drawn over a view covers what it cuts: neither counts.
const QQuickItem *cutAgainstTextBeyond(const QQuickItem *text, const QRectF &painted)
{
    const QQuickItem *view = text->parentItem();
    for (; view && !(view->inherits("QQuickFlickable") && view->clip()); view = view->parentItem()) {
        if (view->inherits("QQuickPopupItem"))
            return nullptr;
    }
    if (!view || view->inherits("QQuickItemView") || view->inherits("QQuickTableView"))
        return nullptr;
    const QRectF seen = seenPlace(view);
    if (seen.contains(painted) || !seen.intersects(painted))
        return nullptr;
    QList<const QQuickItem *> queue{text->window()->contentItem()};
    while (!queue.isEmpty()) {
        const QQuickItem *at = queue.takeFirst();
        if (at == view || !shownOnScreen(at) || at->inherits("QQuickPopupItem"))
            continue;
        for (const QQuickItem *child : at->childItems())
            queue.append(child);
        if (!isText(at) || at->property("text").toString().isEmpty() || at->width() <= 0)
            continue;
        const QRectF other = unclipped(at, paintedText(at).adjusted(1, 1, -1, -1));
        const QRectF overlap = painted & other;
        if (overlap.width() > 1 && overlap.height() > 1 && !other.intersects(seen))
            return at;
    }
    return nullptr;
}

// An item laid out beside the text that the painted text runs over; null when none. Spacers
// (empty plain items) are left out.
const QQuickItem *coveredNeighbour(const QQuickItem *text, const QRectF &painted)
{
    return inLaidOutNeighbours(text, [&](const QQuickItem *neighbour) -> const QQuickItem * {
        if (neighbour->width() <= 0 || neighbour->height() <= 0
            || (neighbour->metaObject() == &QQuickItem::staticMetaObject && neighbour->childItems().isEmpty()))
            return nullptr;
        const QRectF overlap = painted & neighbour->mapRectToScene(QRectF(0, 0, neighbour->width(), neighbour->height()));
        return overlap.width() > 1 && overlap.height() > 1 ? neighbour : nullptr;
    });
}

// A text laid out after this one (in a neighbour in a row, grid or layout that holds it, or
// inside such a neighbour) that the painted text touches or runs into so that the two read as
// one word; null when none.
const QQuickItem *runIntoNeighbour(const QQuickItem *text, const QRectF &painted)
{
    const QRectF reach = painted.adjusted(-1, 0, 1, 0);
    return inLaidOutNeighbours(text, [&](const QQuickItem *neighbour) -> const QQuickItem * {
        if (!neighbour->mapRectToScene(QRectF(0, 0, neighbour->width(), neighbour->height())).intersects(reach))
            return nullptr;
        return textRunInto(text, painted, neighbour);
    });
}

bool isQuickControl(const QQuickItem *item)
{
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox") || item->inherits("QQuickSlider")
           || item->inherits("QQuickSpinBox") || item->inherits("QQuickTextField");
}

bool isControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

QString declaringUrl(const QQuickItem *item)
{
    const QQmlContext *context = qmlContext(item);
    return context ? context->baseUrl().toString() : QString();
}

// The QML file of the module that declares the item, relative to the module
// ("files/screen/FileRow.qml"); empty for an item of Qt's own or of a test.
QString moduleFile(const QQuickItem *item)
{
    static const QString module = QStringLiteral("qrc:/Quorvel/");
    const QString url = declaringUrl(item);
    return url.startsWith(module) ? url.mid(module.size()) : QString();
}

// The module's file, else the file's name alone (a control's default label in Qt's style).
QString declaringFile(const QQuickItem *item)
{
    const QString file = moduleFile(item);
    return file.isEmpty() ? declaringUrl(item).section(QLatin1Char('/'), -1) : file;
}

// The item's type: a type declared in QML carries the number Qt gave it when it was
// registered, which depends on what the process loaded before ("Chip_QML_6841"): the name
// without it.
QString typeName(const QQuickItem *item)
{
    static const QRegularExpression registration(QStringLiteral("(_QMLTYPE_\\d+)?(_QML_\\d+)?$"));
    return QString::fromLatin1(item->metaObject()->className()).remove(registration);
}

QString describe(const QQuickItem *item)
{
    QString name = item->objectName();
    for (const QQuickItem *at = item->parentItem(); name.isEmpty() && at; at = at->parentItem())
        name = at->objectName().isEmpty() ? QString() : QStringLiteral("in ") + at->objectName();
    return QStringLiteral("%1 \"%2\" of %3").arg(typeName(item), name, declaringFile(item));
}

// The item's type and the file that declares it, without its name.
QString describeKind(const QQuickItem *item)
{
    return QStringLiteral("%1 of %2").arg(typeName(item), declaringFile(item));
}

// Accessible.ignored on the item: its attached object is one of its children.
bool accessibleIgnored(const QQuickItem *item)
{
    for (const QObject *child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child->property("ignored").toBool();
    }
    return false;
}

// A text set to wrap (Text.Wrap) that the layout has to break inside a word: a word of Latin
// letters (a hyphen or an apostrophe inside it, punctuation around it) wider than the text's
// line. Text.WordWrap lets such a word run past the width, which the width check tells; names,
// links and numbers are no words.
bool brokenInsideAWord(const QQuickItem *item, const QString &text)
{
    if (item->property("wrapMode").toInt() != 4 /* Text.Wrap */ || item->property("lineCount").toInt() < 2
        || item->property("fontSizeMode").toInt() != 0 /* Text.FixedSize */ || text.contains(QLatin1Char('<')))
        return false;
    const qreal line = item->width() - item->property("leftPadding").toReal() - item->property("rightPadding").toReal();
    const QFontMetricsF metrics(item->property("font").value<QFont>());
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (QString word : text.split(space, Qt::SkipEmptyParts)) {
        while (!word.isEmpty() && !word.front().isLetter())
            word.remove(0, 1);
        while (!word.isEmpty() && !word.back().isLetter())
            word.chop(1);
        const bool latinWord = !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) {
            return (c.isLetter() && c.script() == QChar::Script_Latin) || c == QLatin1Char('-') || c == QLatin1Char('\'');
        });
        if (latinWord && metrics.horizontalAdvance(word) > line + 0.5)
            return true;
    }
    return false;
}

bool hasHanText(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

struct Table {
    QSet<QString> keys;   // the program's texts it has a row for
    QSet<QString> values; // what it makes of them
};

const Table &table(const QString &language)
{
    static QHash<QString, Table> tables;
    auto found = tables.find(language);
    if (found == tables.end()) {
        QFile file(QStringLiteral(":/i18n/%1/Localizable.json").arg(language));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QJsonObject rows = QJsonDocument::fromJson(file.readAll()).object();
        Table made;
        for (auto row = rows.begin(); row != rows.end(); ++row) {
            made.keys.insert(row.key());
            made.values.insert(row.value().toString());
        }
        found = tables.insert(language, made);
    }
    return *found;
}

const QSet<QString> &tableKeys(const QString &language)
{
    return table(language).keys;
}

// The printf-style and numbered places of a format ("%lld", "%1$@", "%.1f", "%1").
const QRegularExpression &formatPlace()
{
    static const QRegularExpression place(QStringLiteral("%(?:\\d+\\$)?[-+#0-9.]*(?:ll[duxX]|l[duxX]|[diuxXfeg@s])|%\\d+"));
    return place;
}

// What a format reads as once filled in: its words as they stand, a number in a number's place
// ("文件 %lld" is not "文件 2.txt"), anything in a text's.
QRegularExpression filledIn(const QString &format)
{
    QString pattern;
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = formatPlace().globalMatch(format); it.hasNext();) {
        const QRegularExpressionMatch place = it.next();
        const QChar conversion = place.captured().back();
        const QString filled = QStringLiteral("diu").contains(conversion) ? QStringLiteral("[-+]?\\d[\\d,]*")
                             : QStringLiteral("feg").contains(conversion) ? QStringLiteral("[-+]?[\\d.,]+(?:e[-+]?\\d+)?")
                             : QStringLiteral("xX").contains(conversion)  ? QStringLiteral("[0-9a-fA-F]+")
                                                                          : QStringLiteral(".*?");
        pattern += QRegularExpression::escape(format.mid(at, place.capturedStart() - at)) + filled;
        at = place.capturedEnd();
    }
    pattern += QRegularExpression::escape(format.mid(at));
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern), QRegularExpression::DotMatchesEverythingOption);
}

// A format of the tables with Chinese words of its own ("已选 %lld 项"; not "%@（%@）"), and its
// longest stretch of words, which a text filled in from it contains.
struct ChineseFormat {
    QString key;
    QString longestWords;
    QRegularExpression filled;
};

const QList<ChineseFormat> &chineseFormats()
{
    static const QList<ChineseFormat> formats = [] {
        QList<ChineseFormat> made;
        QSet<QString> keys = tableKeys(QStringLiteral("en"));
        keys.unite(tableKeys(QStringLiteral("zh-Hant")));
        for (const QString &key : std::as_const(keys)) {
            if (!formatPlace().match(key).hasMatch())
                continue;
            QString longest;
            for (const QString &words : key.split(formatPlace(), Qt::SkipEmptyParts)) {
                if (hasHanText(words) && words.size() > longest.size())
                    longest = words;
            }
            if (!longest.isEmpty())
                made << ChineseFormat{key, longest, filledIn(key)};
        }
        return made;
    }();
    return formats;
}

// A text of the program shown in Chinese in another language: one the table in use translates
// (it was not looked up, or looked up in the language before), or one another table has a row
// for and the one in use has not. A text filled in from a format ("0 项", "版本 2.3.1 (Build
// 77)") is read as its format: one that reads as the Chinese format filled in and not as its
// translation.
bool untranslated(const QString &text, const QString &language)
{
    if (language == QLatin1String("zh-Hans") || !hasHanText(text))
        return false;
    // The table's own word for another text ("文档" is "文件" in Traditional Chinese, and "文件"
    // is a key as well).
    if (table(language).values.contains(text) && language != QLatin1String("en"))
        return false;
    if (czk::AppLanguageBundle::localized(text) != text)
        return true;
    const QString other = language == QLatin1String("en") ? QStringLiteral("zh-Hant") : QStringLiteral("en");
    if (tableKeys(other).contains(text) && !tableKeys(language).contains(text))
        return true;
    static QHash<QString, bool> formattedSeen; // language and text -> read as an untranslated format
    const QString seenKey = language + QLatin1Char('\n') + text;
    if (const auto seen = formattedSeen.constFind(seenKey); seen != formattedSeen.cend())
        return *seen;
    bool fault = false;
    for (const ChineseFormat &format : chineseFormats()) {
        if (!text.contains(format.longestWords) || !format.filled.match(text).hasMatch())
            continue;
        const QString translated = czk::AppLanguageBundle::localized(format.key);
        const bool noRow = tableKeys(other).contains(format.key) && !tableKeys(language).contains(format.key);
        if ((translated != format.key || noRow) && !filledIn(translated).match(text).hasMatch()) {
            fault = true;
            break;
        }
    }
    formattedSeen.insert(seenKey, fault);
    return fault;
}

// The text behind a bullet that a list of notes puts before each ("· 验证通过后…"); the text
// itself when it has none.
QString withoutBullet(const QString &text)
{
    static const QRegularExpression bullet(QStringLiteral("^\\s*[\u00b7\u2022\u30fb\u2027]\\s*"));
    return QString(text).remove(bullet);
}

// A text that allowed.txt says is shown as it comes ("<file>#<objectName>", the name perhaps
// ending in * for every name that begins so).
bool shownVerbatim(const QStringList &verbatim, const QString &inFile, const QString &objectName)
{
    if (objectName.isEmpty())
        return false;
    const QString named = inFile + objectName;
    return std::any_of(verbatim.begin(), verbatim.end(), [&](const QString &entry) {
        return entry.endsWith(QLatin1Char('*')) ? named.startsWith(entry.chopped(1)) : named == entry;
    });
}

} // namespace

QStringList ScreenHarness::cutAgainstTextBeyondFaults() const
{
    QStringList faults;
    if (!m_window)
        return faults;
    QList<const QQuickItem *> queue{m_window->contentItem()};
    while (!queue.isEmpty()) {
        const QQuickItem *item = queue.takeFirst();
        if (!shownOnScreen(item))
            continue;
        for (const QQuickItem *child : item->childItems())
            queue.append(child);
        if (!isText(item) || item->property("text").toString().isEmpty() || item->width() <= 0)
            continue;
        const QRectF painted = unclipped(item, paintedText(item).adjusted(1, 1, -1, -1));
        if (const QQuickItem *beyond = painted.isEmpty() ? nullptr : cutAgainstTextBeyond(item, painted))
            faults << QStringLiteral("cut by its view's edge against %1 (%2): %3 (%4)")
                          .arg(describe(beyond), beyond->property("text").toString().left(20), describe(item),
                               item->property("text").toString().left(40));
    }
    return faults;
}

QStringList ScreenHarness::layoutFaults(const QStringList &mayElide, const QStringList &dataTexts, const QStringList &verbatim) const
{
    QStringList faults;
    if (!m_window)
        return faults;
    const QString language = UiLanguage::shared().code();
    const QRectF windowRect(QPointF(0, 0), m_window->size());
    // Reading an item's properties and accessible interface can run bindings that destroy
    // items further down the queue (a web view's placeholder, a loader's old content): those
    // are skipped, not read. Guarded as objects: the guard's cast to an item is of Qt's headers,
    // compiled with the sanitizer build's type check elsewhere (see tests/app/CMakeLists.txt).
    QList<QPointer<QObject>> queue{m_window->contentItem()};
    while (!queue.isEmpty()) {
        auto *item = static_cast<QQuickItem *>(queue.takeFirst().data());
        if (!item)
            continue;
        for (QQuickItem *child : item->childItems())
            queue.append(child);
        if (!shownOnScreen(item) || item->width() <= 0 || item->height() <= 0)
            continue;
        // A RowText is a text too, drawn by the row's canvas (the lists' rows), with the
        // properties of a Text that the checks read.
        const QString text = isText(item) ? item->property("text").toString() : QString();
        if (!text.isEmpty()) {
            const QString shown = QStringLiteral("%1 (%2)").arg(describe(item), text.left(40));
            const QString inFile = declaringFile(item) + QLatin1Char('#');
            const bool elisionAsked = mayElide.contains(item->objectName())
                                      || (!item->objectName().isEmpty() && mayElide.contains(inFile + item->objectName()))
                                      || (item->property("elide").toInt() != 3 /* Text.ElideNone */ && mayElide.contains(inFile + QLatin1Char('*')));
            if (item->property("truncated").toBool() && !elisionAsked)
                faults << QStringLiteral("cut off: ") + shown;
            // The painted text: its content size at its alignment.
            const qreal contentWidth = item->property("contentWidth").toReal();
            const QRectF whole = paintedText(item).adjusted(1, 1, -1, -1);
            // What an item that clips above it cuts away is not painted: it lies over nothing,
            // but the text is cut off, unless the screen cuts it there on purpose.
            const QRectF painted = unclipped(item, whole);
            // A text that neither wraps nor elides to its width runs on over what lies beside it.
            if (contentWidth > item->width() + 1 && !(item->property("truncated").toBool() && !elisionAsked))
                faults << QStringLiteral("past its width: ") + shown;
            else if (!dataTexts.contains(text) && brokenInsideAWord(item, text))
                faults << QStringLiteral("broken inside a word: ") + shown;
            const QQuickItem *frame = framingAncestor(item);
            if (!painted.isEmpty() && !windowBounds(item, windowRect).contains(painted))
                faults << QStringLiteral("past the window: ") + shown;
            else if (frame && !frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).contains(whole)
                     && !(frame->clip() && elisionAsked))
                faults << QStringLiteral("past its %1: ").arg(describe(frame)) + shown;
            if (const QQuickItem *neighbour = painted.isEmpty() ? nullptr : coveredNeighbour(item, painted))
                faults << QStringLiteral("over its neighbour %1: ").arg(describe(neighbour)) + shown;
            else if (const QQuickItem *other = painted.isEmpty() ? nullptr : runIntoNeighbour(item, unclipped(item, paintedText(item))))
                faults << QStringLiteral("runs into its neighbour %1 (%2): ").arg(describe(other), other->property("text").toString().left(20)) + shown;
            else if (const QQuickItem *column = painted.isEmpty() ? nullptr : overrunColumn(item, painted))
                faults << QStringLiteral("past its %1: ").arg(describe(column)) + shown;
            if (!dataTexts.contains(text) && !shownVerbatim(verbatim, inFile, item->objectName())
                && (untranslated(text, language) || (withoutBullet(text) != text && untranslated(withoutBullet(text), language))))
                faults << QStringLiteral("not in %1: ").arg(language) + shown;
        }
        // Qt Quick Controls' own label of a control (a menu item's, a list's row) takes a single
        // "&" for the mark of a shortcut key: it draws the next letter underlined and drops the
        // "&" ("Add Date & Time" reads "Add Date_Time").
        if (item->inherits("QQuickIconLabel")) {
            const QString label = item->property("text").toString();
            if (QString(label).remove(QStringLiteral("&&")).contains(u'&'))
                faults << QStringLiteral("\"&\" taken for a shortcut mark: %1 (%2)").arg(describe(item), label.left(40));
        }
        // A dialog (a modal popup) is told by its name, its heading.
        if (item->inherits("QQuickPopupItem") && item->parent() && item->parent()->property("modal").toBool()) {
            QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(item);
            if (!dialog || dialog->text(QAccessible::Name).trimmed().isEmpty()) {
                const auto *content = item->parent()->property("contentItem").value<QQuickItem *>();
                faults << QStringLiteral("unnamed dialog: \"%1\" of %2")
                              .arg(item->parent()->objectName(), content ? declaringFile(content) : QString());
            }
        }
        // A field that is ignored stands behind another. A control of Qt Quick Controls takes
        // its text (a field its placeholder) for its name once a screen reader asks; a password
        // field takes none, and is named as the bus names it.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        if (!(accessible && isControlRole(accessible->role())) && !isQuickControl(item))
            continue;
        const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
        const bool password = accessible && accessible->state().passwordEdit;
        if (item->isEnabled() && !accessibleIgnored(item) && name.trimmed().isEmpty()
            && (password
                || (!(accessible && !accessible->text(QAccessible::Description).trimmed().isEmpty())
                    && item->property("text").toString().trimmed().isEmpty()
                    && item->property("placeholderText").toString().trimmed().isEmpty())))
            faults << QStringLiteral("no accessible name: ") + describe(item);
        // A control cut away by an item that clips above it is past the window only as far as
        // it is seen (its text, if any, tells the cut).
        const QRectF seen = unclipped(item, sceneRect(item).adjusted(1, 1, -1, -1));
        if (!seen.isEmpty() && !windowBounds(item, windowRect).contains(seen))
            faults << QStringLiteral("past the window: %1 (%2)").arg(describe(item), name.left(40));
    }
    return faults;
}

QStringList ScreenHarness::layoutFaultsAtRest(const QStringList &mayElide, const QStringList &dataTexts, const QStringList &verbatim)
{
    const QStringList faults = layoutFaults(mayElide, dataTexts, verbatim);
    if (faults.isEmpty())
        return faults;
    // At rest already, this costs 120 ms, and only on a screen with a fault.
    settleLayout();
    return layoutFaults(mayElide, dataTexts, verbatim);
}

namespace {

void collectClippedShowing(QAccessibleInterface *node, QStringList &faults, int depth)
{
    if (!node || depth > 200)
        return;
    const QAccessible::State state = node->state();
    if (state.invisible || state.offscreen)
        return;
    if (auto *item = qobject_cast<QQuickItem *>(node->object())) {
        const QRectF place = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        QRectF seen = place;
        for (const QQuickItem *at = item->parentItem(); at && !seen.isEmpty(); at = at->parentItem()) {
            if (at->clip())
                seen &= at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
        }
        if (!place.isEmpty() && seen.isEmpty())
            faults << QStringLiteral("showing though clipped: %1 (%2) at y %3")
                          .arg(describe(item), node->text(QAccessible::Name).left(40))
                          .arg(place.top());
    }
    for (int i = 0; i < node->childCount(); ++i)
        collectClippedShowing(node->child(i), faults, depth + 1);
}

} // namespace

void ScreenHarness::writeVariantsWithClipsOffTheBus(const QString &name, const QStringList &pngLanguages)
{
    writeVariants(
        name,
        [&] {
            settle();
            EXPECT_EQ(clippedShowingFaults(), QStringList()) << name.toStdString();
        },
        pngLanguages);
}

QStringList ScreenHarness::clippedShowingFaults() const
{
    QStringList faults;
    if (m_window)
        collectClippedShowing(QAccessible::queryAccessibleInterface(m_window.get()), faults, 0);
    return faults;
}

namespace {

// The popups shown in the window now (menus among them), their own items, lowest first.
QList<QQuickItem *> shownPopupItems(QQuickWindow *window)
{
    QList<QQuickItem *> popups;
    for (QQuickItem *child : window->contentItem()->childItems()) {
        if (!child->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem *item : child->childItems()) {
            if (item->inherits("QQuickPopupItem") && item->isVisible())
                popups << item;
        }
    }
    return popups;
}

bool holdsItem(const QQuickItem *outer, const QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (item == outer)
            return true;
    }
    return false;
}

QString namedItem(QQuickItem *item)
{
    if (!item)
        return QStringLiteral("nothing");
    const QString name = ScreenHarness::accessibleName(item);
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(item->metaObject()->className()),
                                           name.isEmpty() ? item->objectName() : name);
}

} // namespace

QList<QQuickItem *> ScreenHarness::popupTriggers() const
{
    QList<QQuickItem *> triggers;
    findItem(m_window.get(), [&](QQuickItem *item) {
        // Qt tells a button as a push button whatever its declared role: the view's declaration.
        const QObject *declared = WindowAccessibility::attachedAccessible(item);
        if (shownOnScreen(item) && item->isEnabled() && declared
            && declared->property("role").toInt() == QAccessible::ButtonMenu)
            triggers << item;
        return false;
    });
    return triggers;
}

QStringList ScreenHarness::popupKeyFaults(QQuickItem *trigger, bool byKeys)
{
    QStringList faults;
    QQuickWindow *window = m_window.get();
    const QString what = QStringLiteral("%1 by %2: ").arg(namedItem(trigger), byKeys ? u"the keys" : u"a click");
    if (byKeys) {
        trigger->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
    } else {
        click(trigger);
    }
    if (!waitUntil([&] { return !shownPopupItems(window).isEmpty(); }))
        return {what + QStringLiteral("opens nothing")};
    // A popup made for each opening goes with its closing.
    QPointer<QQuickItem> popup = shownPopupItems(window).constLast();
    const auto focused = [&] { return window->activeFocusItem(); };
    if (!waitUntil([&] { return holdsItem(popup, focused()) && focused() != popup; }))
        faults << what + QStringLiteral("the keys stay on ") + namedItem(focused());
    // A menu of Qt's marks its current item by highlighting it.
    else if (!focused()->property("visualFocus").toBool() && !focused()->property("highlighted").toBool())
        faults << what + QStringLiteral("no mark on the current choice ") + namedItem(focused());
    if (accessibleName(popup).trimmed().isEmpty())
        faults << what + QStringLiteral("unnamed on the bus");
    // Where the keys can be inside it: Down has somewhere to go only with two.
    int places = 0;
    findItem(window, [&](QQuickItem *item) {
        places += item != popup && holdsItem(popup, item) && shownOnScreen(item) && item->isEnabled()
                  && (item->activeFocusOnTab() || item->inherits("QQuickMenuItem"));
        return false;
    });
    for (const Qt::Key pressed : {Qt::Key_Down, Qt::Key_Tab}) {
        const QString name = pressed == Qt::Key_Down ? QStringLiteral("Down") : QStringLiteral("Tab");
        QQuickItem *before = focused();
        key(pressed);
        if (!popup || !popup->isVisible())
            return faults << what + QStringLiteral("closed by ") + name;
        if (!holdsItem(popup, focused()))
            faults << what + name + QStringLiteral(" takes the keys out to ") + namedItem(focused());
        else if (pressed == Qt::Key_Down && focused() == before && places > 1)
            faults << what + QStringLiteral("Down does nothing");
    }
    key(Qt::Key_Escape);
    if (!waitUntil([&] { return !popup || !popup->isVisible(); })) {
        faults << what + QStringLiteral("Esc leaves it open");
        popup->parent()->setProperty("visible", false);
    }
    if (!waitUntil([&] { return focused() == trigger; }))
        faults << what + QStringLiteral("the keys go back to ") + namedItem(focused());
    else if (byKeys && !trigger->property("visualFocus").toBool())
        faults << what + QStringLiteral("the trigger has the keys back without its mark");
    settle();
    return faults;
}

QStringList ScreenHarness::popupKeyFaultsBothWays(QQuickItem *trigger)
{
    if (!trigger)
        return {QStringLiteral("no trigger")};
    QStringList faults;
    if (!popupTriggers().contains(trigger))
        faults << namedItem(trigger) + QStringLiteral(": does not say it opens a popup");
    for (const bool byKeys : {true, false})
        faults << popupKeyFaults(trigger, byKeys);
    return faults;
}

QString ScreenHarness::accessibleName(QQuickItem *item)
{
    QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

namespace {

void walkAccessibleTree(QAccessibleInterface *node, ScreenHarness::AccessibleTree &tree)
{
    if (!node)
        return;
    QString told = node->text(QAccessible::Name) + QLatin1Char('|') + node->text(QAccessible::Description)
        + QLatin1Char('|') + node->text(QAccessible::Value);
    if (QAccessibleTextInterface *text = node->textInterface())
        told += QLatin1Char('|') + text->text(0, text->characterCount());
    tree.told += told + QLatin1Char('\n');
    if (!node->state().invisible)
        tree.shown += told + QLatin1Char('\n');
    if (node->state().passwordEdit)
        tree.passwordFields << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
        walkAccessibleTree(node->child(i), tree);
}

} // namespace

ScreenHarness::AccessibleTree ScreenHarness::accessibleTree() const
{
    AccessibleTree tree;
    walkAccessibleTree(QAccessible::queryAccessibleInterface(window()), tree);
    return tree;
}

QAccessible::Role ScreenHarness::accessibleRole(QQuickItem *item)
{
    QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return accessible ? accessible->role() : QAccessible::NoRole;
}

QRectF ScreenHarness::sceneRect(const QQuickItem *item) const
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

namespace {
// The surfaces of their own that views of the window draw in, shown, each with its place in the
// window: its child windows (a popover of its own) and the windows over it that draw a part of
// it (a sheet's web page in a window of its own, `partOfTransientParent`).
std::vector<std::pair<QQuickWindow *, QPoint>> surfacesOver(QQuickWindow *window)
{
    std::vector<std::pair<QQuickWindow *, QPoint>> surfaces;
    for (QObject *child : window->children()) {
        if (auto *surface = qobject_cast<QQuickWindow *>(child); surface && surface->isVisible())
            surfaces.emplace_back(surface, surface->position());
    }
    for (QWindow *top : QGuiApplication::topLevelWindows()) {
        auto *surface = qobject_cast<QQuickWindow *>(top);
        if (surface && surface->isVisible() && surface->transientParent() == window
            && surface->property("partOfTransientParent").toBool())
            surfaces.emplace_back(surface, surface->position() - window->position());
    }
    return surfaces;
}

// The window's picture as the display shows it: with the surfaces over it laid in at their places.
QImage windowPicture(QQuickWindow *window)
{
    QImage image = window->grabWindow();
    QPainter painter;
    for (const auto &[surface, place] : surfacesOver(window)) {
        if (!painter.isActive())
            painter.begin(&image);
        painter.drawImage(QPointF(place), surface->grabWindow());
    }
    return image;
}
} // namespace

QImage ScreenHarness::grab()
{
    settle();
    return windowPicture(m_window.get());
}

std::optional<QPoint> ScreenHarness::pointAfterSettling(const QQuickItem *item, std::optional<QPointF> local)
{
    const QPointer<const QQuickItem> guard(item);
    settle();
    if (!guard) {
        ADD_FAILURE() << "the item was destroyed while the view settled (a list rebuilt its delegates?)";
        return std::nullopt;
    }
    return windowPoint(item, local);
}

QColor ScreenHarness::pixel(const QQuickItem *item, std::optional<QPointF> local)
{
    const std::optional<QPoint> found = pointAfterSettling(item, local);
    if (!found)
        return QColor();
    const QPoint point = *found;
    const QImage image = windowPicture(m_window.get());
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(QPoint(qFloor(point.x() * ratio), qFloor(point.y() * ratio)));
}

void ScreenHarness::click(const QQuickItem *item, std::optional<QPointF> local)
{
    if (const std::optional<QPoint> point = pointAfterSettling(item, local)) {
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, *point);
        settle();
    }
}

void ScreenHarness::press(const QQuickItem *item, QPointF local)
{
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, windowPoint(item, local));
    settle();
}

void ScreenHarness::moveTo(const QQuickItem *item, QPointF local)
{
    QTest::mouseMove(m_window.get(), windowPoint(item, local));
    settle();
}

void ScreenHarness::release(const QQuickItem *item, QPointF local)
{
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, windowPoint(item, local));
    settle();
}

void ScreenHarness::hover(const QQuickItem *item)
{
    if (const std::optional<QPoint> point = pointAfterSettling(item, std::nullopt)) {
        // The application drops a move to where the pointer already is (the last move of an
        // earlier case may have ended there, over another window): a step beside the point
        // first, so that the move onto it always arrives.
        QTest::mouseMove(m_window.get(), *point + QPoint(1, 1));
        QTest::mouseMove(m_window.get(), *point);
        settle();
    }
}

void ScreenHarness::unhover()
{
    // Just outside the window's corner. (QTest takes a null point, (0, 0), for the window's
    // centre.)
    QTest::mouseMove(m_window.get(), QPoint(-1, -1));
    settle();
}

void ScreenHarness::key(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window.get(), Qt::Key(key), modifiers);
    settle();
}

QStringList ScreenHarness::focusOutOfSight(const QQuickItem *view, const QQuickItem *until, int presses)
{
    QStringList faults;
    bool inside = false;
    for (int press = 0; press < presses && !(until && until->hasActiveFocus()); ++press) {
        key(Qt::Key_Tab);
        QQuickItem *focused = m_window->activeFocusItem();
        if (!focused || !view->isAncestorOf(focused))
            continue;
        inside = true;
        const QRectF place = sceneRect(focused), sight = sceneRect(view);
        if (place.top() < sight.top() - 0.5 || place.bottom() > sight.bottom() + 0.5)
            faults << QStringLiteral("focused out of sight: %1 \"%2\" at %3..%4, the view %5..%6")
                          .arg(QString::fromUtf8(focused->metaObject()->className()), accessibleName(focused))
                          .arg(place.top())
                          .arg(place.bottom())
                          .arg(sight.top())
                          .arg(sight.bottom());
    }
    if (until && !until->hasActiveFocus())
        faults << QStringLiteral("Tab never reached %1").arg(until->objectName());
    if (!inside)
        faults << QStringLiteral("Tab reached nothing inside %1").arg(view->objectName());
    return faults;
}

void ScreenHarness::type(const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, m_window.get(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    settle();
}

QString ScreenHarness::writePng(const QString &name)
{
    // A run of the same cases under another renderer keeps its pictures apart from the
    // software renderer's, the pixel-stable ones to look at.
    QString folder = QStringLiteral(QUORVEL_SCREENSHOT_DIR);
    if (const QString subfolder = qEnvironmentVariable("QUORVEL_SCREENSHOT_SUBDIR"); !subfolder.isEmpty())
        folder += QLatin1Char('/') + subfolder;
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    settleHelpTooltips();
    EXPECT_TRUE(grab().save(path)) << path.toStdString();
    return path;
}

namespace {

// What this process swept, for the check that runs after the screen tests: a file of its own in
// $QUORVEL_SWEEP_RECORDS with the variants run, the faults found, the module's QML files shown
// and the time the sweep took, a line each. Nothing is recorded without that folder.
class SweepRecord {
public:
    static SweepRecord &shared()
    {
        static SweepRecord record;
        return record;
    }
    void add(const QByteArray &lines)
    {
        if (m_file.isOpen()) {
            m_file.write(lines);
            m_file.flush();
        }
    }
    // The files shown in the window that this process has not recorded yet.
    QByteArray newlyShown(QQuickWindow *window)
    {
        QByteArray lines;
        if (!m_file.isOpen())
            return lines;
        QList<QQuickItem *> queue{window->contentItem()};
        while (!queue.isEmpty()) {
            QQuickItem *item = queue.takeFirst();
            queue.append(item->childItems());
            const QString file = moduleFile(item);
            if (!file.isEmpty() && shownOnScreen(item) && !m_shown.contains(file)) {
                m_shown.insert(file);
                lines += "shown\t" + file.toUtf8() + '\n';
            }
        }
        return lines;
    }

private:
    SweepRecord()
    {
        const QString folder = qEnvironmentVariable("QUORVEL_SWEEP_RECORDS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        m_file.setFileName(QStringLiteral("%1/%2.tsv").arg(folder).arg(QCoreApplication::applicationPid()));
        EXPECT_TRUE(m_file.open(QIODevice::Append | QIODevice::Text)) << m_file.fileName().toStdString();
        m_process = QFileInfo(QCoreApplication::applicationFilePath()).fileName() + qEnvironmentVariable("GTEST_SHARD_INDEX");
        add("process\t" + m_process.toUtf8() + "\tstarted\n");
    }
    // At the process's end: the process by its binary and shard, and whether it ran all its
    // cases (one that crashed or was stopped never says so, and is known by its start alone).
    ~SweepRecord()
    {
        add("process\t" + m_process.toUtf8() + (GTEST_FLAG_GET(filter) == "*" ? "\tall cases\n" : "\tsome cases\n"));
    }
    QString m_process;
    QFile m_file;
    QSet<QString> m_shown;
};

// Every process that sweeps records its start before its first case, whether or not a case of
// its share sweeps a screen: the check after the sweep tells one that died from one not run.
class SweepRecordAtStart : public ::testing::Environment {
public:
    void SetUp() override { SweepRecord::shared(); }
};
[[maybe_unused]] ::testing::Environment *const g_sweepRecordAtStart =
    ::testing::AddGlobalTestEnvironment(new SweepRecordAtStart);

} // namespace

namespace {

// The known faults of known-faults.txt, each without its variant.
const QSet<QString> &knownFaults()
{
    static const QSet<QString> known = [] {
        QSet<QString> any;
        for (const QString &key : sweep::readKnownFaults(sweep::listFolder() + QStringLiteral("/known-faults.txt")))
            any.insert(sweep::anyVariant(key));
        return any;
    }();
    return known;
}

} // namespace

namespace {

// WCAG's relative luminance of an opaque colour.
double luminance(const QColor &colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool enabledAll(const QQuickItem *item)
{
    for (const QQuickItem *at = item; at; at = at->parentItem())
        if (!at->isEnabled())
            return false;
    return true;
}

double effectiveOpacity(const QQuickItem *item)
{
    double opacity = 1;
    for (const QQuickItem *at = item; at; at = at->parentItem())
        opacity *= at->opacity();
    return opacity;
}

// The colour most pixels of the region show: with the texts hidden, what lies behind them.
std::optional<QColor> commonColour(const QImage &image, const QRegion &region)
{
    QHash<QRgb, int> counts;
    for (const QRect &rect : region)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return most > 0 ? std::optional(QColor(best)) : std::nullopt;
}

// Every item that draws text: Text and Label (a field's placeholder among them), a row canvas's
// RowText, and the typed text of fields and editors.
bool drawsText(const QQuickItem *item)
{
    return isText(item) || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// The colours a text is drawn in: its own, and in styled or rich text its links' and the
// colours its markup gives (<font color="…">).
QList<QColor> textColours(const QQuickItem *item, const QString &text)
{
    QList<QColor> colours{item->property("color").value<QColor>()};
    const bool plain = item->property("textFormat").isValid() && item->property("textFormat").toInt() == 0;
    if (plain || !text.contains(QLatin1Char('<')))
        return colours;
    static const QRegularExpression fontColour(QStringLiteral("<font[^>]*\\bcolor\\s*=\\s*[\"']?([#\\w]+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpressionMatch &match : fontColour.globalMatch(text)) {
        if (const QColor colour = QColor::fromString(match.captured(1)); colour.isValid())
            colours << colour;
    }
    if (text.contains(QLatin1String("<a "), Qt::CaseInsensitive) && item->property("linkColor").isValid())
        colours << item->property("linkColor").value<QColor>();
    return colours;
}

// Hides every text of the list while it lives, so that the window's picture shows what lies
// behind them, and shows them again when it ends. A text with no items of its own (a Text, a
// Label without a background) is hidden by its opacity, which goes round its colour's bindings
// and animations; one holding items (a field's background, a label's) or drawn by its row's
// canvas is given a clear colour instead, which leaves its items drawn.
class HiddenTexts {
public:
    explicit HiddenTexts(const QList<QQuickItem *> &texts)
    {
        for (QQuickItem *item : texts) {
            const bool holdsItems = std::any_of(item->childItems().cbegin(), item->childItems().cend(),
                                                [](const QQuickItem *child) { return child->isVisible(); });
            if (holdsItems || item->inherits("quorvel::RowText")) {
                m_coloured.push_back({item, item->property("color")});
                item->setProperty("color", QColor(Qt::transparent));
            } else {
                m_faded.push_back({item, item->opacity()});
                item->setOpacity(0);
            }
        }
    }
    ~HiddenTexts()
    {
        for (const auto &[item, colour] : m_coloured)
            if (item)
                item->setProperty("color", colour);
        for (const auto &[item, opacity] : m_faded)
            if (item)
                item->setOpacity(opacity);
    }
    HiddenTexts(const HiddenTexts &) = delete;
    HiddenTexts &operator=(const HiddenTexts &) = delete;

private:
    std::vector<std::pair<QPointer<QQuickItem>, QVariant>> m_coloured;
    std::vector<std::pair<QPointer<QQuickItem>, qreal>> m_faded;
};

// The film: the items that show a video's frames, which differ from run to run and from moment
// to moment. What lies over them is read against the worst frame: while it lives, each of them is
// covered by a rectangle of its own (drawn over everything the item holds), white or black.
bool isFilm(const QQuickItem *item)
{
    return item->inherits("quorvel::EngineVideoView") || item->inherits("quorvel::SubtitlePictureItem")
           || item->inherits("quorvel::FFVideoView");
}

class FilmCovers {
public:
    FilmCovers(QQmlEngine *engine, const QList<QQuickItem *> &films)
    {
        if (films.isEmpty())
            return;
        QQmlComponent component(engine);
        component.setData("import QtQuick\nRectangle {}", QUrl());
        for (QQuickItem *film : films) {
            auto *cover = qobject_cast<QQuickItem *>(component.create());
            if (!cover)
                continue;
            cover->setParentItem(film);
            cover->setSize(film->size());
            cover->setZ(1e9);
            m_covers.emplace_back(cover);
        }
    }
    ~FilmCovers()
    {
        for (const QPointer<QQuickItem> &cover : m_covers)
            delete cover.data();
    }
    FilmCovers(const FilmCovers &) = delete;
    FilmCovers &operator=(const FilmCovers &) = delete;
    bool empty() const { return m_covers.empty(); }
    void paint(const QColor &colour)
    {
        for (const QPointer<QQuickItem> &cover : m_covers)
            if (cover)
                cover->setProperty("color", colour);
    }

private:
    std::vector<QPointer<QQuickItem>> m_covers;
};

// A text's edge: an outline or shadow drawn as copies of the same words a pixel or two off,
// under it, or drawn by the text itself (Text.Outline). The copies are no texts to read. When the
// edge lies on every side of the glyphs (an outline), the text reads against the edge; a shadow
// to one side leaves the text on what lies behind.
struct Edges {
    QSet<const QQuickItem *> copies;
    QHash<const QQuickItem *, QList<QColor>> outlines; // a text's outline colours, as drawn
};

Edges findEdges(const QList<QQuickItem *> &texts)
{
    Edges edges;
    QHash<QString, QList<QQuickItem *>> byText;
    for (QQuickItem *item : texts) {
        if (item->inherits("QQuickText"))
            byText[item->property("text").toString()] << item;
    }
    for (QQuickItem *text : texts) {
        if (!text->inherits("QQuickText"))
            continue;
        // Text.Outline: the text draws its outline itself.
        if (text->property("style").toInt() == 1) {
            const QColor outline = text->property("styleColor").value<QColor>();
            if (outline.alpha() > 0)
                edges.outlines[text] << outline;
        }
        const QPointF at = text->mapToScene(QPointF(0, 0));
        bool left = false, right = false, up = false, down = false;
        QList<QColor> colours;
        for (const QQuickItem *other : byText.value(text->property("text").toString())) {
            if (other == text || !drawnAbove(text, other) || std::abs(other->width() - text->width()) > 1
                || std::abs(other->height() - text->height()) > 1
                || other->property("font").value<QFont>().pixelSize() != text->property("font").value<QFont>().pixelSize())
                continue;
            const QPointF offset = other->mapToScene(QPointF(0, 0)) - at;
            if (std::abs(offset.x()) > 3 || std::abs(offset.y()) > 3 || offset.isNull())
                continue;
            edges.copies.insert(other);
            left = left || offset.x() < 0;
            right = right || offset.x() > 0;
            up = up || offset.y() < 0;
            down = down || offset.y() > 0;
            QColor colour = other->property("color").value<QColor>();
            colour.setAlphaF(float(colour.alphaF() * effectiveOpacity(other) / std::max(0.01, effectiveOpacity(text))));
            colours << colour;
        }
        if (left && right && up && down)
            edges.outlines[text] << colours;
    }
    return edges;
}

QColor over(const QColor &top, double alpha, const QColor &under)
{
    return QColor::fromRgbF(float(top.redF() * alpha + under.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + under.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + under.blueF() * (1 - alpha)));
}

} // namespace

QStringList ScreenHarness::contrastFaultsAtRest()
{
    QStringList faults = contrastFaults();
    // At rest already, a screen with a fault costs one settling and one read more.
    for (int read = 0; read < 5 && !faults.isEmpty(); ++read) {
        settleLayout();
        settleAnimations();
        QStringList again = contrastFaults();
        if (again == faults)
            break;
        faults = std::move(again);
    }
    return faults;
}

QStringList ScreenHarness::contrastFaults()
{
    QStringList faults;
    if (!m_window)
        return faults;
    settle();
    const qreal dpi = m_window->screen() ? m_window->screen()->logicalDotsPerInch() : 96;
    // Under a modal popup only the popups are read: what lies under its dimming is not there to
    // be read.
    const auto inPopup = [](const QQuickItem *item) {
        for (const QQuickItem *at = item; at; at = at->parentItem())
            if (at->inherits("QQuickPopupItem"))
                return true;
        return false;
    };
    bool modalShown = false;
    QList<std::pair<const QQuickItem *, QRegion>> covers;
    // An in-window prompt dims what lies under it with a translucent rectangle over (nearly) the
    // whole window: what lies under it is not there to be read either.
    const QRectF windowArea(QPointF(0, 0), m_window->size());
    const auto isScrim = [&](const QQuickItem *item) {
        if (!item->inherits("QQuickRectangle") || !shownOnScreen(item))
            return false;
        const double alpha = item->property("color").value<QColor>().alphaF() * effectiveOpacity(item);
        const QRectF seen = seenPlace(item) & windowArea;
        return alpha >= 0.2 && alpha < 1 && seen.width() * seen.height() >= 0.5 * windowArea.width() * windowArea.height();
    };
    QList<const QQuickItem *> scrims;
    // Translucent fills (a popover's shadow, a tint): one drawn over a text tints its glyphs as it
    // tints what lies behind them.
    QList<const QQuickItem *> veils;
    {
        QList<QQuickItem *> all{m_window->contentItem()};
        while (!all.isEmpty()) {
            QQuickItem *item = all.takeFirst();
            all.append(item->childItems());
            modalShown = modalShown
                         || (item->inherits("QQuickPopupItem") && item->isVisible() && item->parent()
                             && item->parent()->property("modal").toBool() && item->parent()->property("dim").toBool());
            if (isScrim(item))
                scrims << item;
            // A toast of half opacity or more hides the text under it from reading as well: it
            // shows through more faintly than under its own half.
            else if (QRegion cover = opaqueCover(item, 0.5); !cover.isEmpty())
                covers.emplace_back(item, std::move(cover));
            else if (item->inherits("QQuickRectangle") && shownOnScreen(item)
                     && item->property("color").value<QColor>().alpha() > 0)
                veils << item;
        }
    }
    // The window's picture draws the surfaces over it (a popover's window of its own) over it.
    QRegion childWindows;
    for (const auto &[surface, place] : surfacesOver(m_window.get()))
        childWindows += QRect(place, surface->size());
    struct Shown {
        QPointer<QQuickItem> item;
        QString text;
        QRegion seen; // in the picture's pixels
    };
    std::vector<Shown> shown;
    QList<QQuickItem *> texts;
    const QRectF windowRect(QPointF(0, 0), m_window->size());
    const qreal ratio = m_window->effectiveDevicePixelRatio();
    const auto inPixels = [ratio](const QRegion &region) {
        QRegion scaled;
        for (const QRect &rect : region)
            scaled += QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio).toAlignedRect();
        return scaled;
    };
    QList<QQuickItem *> films;
    QList<QQuickItem *> queue{m_window->contentItem()};
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.takeFirst();
        queue.append(item->childItems());
        if (isFilm(item) && shownOnScreen(item))
            films << item;
        if (!drawsText(item) || !shownOnScreen(item) || item->width() <= 0 || item->height() <= 0)
            continue;
        // A field's typed text is read as it shows (dots for a password).
        const QString text = item->property(item->inherits("QQuickTextInput") ? "displayText" : "text").toString();
        if (text.trimmed().isEmpty())
            continue;
        // A divider drawn as a character ("|" between index letters) says nothing to be read.
        static const QRegularExpression divider(QStringLiteral("^[\\s|·•]+$"));
        const bool decoration = divider.match(text).hasMatch();
        // Every text is hidden for the picture of what lies behind, those not measured too:
        // a large title's glyphs are not the background of the small text beside it.
        texts << item;
        if (decoration || !enabledAll(item) || (modalShown && !inPopup(item))
            || std::any_of(scrims.cbegin(), scrims.cend(), [&](const QQuickItem *scrim) {
                   return drawnAbove(scrim, item) && seenPlace(scrim).contains(paintedText(item) & seenPlace(item));
               }))
            continue;
        const QFont font = item->property("font").value<QFont>();
        const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72;
        if (pixels >= 24 || (font.weight() >= QFont::Bold && pixels >= 18.66))
            continue;
        // The glyphs' box as far as the window and every item clipping above lets it be seen,
        // less what an opaque item drawn above it covers.
        const QRectF box = paintedText(item) & seenPlace(item) & windowRect;
        QRegion seen = inPixels(box.toAlignedRect());
        for (const auto &[cover, region] : covers) {
            if (drawnAbove(cover, item))
                seen -= inPixels(region);
        }
        seen -= inPixels(childWindows);
        if (seen.boundingRect().width() < 2 || seen.boundingRect().height() < 2)
            continue;
        // A text mostly under an opaque panel (a field beside which a popover opened) shows a
        // fragment of its glyphs, no words to read: what lies behind the fragment (the panel's
        // shadow) is not its ground.
        const auto area = [](const QRegion &region) {
            qint64 pixels = 0;
            for (const QRect &rect : region)
                pixels += qint64(rect.width()) * rect.height();
            return pixels;
        };
        if (2 * area(seen) < area(inPixels(box.toAlignedRect())))
            continue;
        shown.push_back({item, text, seen});
    }
    const Edges edges = findEdges(texts);
    std::erase_if(shown, [&](const Shown &entry) { return edges.copies.contains(entry.item.data()); });
    if (shown.empty())
        return faults;
    // What lies behind the texts: one picture, or over a film one with white frames and one with
    // black ones.
    std::vector<QImage> behind;
    {
        const HiddenTexts hidden(texts);
        FilmCovers covers(m_engine.get(), films);
        for (const QColor &frame : covers.empty() ? QList<QColor>{QColor()} : QList<QColor>{Qt::white, Qt::black}) {
            covers.paint(frame);
            settle();
            behind.push_back(windowPicture(m_window.get()).convertToFormat(QImage::Format_RGB32));
        }
    }
    settle();
    for (const Shown &entry : shown) {
        if (!entry.item)
            continue;
        const double opacity = effectiveOpacity(entry.item);
        bool told = false;
        for (const QImage &picture : behind) {
            const std::optional<QColor> background = commonColour(picture, entry.seen & picture.rect());
            if (!background)
                continue;
            // A pixel that shows the colour behind: the fills over it there tint the glyphs too.
            QPointF behindAt = QRectF(entry.seen.boundingRect()).center();
            [&] {
                for (const QRect &rect : entry.seen & picture.rect())
                    for (int y = rect.top(); y <= rect.bottom(); ++y)
                        for (int x = rect.left(); x <= rect.right(); ++x)
                            if ((picture.pixel(x, y) | 0xFF000000u) == background->rgb()) {
                                behindAt = QPointF(x + 0.5, y + 0.5);
                                return;
                            }
            }();
            const QPointF behindPoint = behindAt / ratio;
            // The ground the picture gives: what lies behind, or the text's outline drawn over it.
            QList<QColor> grounds;
            const QList<QColor> outlines = edges.outlines.value(entry.item.data());
            if (outlines.isEmpty())
                grounds << *background;
            for (const QColor &outline : outlines)
                grounds << over(outline, outline.alphaF() * opacity, *background);
            for (const QColor &ground : grounds) {
                for (const QColor &declared : textColours(entry.item, entry.text)) {
                    // A clear text draws nothing (a field whose dots another item draws).
                    if (declared.alpha() == 0)
                        continue;
                    const double alpha = declared.alphaF() * opacity;
                    QColor drawn = over(declared, alpha, ground);
                    for (const QQuickItem *veil : veils) {
                        if (!drawnAbove(veil, entry.item) || !seenPlace(veil).contains(behindPoint))
                            continue;
                        const QColor tint = veil->property("color").value<QColor>();
                        drawn = over(tint, tint.alphaF() * effectiveOpacity(veil), drawn);
                    }
                    const double measured = contrast(drawn, ground);
                    if (measured < 4.5) {
                        const QString colour = alpha < 1 ? QStringLiteral("%1 at %2 % (%3)")
                                                               .arg(declared.name(), QString::number(qRound(alpha * 100)), drawn.name())
                                                         : declared.name();
                        faults << QStringLiteral("low contrast: %1 \"%2\", %3 on %4 at %5:1")
                                      .arg(describe(entry.item), entry.text.left(40), colour, ground.name(),
                                           QString::number(std::floor(measured * 100) / 100, 'f', 2));
                        told = true;
                        break;
                    }
                }
                if (told)
                    break;
            }
            if (told)
                break;
        }
    }
    return faults;
}

void ScreenHarness::sweepVariant(const QString &view, const QString &variant)
{
    const QSet<QString> &known = knownFaults();
    const sweep::Allowed &allowed = sweep::allowed();
    QByteArray record = "ran\t" + view.toUtf8() + '\t' + variant.toUtf8() + '\n';
    QStringList unknown;
    for (const QString &line : layoutFaultsAtRest(allowed.mayElide, allowed.dataTextsOf(view), allowed.verbatim)) {
        const QString key = sweep::faultOf(view, variant, line).key();
        record += "fault\t" + key.toUtf8() + '\n';
        if (!known.contains(sweep::anyVariant(key)))
            unknown << line;
    }
    // Small text that reads under 4.5 : 1, recorded for the check after the screen tests
    // (app_sweep_check), which fails on every one that tests/app/sweep/contrast-remaining.txt
    // does not list. A text fading in or out is read once it has come to its opacity.
    settleAnimations();
    for (const QString &line : contrastFaultsAtRest())
        record += "fault\t" + sweep::faultOf(view, variant, line).key().toUtf8() + '\n';
    SweepRecord::shared().add(record + SweepRecord::shared().newlyShown(m_window.get()));
    if (!unknown.isEmpty() && qEnvironmentVariable("QUORVEL_SWEEP_KNOWN") != QLatin1String("write"))
        ADD_FAILURE() << "the sweep finds in " << view.toStdString() << " (" << variant.toStdString() << "):\n"
                      << unknown.join(QLatin1Char('\n')).toStdString()
                      << "\nMend them; a fault that has to stay a while goes to tests/app/sweep/known-faults.txt"
                         " (scripts/sweep-known-faults writes it anew).";
}

QStringList ScreenHarness::focusFaults()
{
    // A screen still moving (a panel sliding out as the test left it) is looked at again once
    // it has come to rest: a control that slid out of the window meanwhile shows no mark there.
    bool moved = false;
    QStringList faults = focusFaultsOnce(&moved);
    if (moved) {
        settleLayout();
        faults = focusFaultsOnce(nullptr);
    }
    return faults;
}

QStringList ScreenHarness::focusFaultsOnce(bool *moved)
{
    QStringList faults;
    if (!m_window)
        return faults;
    const QRect windowRect(QPoint(0, 0), m_window->size());
    QList<QPointer<QQuickItem>> focusable;
    // Under a modal popup only the popups take the keys (and what lies under them would show
    // its mark behind the popup): the walk starts at the popups then.
    QList<QQuickItem *> queue;
    for (QQuickItem *child : m_window->contentItem()->childItems()) {
        if (!child->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem *popupItem : child->childItems()) {
            if (popupItem->isVisible() && popupItem->inherits("QQuickPopupItem") && popupItem->parent()
                && popupItem->parent()->property("modal").toBool())
                queue = child->childItems();
        }
    }
    if (queue.isEmpty())
        queue << m_window->contentItem();
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.takeFirst();
        if (!shownOnScreen(item))
            continue;
        queue.append(item->childItems());
        if (item->activeFocusOnTab() && item->isEnabled() && item->width() > 0 && item->height() > 0
            && !item->inherits("QQuickTextInput") && !item->inherits("QQuickTextEdit")
            // A web page draws its own focus inside its view.
            && !item->inherits("QQuickWebEngineView")
            && !QByteArray(item->metaObject()->className()).startsWith("QtWebEngineCore::")
            && windowRect.contains(sceneRect(item).toAlignedRect())
            // A row that its list has scrolled out of sight (or a part cut away by an item that
            // clips) shows no mark where it lies.
            && seenPlace(item).toAlignedRect() == sceneRect(item).toAlignedRect())
            focusable << item;
    }
    if (focusable.isEmpty())
        return faults;
    // What lies under a popover or an overlay drawn over it is not seen, its mark neither: a
    // control hidden whole is not looked at. One seen in part is, as a whole (what covers it
    // draws the same whichever control holds the focus).
    QList<std::pair<const QQuickItem *, QRegion>> covers;
    for (QList<QQuickItem *> all{m_window->contentItem()}; !all.isEmpty();) {
        QQuickItem *item = all.takeFirst();
        all.append(item->childItems());
        if (QRegion cover = opaqueCover(item); !cover.isEmpty())
            covers.emplace_back(item, std::move(cover));
    }
    const auto hiddenWhole = [&](const QQuickItem *item) {
        QRegion seen(sceneRect(item).toAlignedRect());
        for (const auto &[cover, region] : covers) {
            if (seen.intersects(region) && drawnAbove(cover, item))
                seen -= region;
        }
        return seen.isEmpty();
    };
    focusable.removeIf([&](const QPointer<QQuickItem> &item) { return hiddenWhole(item); });
    if (focusable.isEmpty())
        return faults;
    const QPointer<QQuickItem> before = m_window->activeFocusItem();
    // The focus goes to an item of the harness's own that draws nothing: the window's content
    // item would hand it on to whichever child asks for it at start.
    QQuickItem sink(m_window->contentItem());
    sink.forceActiveFocus();
    settle();
    const QImage unfocused = m_window->grabWindow();
    const qreal ratio = unfocused.devicePixelRatio();
    const auto same = [&](const QImage &now, QRect place) {
        place = QRect(place.topLeft() * ratio, place.size() * ratio) & unfocused.rect();
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = place.left(); x <= place.right(); ++x) {
                if (now.pixel(x, y) != unfocused.pixel(x, y))
                    return false;
            }
        }
        return true;
    };
    QHash<const QQuickItem *, QRectF> placed;
    for (const QPointer<QQuickItem> &item : focusable) {
        if (item)
            placed.insert(item, sceneRect(item));
    }
    for (const QPointer<QQuickItem> &item : focusable) {
        if (!item || !shownOnScreen(item))
            continue;
        if (moved && sceneRect(item) != placed.value(item)) {
            *moved = true;
            break;
        }
        // Taking the focus may rebuild what holds the item (a popup's list, a loader): what is
        // gone by then is not looked at.
        item->forceActiveFocus(Qt::TabFocusReason);
        settle();
        if (!item || !item->hasActiveFocus())
            continue;
        const QRect place = sceneRect(item).toAlignedRect().adjusted(-4, -4, 4, 4);
        if (same(m_window->grabWindow(), place)) {
            // A mark that fades or grows in has moved by now.
            QTest::qWait(250);
            settle();
            // Told once for each kind of control of a file: which of a row of like cards happens
            // to be looked at first is no part of the fault.
            if (item && moved && sceneRect(item) != placed.value(item)) {
                *moved = true;
                break;
            }
            if (item && item->hasActiveFocus() && same(m_window->grabWindow(), place)) {
                const QString fault = QStringLiteral("no focus mark: ") + describeKind(item);
                if (!faults.contains(fault))
                    faults << fault;
            }
        }
    }
    if (before)
        before->forceActiveFocus();
    settle();
    return faults;
}

void ScreenHarness::sweepFocusMarks()
{
    const QSet<QString> &known = knownFaults();
    QElapsedTimer took;
    took.start();
    const std::clock_t cpuStart = std::clock();
    const ColorScheme scheme = Colors::scheme(m_window.get());
    QStringList unknown;
    for (const ColorScheme checked : {ColorScheme::light, ColorScheme::dark}) {
        setScheme(checked);
        const QString variant = QStringLiteral("%1-%2-%3")
                                    .arg(checked == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                    .arg(AppFontScale::shared().level())
                                    .arg(UiLanguage::shared().code());
        QByteArray record;
        for (const QString &line : focusFaults()) {
            const QString key = sweep::faultOf(m_lastSweptView, variant, line).key();
            record += "fault\t" + key.toUtf8() + '\n';
            if (!known.contains(sweep::anyVariant(key)))
                unknown << variant + QStringLiteral(": ") + line;
        }
        SweepRecord::shared().add(record);
    }
    setScheme(scheme);
    SweepRecord::shared().add(QStringLiteral("seconds\t%1 (focus marks)\t%2\t%3\n")
                                  .arg(m_lastSweptView)
                                  .arg(took.elapsed() / 1000.0)
                                  .arg(double(std::clock() - cpuStart) / CLOCKS_PER_SEC)
                                  .toUtf8());
    if (!unknown.isEmpty() && qEnvironmentVariable("QUORVEL_SWEEP_KNOWN") != QLatin1String("write"))
        ADD_FAILURE() << "the sweep finds in " << m_lastSweptView.toStdString() << " (as the test left it):\n"
                      << unknown.join(QLatin1Char('\n')).toStdString()
                      << "\nA control that Tab reaches shows that it holds the focus; a fault that has to stay a"
                         " while goes to tests/app/sweep/known-faults.txt (scripts/sweep-known-faults writes it anew).";
}

QStringList ScreenHarness::modalKeyFaults()
{
    QStringList faults;
    QQuickItem *top = m_window ? ModalKeys::topModalPopupItem(m_window.get()) : nullptr;
    if (!top)
        return faults;
    settle();
    const auto inside = [&top](QQuickItem *item) { return ModalKeys::withinTopModal(top, item); };
    const auto *view = qvariant_cast<QQuickItem *>(top->parent()->property("contentItem"));
    const QString popup = describe(view ? view : top);
    // Nothing holds them while another window (a notice) has the keyboard.
    const QPointer<QQuickItem> before = m_window->activeFocusItem();
    if (!before)
        return faults;
    if (!inside(before)) {
        faults << QStringLiteral("modal popup without the keys: %1 shows while %2 has them").arg(popup, describe(before));
        return faults;
    }
    // Tab's way from there, round its controls once and one more, read without moving the keys
    // (a key pressed here would change what the test goes on with).
    int stops = 1;
    for (QList<QQuickItem *> queue{top}; !queue.isEmpty();) {
        QQuickItem *item = queue.takeFirst();
        if (!item->isVisible())
            continue;
        if (item->activeFocusOnTab() && item->isEnabled())
            ++stops;
        queue.append(item->childItems());
    }
    QQuickItem *at = before;
    for (int press = 0; press < qMin(stops, 60) && at; ++press) {
        at = at->nextItemInFocusChain(true);
        if (!at || !inside(at)) {
            faults << QStringLiteral("Tab leaves the modal popup %1 for %2")
                          .arg(popup, at ? describe(at) : QStringLiteral("nothing"));
            break;
        }
    }
    return faults;
}

void ScreenHarness::checkModalKeys(const QString &when)
{
    QQuickItem *top = m_window ? ModalKeys::topModalPopupItem(m_window.get()) : nullptr;
    if (!top || m_modalsChecked.contains(top->parent()))
        return;
    m_modalsChecked << top->parent();
    const QStringList faults = modalKeyFaults();
    if (!faults.isEmpty())
        ADD_FAILURE() << "the keys of a modal popup (" << when.toStdString() << "):\n"
                      << faults.join(QLatin1Char('\n')).toStdString()
                      << "\nA modal popup takes the keys as it opens (focus: true) and keeps Tab inside it.";
}

void ScreenHarness::writeVariants(const QString &name, const std::function<void()> &prepare, const QStringList &pngLanguages)
{
    QElapsedTimer took;
    took.start();
    const std::clock_t cpuStart = std::clock();
    const QString language = UiLanguage::shared().code();
    const int level = AppFontScale::shared().level();
    const ColorScheme scheme = Colors::scheme(m_window.get());
    const bool sweeping = qEnvironmentVariable("QUORVEL_SWEEP") != QLatin1String("off");
    const QString asked = qEnvironmentVariable("QUORVEL_SWEEP_PNG");
    if (sweeping)
        checkModalKeys(name);
    settleHelpTooltips();
    const QStringList askedVariants = asked.split(QLatin1Char(','));
    // A state written while something still slides or fades in (a drawer, a toast) would read
    // differently from one run to the next: the sweep starts once two reads 50 ms apart agree.
    // A slide reads alike until it ends (the faults tell no places): each variant's faults are
    // read again once the screen has come to rest (layoutFaultsAtRest).
    if (sweeping) {
        QStringList before = layoutFaults();
        for (int wait = 0; wait < 20; ++wait) {
            QTest::qWait(50);
            settle();
            QStringList now = layoutFaults();
            if (now == before)
                break;
            before = std::move(now);
        }
    }
    QString lastStep;
    for (const QString &variant : sweep::variants()) {
        const QString variantScheme = variant.section(QLatin1Char('-'), 0, 0);
        const int variantLevel = variant.section(QLatin1Char('-'), 1, 1).toInt();
        const QString variantLanguage = variant.section(QLatin1Char('-'), 2);
        const bool picture = asked == QLatin1String("1") ? pngLanguages.contains(variantLanguage) : askedVariants.contains(variant);
        if (const QString step = variantLanguage + QString::number(variantLevel); step != lastStep) {
            lastStep = step;
            setLanguage(variantLanguage);
            setFontLevel(variantLevel);
            if (prepare)
                prepare();
        }
        setScheme(variantScheme == QLatin1String("dark") ? ColorScheme::dark : ColorScheme::light);
        if (sweeping)
            sweepVariant(name, variant);
        if (picture)
            writePng(name + QLatin1Char('-') + variant);
    }
    setLanguage(language);
    setFontLevel(level);
    setScheme(scheme);
    if (prepare)
        prepare();
    if (sweeping)
        m_lastSweptView = name;
    if (sweeping)
        SweepRecord::shared().add(QStringLiteral("seconds\t%1\t%2\t%3\n")
                                      .arg(name)
                                      .arg(took.elapsed() / 1000.0)
                                      .arg(double(std::clock() - cpuStart) / CLOCKS_PER_SEC)
                                      .toUtf8());
}

} // namespace quorvel::test
