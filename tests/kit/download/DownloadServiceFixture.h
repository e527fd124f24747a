#pragma once

// The download address service against the stand-in service, signed in as the demo account.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/download/RealMZarn.h"
#include "CoreZarnKit/upload/RealECZarn.h"
#include "platform/log/Logger.h"

#include <QCryptographicHash>

namespace downloadtest {

// Seeded files (see demo.tree) and their pick codes ("pc" and the id's last eight digits).
inline const QString kReadmePick = QStringLiteral("pc54741013");
inline constexpr qint64 kReadmeSize = 42;
inline const QString kPlanPick = QStringLiteral("pc54741005");
inline const QString kFile2Pick = QStringLiteral("pc54741002");
inline const QString kTravelPick = QStringLiteral("pc54741010");

class DownloadServiceTest : public filetest::FileServiceTest {
protected:
    void SetUp() override
    {
        FileServiceTest::SetUp();
        m_service = makeService();
    }

    std::unique_ptr<czk::DownloadService> makeService(std::shared_ptr<czk::ECZarnCodec> eczarn = nullptr)
    {
        return std::make_unique<czk::DownloadService>(*m_client, std::make_shared<czk::RealMZarn>(true), std::move(eczarn));
    }

    std::vector<quorvel::test::LoggedRequest> addressRequests() const { return requests(QStringLiteral("/files/download")); }

    // The JSON text an address request carried: the form field "data", decoded with the key
    // that the m-encoding carries (after deciphering an enciphered request).
    static QByteArray sentJson(const quorvel::test::LoggedRequest &request)
    {
        QByteArray body = request.body;
        if (QUrlQuery(request.query).hasQueryItem(QStringLiteral("k_ec")))
            body = czk::RealECZarn().decode(body);
        QByteArray form = body;
        const QString text = *item(QUrlQuery(QString::fromUtf8(form)), QStringLiteral("data"));
        const QByteArray raw = QByteArray::fromBase64(text.toLatin1());
        QByteArray key = raw.mid(3, static_cast<unsigned char>(raw.at(2)));
        for (auto &c : key)
            c = char(c ^ 0x5A);
        return czk::RealMZarn(true).decode(text.toLatin1(), key);
    }

    // The bytes a final address serves, fetched with the service's headers.
    QByteArray fetch(const czk::DownloadInfo &info, const QByteArray &range = {}, int *status = nullptr)
    {
        const czk::URLRequest prepared = m_service->makeRequest(info.url, info.cdnCookies);
        platform::HttpRequest request;
        request.url = info.url;
        request.headers = prepared.headers;
        if (!range.isEmpty())
            request.setHeader("Range", range);
        const auto response = run(platform::exchange(m_client->network(), request));
        if (status)
            *status = response.status;
        return response.body;
    }

    static QString sha1Hex(const QByteArray &bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toUpper());
    }

    std::unique_ptr<czk::DownloadService> m_service;
};

} // namespace downloadtest
