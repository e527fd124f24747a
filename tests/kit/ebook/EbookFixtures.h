#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace ebooktest {

// The path of a file made by tests/fixtures/ebooks/make_ebooks.sh.
inline QString fixturePath(const QString &name)
{
    QString root = qEnvironmentVariable("QUORVEL_SOURCE_ROOT");
    if (root.isEmpty())
        root = QStringLiteral(__FILE__).section(QLatin1Char('/'), 0, -5);
    return root + QStringLiteral("/tests/fixtures/ebooks/") + name;
}

inline QByteArray fixtureBytes(const QString &name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace ebooktest
