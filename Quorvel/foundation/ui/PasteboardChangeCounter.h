#pragma once

#include <QObject>

namespace quorvel {

// The number of changes of the desktop clipboard since the program started, kept by the
// program (the desktop keeps no such count). Main thread.
class PasteboardChangeCounter : public QObject {
    Q_OBJECT
public:
    // The counter of the application's clipboard, made on first use.
    static PasteboardChangeCounter &general();

    qint64 changeCount() const { return m_changeCount; }

private:
    PasteboardChangeCounter();
    qint64 m_changeCount = 0;
};

} // namespace quorvel
