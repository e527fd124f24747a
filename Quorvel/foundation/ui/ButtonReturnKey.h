#pragma once

#include <QObject>

class QKeyEvent;

namespace quorvel {

// Return and Enter press the push button the keyboard focused (Tab), as Space does: Qt Quick's
// buttons answer Space alone. A button that takes Return itself (a `Keys` handler on it) keeps
// it; any other such button's press is taken before the views and shortcuts around it (a
// sheet's default button, a panel's Return) see it, so the key acts on what has the focus.
class ButtonReturnKey : public QObject {
    Q_OBJECT

public:
    // Installs the filter on the application once; later calls do nothing.
    static void install();
    // Whether the key is Return or Enter (the keypad's too) without a modifier.
    static bool isReturn(const QKeyEvent &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_forwarding = false;
};

} // namespace quorvel
