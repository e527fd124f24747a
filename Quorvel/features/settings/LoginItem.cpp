#include "Quorvel/features/settings/LoginItem.h"

#include "Quorvel/foundation/ui/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <optional>

namespace quorvel {

namespace {

const QString kAutostartFolder = QStringLiteral("autostart");

// The value of a key of the "[Desktop Entry]" group; none when the file or the key is missing.
std::optional<QString> entryValue(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool inEntry = false;
    const QString prefix = key + QLatin1Char('=');
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (inEntry && line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    }
    return std::nullopt;
}

} // namespace

XdgAutostartEntry::XdgAutostartEntry(QString configHome, QString executable)
    : m_configHome(std::move(configHome)), m_executable(std::move(executable))
{
}

QString XdgAutostartEntry::userConfigHome()
{
    const QByteArray configured = qgetenv("XDG_CONFIG_HOME");
    if (!configured.isEmpty())
        return QString::fromLocal8Bit(configured);
    return QDir::home().filePath(QStringLiteral(".config"));
}

QString XdgAutostartEntry::path() const
{
    return QDir(m_configHome).filePath(kAutostartFolder + QLatin1Char('/') + kFileName);
}

QString XdgAutostartEntry::contents() const
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quorvel\n"
                          "Exec=%1\n"
                          "Icon=quorvel\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(DesktopEntry::quotedExecArgument(m_executable));
}

bool XdgAutostartEntry::isOurs() const
{
    const std::optional<QString> exec = entryValue(path(), QStringLiteral("Exec"));
    if (!exec)
        return false;
    const QString program = DesktopEntry::quotedExecArgument(m_executable);
    return *exec == program || exec->startsWith(program + QLatin1Char(' '));
}

bool XdgAutostartEntry::isEnabled() const
{
    if (!isOurs())
        return false;
    const std::optional<QString> hidden = entryValue(path(), QStringLiteral("Hidden"));
    return !hidden || hidden->compare(QStringLiteral("true"), Qt::CaseInsensitive) != 0;
}

bool XdgAutostartEntry::setEnabled(bool enabled)
{
    if (!enabled)
        return !isOurs() || QFile::remove(path());
    if (!QDir().mkpath(QFileInfo(path()).absolutePath()))
        return false;
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(contents().toUtf8());
    return file.commit();
}

} // namespace quorvel
