#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqml.h>

namespace quorvel {

// One height for every line of a text in one font, whichever fonts its characters fall back to:
// the monospaced font has no Chinese, and a line of it drawn in the fallback font stood taller
// than a line of Latin letters, so rows of a text view stood unevenly apart. `lineHeight` is the
// height of a line holding both, rounded to a multiple of 8 pixels (the .cpp says why); a
// `document` given (a TextEdit's) has each of its lines laid out at that height, their baselines
// at one place within it, again whenever its text changes. Main thread.
class FixedLineHeight : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(qreal lineHeight READ lineHeight NOTIFY fontChanged)
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
public:
    explicit FixedLineHeight(QObject *parent = nullptr);

    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    qreal lineHeight() const { return m_lineHeight; }
    QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);

    // The height of a line of Latin letters and Chinese in `font`, as `lineHeight` gives it.
    static qreal measure(const QFont &font);

signals:
    void fontChanged();
    void documentChanged();

private:
    void apply();

    QFont m_font;
    qreal m_lineHeight = 0;
    QPointer<QQuickTextDocument> m_document;
    QMetaObject::Connection m_contents;
};

} // namespace quorvel
