/*
 * Retitles a window at each language change through one keeper object, its direct child, which C++
 * and QML share, so the text set last is followed.
 */
#include "Quorvel/foundation/ui/WindowTitle.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QWindow>

namespace quorvel {

WindowTitle::WindowTitle(QWindow *window) : QObject(window), m_window(window)
{
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &WindowTitle::apply);
}

WindowTitle *WindowTitle::of(QWindow &window)
{
    if (auto *made = window.findChild<WindowTitle *>(QString(), Qt::FindDirectChildrenOnly))
        return made;
    return new WindowTitle(&window);
}

void WindowTitle::follow(QWindow &window, UiText title)
{
    WindowTitle *keeper = of(window);
    keeper->m_title = std::move(title);
    // A text from C++ replaces the QML key, so `key` must not go on naming the old one.
    if (!keeper->m_key.isEmpty()) {
        keeper->m_key.clear();
        emit keeper->keyChanged();
    }
    keeper->apply();
}

WindowTitle *WindowTitle::qmlAttachedProperties(QObject *object)
{
    auto *window = qobject_cast<QWindow *>(object);
    if (!window) {
        AppLog::quick().warning(QStringLiteral("WindowTitle 只能附加在窗口上：%{public}s"),
                                QString::fromUtf8(object ? object->metaObject()->className() : "null"));
        return nullptr;
    }
    return of(*window);
}

void WindowTitle::setKey(const QString &key)
{
    // After follow() the key is already empty, so setting an empty one leaves the followed text
    // alone.
    if (key == m_key)
        return;
    m_key = key;
    m_title = key.isEmpty() ? std::nullopt : std::optional(UiText::key(key));
    emit keyChanged();
    apply();
}

void WindowTitle::apply()
{
    // With no text to follow, the window keeps its last title.
    if (m_title)
        m_window->setTitle(m_title->text());
}

} // namespace quorvel
