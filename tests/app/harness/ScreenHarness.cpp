#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/chrome/AppFontScale.h"
#include "Quorvel/chrome/FontScaled.h"
#include "Quorvel/components/Colors.h"
#include "Quorvel/ui/QuickUi.h"
#include "Quorvel/ui/UiLanguage.h"

#include <QAccessible>
#include <QDir>
#include <QMutex>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QtQuickTest/quicktest.h>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>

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
bool isUpstreamNoise(const QString &message)
{
    return message.contains(QLatin1String("is neither a QObject, nor default- and copy-constructible"))
           || message == QLatin1String("Sandboxing disabled by user.");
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

double ScreenHarness::fontPixels(const QQuickItem *text)
{
    auto *scaled = qobject_cast<FontScaled *>(qmlAttachedPropertiesObject<FontScaled>(text, false));
    if (!scaled) {
        ADD_FAILURE() << "the text takes no size from FontScaled";
        return 0;
    }
    return scaled->pixelSize();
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
    if (node->state().passwordEdit)
        tree.passwordFields << node->text(QAccessible::Description);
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

QImage ScreenHarness::grab()
{
    settle();
    return m_window->grabWindow();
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
    const QImage image = m_window->grabWindow();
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
    EXPECT_TRUE(grab().save(path)) << path.toStdString();
    return path;
}

void ScreenHarness::writeVariants(const QString &name, const std::function<void()> &prepare, const QStringList &languages)
{
    const QString language = UiLanguage::shared().code();
    const int level = AppFontScale::shared().level();
    const ColorScheme scheme = Colors::scheme(m_window.get());
    for (const QString &code : languages) {
        setLanguage(code);
        for (int fontLevel : {1, 4}) {
            setFontLevel(fontLevel);
            if (prepare)
                prepare();
            for (ColorScheme variant : {ColorScheme::light, ColorScheme::dark}) {
                setScheme(variant);
                writePng(QStringLiteral("%1-%2-%3-%4")
                             .arg(name, variant == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                             .arg(fontLevel)
                             .arg(code));
            }
        }
    }
    setLanguage(language);
    setFontLevel(level);
    setScheme(scheme);
    if (prepare)
        prepare();
}

} // namespace quorvel::test
