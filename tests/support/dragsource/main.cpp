// A window that starts a drag of the files named on its command line (as file URLs) when the left
// button is pressed on it and moved: the file manager of the end-to-end cases, moved by xdotool.
// With --text it drags plain text instead. It prints "ready X Y" (its centre on screen) once shown.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

class DragSource : public QWidget {
public:
    DragSource(QList<QUrl> urls, bool text) : m_urls(std::move(urls)), m_text(text)
    {
        setWindowTitle(QStringLiteral("drag source"));
        resize(160, 120);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { m_pressed = event->button() == Qt::LeftButton; }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressed || !(event->buttons() & Qt::LeftButton))
            return;
        m_pressed = false;
        auto *drag = new QDrag(this);
        auto *mime = new QMimeData;
        if (m_text)
            mime->setText(QStringLiteral("plain words"));
        else
            mime->setUrls(m_urls);
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction);
    }

private:
    QList<QUrl> m_urls;
    bool m_text;
    bool m_pressed = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool text = arguments.removeAll(QStringLiteral("--text")) > 0;
    QList<QUrl> urls;
    for (const QString &path : arguments)
        urls << QUrl::fromLocalFile(path);
    DragSource window(urls, text);
    window.move(40, 40);
    window.show();
    QTimer::singleShot(300, &window, [&window] {
        const QPoint centre = window.mapToGlobal(window.rect().center());
        QTextStream(stdout) << "ready " << centre.x() << ' ' << centre.y() << Qt::endl;
    });
    return app.exec();
}
