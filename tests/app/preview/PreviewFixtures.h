#pragma once

// What the preview's tests share: the files' addresses pointing at the stand-in's CDN host,
// PDF documents made on the spot, and the committed fixture files.
#include "CoreZarnKit/download/DownloadAddressSource.h"
#include "CoreZarnKit/files/FileItem.h"

#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <gtest/gtest.h>

namespace quorvel::test {

inline const QString kPreviewCDN = QStringLiteral("cdn.zarncdn.example");

// Addresses on the CDN host by pick code, with the sizes the test gives.
class FakeAddresses : public czk::DownloadAddressSource {
public:
    QStringList asked;
    QMap<QString, qint64> sizes;

    QCoro::Task<czk::DownloadInfo> downloadInfo(const QString &pickCode) override
    {
        asked.append(pickCode);
        czk::DownloadInfo info;
        info.url = QUrl(QStringLiteral("https://") + kPreviewCDN + QStringLiteral("/files/") + pickCode);
        info.fileSize = sizes.value(pickCode);
        co_return info;
    }
    void applyHeaders(czk::URLRequest &request, const std::map<QString, QString> &cdnCookies) const override
    {
        QStringList pairs = {QStringLiteral("UID=session")};
        for (const auto &cookie : cdnCookies)
            pairs.append(cookie.first + QLatin1Char('=') + cookie.second);
        request.setValue(pairs.join(QStringLiteral("; ")).toUtf8(), "Cookie");
        request.setValue("Quorvel-Test", "User-Agent");
    }
};

// A PDF document of A4 pages reading "Page 1", "Page 2", ...
inline QByteArray pdfOfPages(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(28);
    painter.setFont(font);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(600, 1200, QStringLiteral("Page %1").arg(i + 1));
    }
    painter.end();
    return bytes;
}

inline QString fixturePath(const QString &relative)
{
    return qEnvironmentVariable("QUORVEL_SOURCE_ROOT") + QStringLiteral("/tests/fixtures/") + relative;
}

inline QByteArray fixture(const QString &relative)
{
    QFile file(fixturePath(relative));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return file.readAll();
}

// A file of that name (its extension taken from it), size and pick code ("pc-" and the name
// unless given).
inline czk::FileItem previewFile(const QString &name, qint64 size, std::optional<QString> pickCode = std::nullopt)
{
    czk::FileItem item;
    item.id = name;
    item.name = name;
    item.ext = name.section(QLatin1Char('.'), -1);
    item.size = size;
    item.pickCode = pickCode ? pickCode : std::optional<QString>(QStringLiteral("pc-") + name);
    return item;
}

} // namespace quorvel::test
