// Upvane: hands files chosen in a file manager to Quorvel. `upvane FILE…` copies the regular files
// among them into a new batch of the hand-off folder and wakes the program through its
// "quorvel://quickupload" link; `upvane --install-actions` writes the file managers' entries.
#include "Upvane/FileManagerActions.h"
#include "Upvane/HandoffFolder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTextStream>

namespace {

const char *const kQuickUploadLink = "quorvel://quickupload";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--install-actions")}) {
        const QStringList written =
            upvane::FileManagerActions::install(QCoreApplication::applicationFilePath(), upvane::FileManagerActions::dataHome());
        return written.isEmpty() ? 1 : 0;
    }
    // Everything after "--" is a file, even a name that starts with a dash.
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("--"))
        arguments.removeFirst();
    const QStringList files = upvane::HandoffFolder::regularFiles(arguments);
    if (files.isEmpty())
        return 0;
    if (upvane::HandoffFolder::copyForQuickUpload(files).isEmpty())
        return 1;
    // The link's answer is not looked at: without the program the copies wait in the folder.
    QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromLatin1(kQuickUploadLink)});
    return 0;
}
