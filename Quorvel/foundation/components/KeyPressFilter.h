#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>

class QKeyEvent;
class QQuickItem;

namespace quorvel {

// The shared part of KeyPressAny and KeyPressKey: hears the key presses (and their repeats)
// that reach the item it is declared in, while that item or one inside it has the focus.
//
// Qt asks the focus item, then its ancestors, with a ShortcutOverride event before a window
// shortcut fires: the decision is taken there, so a press the view uses never fires a
// shortcut and one it declines reaches the shortcuts and the views around unchanged. The
// decision is asked once per press.
class KeyPressFilter : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
public:
    using QObject::QObject;

    void classBegin() override {}
    void componentComplete() override;

protected:
    // Whether the view uses this press.
    virtual bool decide(const QKeyEvent &event) = 0;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickItem> m_target;
    // The decision taken on the override of the press now under way: its key and whether it
    // was used.
    std::optional<std::pair<int, bool>> m_decided;
};

// `onKeyPressAny`: every key press reaches `handler` (a view model that is a KeyPressHandler)
// as a KeyPressInput.   KeyPressAny { handler: root.model }
class KeyPressAny : public quorvel::KeyPressFilter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *handler READ handler WRITE setHandler NOTIFY handlerChanged FINAL)
public:
    using KeyPressFilter::KeyPressFilter;
    QObject *handler() const { return m_handler; }
    void setHandler(QObject *handler);

signals:
    void handlerChanged();

protected:
    bool decide(const QKeyEvent &event) override;

private:
    QPointer<QObject> m_handler;
};

// `onKeyPressKey`: one key, any modifiers; every press runs `pressed` and counts as used.
//     KeyPressKey { key: Qt.Key_Escape; onPressed: root.model.close() }
class KeyPressKey : public quorvel::KeyPressFilter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int key READ key WRITE setKey NOTIFY keyChanged FINAL)
public:
    using KeyPressFilter::KeyPressFilter;
    int key() const { return m_key; }
    void setKey(int key);

signals:
    void keyChanged();
    void pressed();

protected:
    bool decide(const QKeyEvent &event) override;

private:
    int m_key = 0;
};

} // namespace quorvel
