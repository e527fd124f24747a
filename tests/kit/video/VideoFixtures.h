/*
 * Finds files below tests/fixtures and reads them whole, taking the source root from the
 * environment or, failing that, from this header's own path.
 */
#pragma once

// Files of tests/fixtures for the video services' tests.
#include <QFile>
#include <QString>

namespace videotest {

inline QString fixturePath(const QString &folder, const QString &name)
{
    QString root = qEnvironmentVariable("QUORVEL_SOURCE_ROOT");
    // Dropping the last four parts of the path, tests/kit/video/VideoFixtures.h, leaves the source
    // root, so moving this header to another depth means changing the -5.
    if (root.isEmpty())
        root = QStringLiteral(__FILE__).section(QLatin1Char('/'), 0, -5);
    return root + QStringLiteral("/tests/fixtures/") + folder + u'/' + name;
}

inline QByteArray fixtureBytes(const QString &folder, const QString &name)
{
    QFile file(fixturePath(folder, name));
    // A file that cannot be opened gives an empty array and no failure, so a comparison against it
    // has to expect some bytes to notice.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace videotest
