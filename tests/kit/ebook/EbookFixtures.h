#pragma once

#include "CoreZarnKit/ebook/EbookParseError.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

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

// The error of type Error that `action` throws; none when it throws none.
template<typename Error>
std::optional<Error> thrownError(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Error &error) {
        return error;
    }
    return std::nullopt;
}

// What a parse that fails shows in a table of cases: the error's payload, "<empty>" for an
// empty book, "<no error>" when `parse` throws none.
inline QString failureText(const std::function<void()> &parse)
{
    const auto error = thrownError<czk::EbookParseError>(parse);
    if (!error)
        return QStringLiteral("<no error>");
    if (error->kind() == czk::EbookParseError::Case::tooLarge)
        return QStringLiteral("<too large>");
    return error->kind() == czk::EbookParseError::Case::empty ? QStringLiteral("<empty>") : error->payload();
}

// A test that writes the books it parses into a folder of its own.
class BookFileTest : public ::testing::Test {
protected:
    // The path of the bytes written as the file `name` in the folder.
    QString write(const QByteArray &bytes, const QString &name)
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir m_dir;
};

} // namespace ebooktest
