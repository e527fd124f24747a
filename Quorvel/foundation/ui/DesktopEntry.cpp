/*
 * Writes a launcher entry for the program into an applications directory. The text is the bundled
 * template with the executable's path quoted and escaped into it, and the file on disk is replaced
 * only when its text differs, so installing again is cheap and a moved executable is picked up.
 */
#include "Quorvel/foundation/ui/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace quorvel::DesktopEntry {

namespace {
// Characters that make an Exec argument need quotes, and those that need a backslash inside
// them (the quoting rules of desktop entry files).
const QString kNeedsQuoting = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=%");
const QString kEscapedInQuotes = QStringLiteral("\"`$\\");
} // namespace

QString userApplicationsDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("applications"));
}

QString quotedExecArgument(const QString &path)
{
    if (!std::any_of(path.cbegin(), path.cend(), [](QChar c) { return kNeedsQuoting.contains(c); }))
        return path;
    // For /opt/a $b the loop gives "/opt/a \$b" and the last step "/opt/a \\$b"; a backslash in
    // the path ends up as four.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : path) {
        // A lone percent sign would start a field code in Exec, so it is doubled.
        if (c == QLatin1Char('%'))
            quoted += QStringLiteral("%%");
        else if (kEscapedInQuotes.contains(c))
            quoted += QLatin1Char('\\') + QString(c);
        else
            quoted += c;
    }
    quoted += QLatin1Char('"');
    // The entry's own string escaping doubles every backslash once more.
    return quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

QString contents(const QString &executable)
{
    QFile templateFile(QStringLiteral(":/desktop/quorvel.desktop"));
    if (!templateFile.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(templateFile.readAll()).replace(QStringLiteral("@EXEC@"), quotedExecArgument(executable));
}

bool install(const QString &applicationsDirectory, const QString &executable)
{
    const QString text = contents(executable);
    if (text.isEmpty() || !QDir().mkpath(applicationsDirectory))
        return false;
    const QString path = QDir(applicationsDirectory).filePath(kDesktopId);
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && QString::fromUtf8(current.readAll()) == text)
        return true;
    current.close();
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves the
    // existing entry whole and commit returns false.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace quorvel::DesktopEntry
