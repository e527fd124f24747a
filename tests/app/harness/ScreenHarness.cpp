#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/chrome/AppFontScale.h"
#include "Quorvel/chrome/FontScaled.h"
#include "Quorvel/components/Colors.h"
#include "Quorvel/ui/QuickUi.h"
#include "Quorvel/ui/UiLanguage.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QAccessible>
#include <QDir>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QtQuickTest/quicktest.h>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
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

bool ScreenHarness::settleUntil(const std::function<bool()> &condition)
{
    settle();
    const bool reached = QTest::qWaitFor(condition, 5000);
    settle();
    return reached;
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
        if (at->inherits("QQuickAbstractButton") || at->inherits("QQuickTextField"))
            return at;
    }
    return nullptr;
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

QString describe(const QQuickItem *item)
{
    QString name = item->objectName();
    for (const QQuickItem *at = item->parentItem(); name.isEmpty() && at; at = at->parentItem())
        name = at->objectName().isEmpty() ? QString() : QStringLiteral("in ") + at->objectName();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(item->metaObject()->className()), name);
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

bool hasHanText(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

} // namespace

QStringList ScreenHarness::layoutFaults(const QStringList &mayElide, const QStringList &dataTexts) const
{
    QStringList faults;
    if (!m_window)
        return faults;
    const QString language = UiLanguage::shared().code();
    const QRectF windowRect(QPointF(0, 0), m_window->size());
    QList<QQuickItem *> queue{m_window->contentItem()};
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.takeFirst();
        queue.append(item->childItems());
        if (!shownOnScreen(item) || item->width() <= 0 || item->height() <= 0)
            continue;
        const QString text = item->inherits("QQuickText") ? item->property("text").toString() : QString();
        if (!text.isEmpty()) {
            const QString shown = QStringLiteral("%1 (%2)").arg(describe(item), text.left(40));
            if (item->property("truncated").toBool() && !mayElide.contains(item->objectName()))
                faults << QStringLiteral("cut off: ") + shown;
            // The painted text: its content size at its alignment.
            const qreal contentWidth = item->property("contentWidth").toReal();
            const qreal contentHeight = item->property("contentHeight").toReal();
            const int alignment = item->property("effectiveHorizontalAlignment").toInt();
            const qreal left = alignment == Qt::AlignRight ? item->width() - contentWidth
                             : alignment == Qt::AlignHCenter ? (item->width() - contentWidth) / 2 : 0;
            const int vertical = item->property("verticalAlignment").toInt();
            const qreal top = vertical == Qt::AlignBottom ? item->height() - contentHeight
                            : vertical == Qt::AlignVCenter ? (item->height() - contentHeight) / 2 : 0;
            const QRectF painted = item->mapRectToScene(QRectF(left, top, contentWidth, contentHeight)).adjusted(1, 1, -1, -1);
            // Inside a scrolling area a text may lie past the window along the way it scrolls.
            QRectF bounds = windowRect;
            for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
                if (at->inherits("QQuickFlickable")) {
                    if (at->property("contentHeight").toReal() > at->height() + 1)
                        bounds.setTop(-1e9), bounds.setBottom(1e9);
                    if (at->property("contentWidth").toReal() > at->width() + 1)
                        bounds.setLeft(-1e9), bounds.setRight(1e9);
                }
            }
            if (!bounds.contains(painted))
                faults << QStringLiteral("past the window: ") + shown;
            else if (const QQuickItem *frame = framingAncestor(item);
                     frame && !frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).contains(painted))
                faults << QStringLiteral("past its %1: ").arg(describe(frame)) + shown;
            if (language != QLatin1String("zh-Hans") && hasHanText(text) && !dataTexts.contains(text)
                && czk::AppLanguageBundle::localized(text) != text)
                faults << QStringLiteral("not in %1: ").arg(language) + shown;
        }
        if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item)) {
            // Qt blanks a password field's name; a field that is ignored stands behind another.
            if (isControlRole(accessible->role()) && item->isEnabled() && !accessibleIgnored(item)
                && !accessible->state().passwordEdit
                && accessible->text(QAccessible::Name).trimmed().isEmpty()
                && accessible->text(QAccessible::Description).trimmed().isEmpty())
                faults << QStringLiteral("no accessible name: ") + describe(item);
        }
    }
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

namespace {
// The window's picture as the display shows it: with the surfaces of their own that views draw
// in (child windows over it) laid in at their places.
QImage windowPicture(QQuickWindow *window)
{
    QImage image = window->grabWindow();
    QPainter painter;
    for (QObject *child : window->children()) {
        auto *surface = qobject_cast<QQuickWindow *>(child);
        if (!surface || !surface->isVisible())
            continue;
        if (!painter.isActive())
            painter.begin(&image);
        painter.drawImage(QPointF(surface->position()), surface->grabWindow());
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

namespace {

// Under QUORVEL_SWEEP_REPORT every variant a screen test writes is also checked from its item
// tree, in all three languages, and what it finds is added to that file (with the QML files whose
// items it showed), for a survey of every screen at once; nothing fails. Its PNGs are written
// only under QUORVEL_SWEEP_PNG as well.
void reportVariant(const QString &variant, const QStringList &faults, QQuickWindow *window)
{
    const QString path = qEnvironmentVariable("QUORVEL_SWEEP_REPORT");
    if (path.isEmpty() || !window)
        return;
    QFile report(path);
    if (!report.open(QIODevice::Append | QIODevice::Text))
        return;
    QSet<QString> files;
    QList<QQuickItem *> queue{window->contentItem()};
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.takeFirst();
        queue.append(item->childItems());
        if (QQmlContext *context = qmlContext(item); context && item->isVisible())
            files.insert(context->baseUrl().toString());
    }
    QByteArray lines;
    for (const QString &fault : faults)
        lines += "fault\t" + variant.toUtf8() + '\t' + fault.toUtf8() + '\n';
    for (const QString &file : files)
        lines += "shown\t" + variant.toUtf8() + '\t' + file.toUtf8() + '\n';
    report.write(lines);
}

} // namespace

void ScreenHarness::writeVariants(const QString &name, const std::function<void()> &prepare, const QStringList &givenLanguages)
{
    const QString language = UiLanguage::shared().code();
    const int level = AppFontScale::shared().level();
    const ColorScheme scheme = Colors::scheme(m_window.get());
    const bool surveying = !qEnvironmentVariableIsEmpty("QUORVEL_SWEEP_REPORT");
    const QStringList languages = surveying ? QStringList{QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"), QStringLiteral("en")}
                                            : givenLanguages;
    for (const QString &code : languages) {
        setLanguage(code);
        for (int fontLevel : {1, 4}) {
            setFontLevel(fontLevel);
            if (prepare)
                prepare();
            for (ColorScheme variant : {ColorScheme::light, ColorScheme::dark}) {
                setScheme(variant);
                if (surveying) {
                    settle();
                    reportVariant(QStringLiteral("%1-%2-%3-%4").arg(name, variant == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light")).arg(fontLevel).arg(code),
                                  layoutFaults(), m_window.get());
                    if (qEnvironmentVariableIsEmpty("QUORVEL_SWEEP_PNG"))
                        continue;
                }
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
