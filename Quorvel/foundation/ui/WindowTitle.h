#pragma once

#include "Quorvel/foundation/ui/UiText.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

class QWindow;

namespace quorvel {

// A window's name in the interface's language of the moment: its title, which the window manager
// shows and by which the accessibility bus names the window. A text looked up once when the
// window is made stays in that language; a window titled here is titled anew at every change of
// the language, as long as it lives.
//
// C++: `WindowTitle::follow(*window, UiText::key("文档编辑"))`; a title of the user's data
// (a file's name) is `UiText::verbatim(name)`, which also ends the following of a text before.
// QML, on a Window: `WindowTitle.key: "安全验证"` (a key of the string tables). Main thread.
class WindowTitle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("WindowTitle is an attached property of a Window: WindowTitle.key")
    QML_ATTACHED(quorvel::WindowTitle)
    // The string-table key the window is titled by; empty while it follows none set here.
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged FINAL)

public:
    // Titles the window by `title` now and at every change of the language; a later call for the
    // same window replaces the text it follows.
    static void follow(QWindow &window, UiText title);

    static WindowTitle *qmlAttachedProperties(QObject *object);

    QString key() const { return m_key; }
    void setKey(const QString &key);

signals:
    void keyChanged();

private:
    explicit WindowTitle(QWindow *window);
    // The one of the window, made on first use.
    static WindowTitle *of(QWindow &window);
    void apply();

    QWindow *m_window;
    // The text the window is titled by; none while it follows none.
    std::optional<UiText> m_title;
    QString m_key;
};

} // namespace quorvel
