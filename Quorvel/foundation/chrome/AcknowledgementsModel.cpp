/*
 * Turns the strings that the linked FFmpeg libraries report into the version, source link, licence
 * name and licence text of the acknowledgements. The licence string chooses both the short name
 * and the file to load, through two parallel classifications. Localized texts are built at each
 * read and not cached, so a language change only needs the textsChanged signal to make bindings
 * read them again.
 */
#include "Quorvel/foundation/chrome/AcknowledgementsModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QVariantMap>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avutil.h>
}

namespace quorvel {

namespace {

const QString kLicensesFolder = QStringLiteral("Licenses");
const QString kSourceArchive = QStringLiteral("https://ffmpeg.org/releases/ffmpeg-%1.tar.xz");

} // namespace

const std::vector<AcknowledgementsModel::Library> &AcknowledgementsModel::dependencyLibraryTable()
{
    // Built once on first use; the returned reference stays valid for the rest of the run. Row
    // order here is the order shown.
    static const std::vector<Library> table{
        {QStringLiteral("OpenSSL"), QStringLiteral("The OpenSSL Project"), QStringLiteral("Apache-2.0")},
        {QStringLiteral("dav1d"), QStringLiteral("VideoLAN and dav1d authors"), QStringLiteral("BSD-2-Clause")},
        {QStringLiteral("libass"), QStringLiteral("libass 项目贡献者"), QStringLiteral("ISC")},
        {QStringLiteral("FreeType"), QStringLiteral("The FreeType Project"), QStringLiteral("FTL")},
        {QStringLiteral("HarfBuzz"), QStringLiteral("HarfBuzz 项目贡献者"), QStringLiteral("MIT（Old MIT）")},
        {QStringLiteral("FriBidi"), QStringLiteral("FriBidi 项目贡献者"), QStringLiteral("LGPL-2.1+")},
        {QStringLiteral("zlib"), QStringLiteral("Jean-loup Gailly, Mark Adler"), QStringLiteral("zlib License")},
    };
    return table;
}

AcknowledgementsModel::AcknowledgementsModel(QObject *parent)
    : AcknowledgementsModel(QStringLiteral(":"), linkedFFmpegLicense(), parent)
{
}

AcknowledgementsModel::AcknowledgementsModel(QString resourcesRoot, QString ffmpegLicense, QObject *parent)
    : QObject(parent), m_resourcesRoot(std::move(resourcesRoot)), m_version(linkedFFmpegVersion()),
      m_license(std::move(ffmpegLicense))
{
    // Only the licence can be passed in; version and configuration come from the linked library in
    // both constructors.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &AcknowledgementsModel::textsChanged);
}

QString AcknowledgementsModel::linkedFFmpegVersion()
{
    return QString::fromUtf8(av_version_info());
}

QString AcknowledgementsModel::linkedFFmpegLicense()
{
    return QString::fromUtf8(avcodec_license());
}

QString AcknowledgementsModel::linkedFFmpegConfiguration()
{
    return QString::fromUtf8(avcodec_configuration());
}

QUrl AcknowledgementsModel::sourceArchiveUrl(const QString &version)
{
    // The upstream release: the distribution's suffix ("-0+deb12u1") and a leading "n" go.
    static const QRegularExpression release(QStringLiteral("^n?(\\d+(?:\\.\\d+)*)"));
    // "n5.1.9-0+deb12u1" captures "5.1.9" and gives ffmpeg-5.1.9.tar.xz. A development build such
    // as "N-109542-g..." does not start with a digit or small "n" and digit, so it gets the
    // general download page.
    const auto match = release.match(version);
    if (!match.hasMatch())
        return QUrl(QStringLiteral("https://ffmpeg.org/download.html"));
    return QUrl(kSourceArchive.arg(match.captured(1)));
}

QString AcknowledgementsModel::licenseFileName(const QString &license)
{
    // "LGPL" also contains "GPL", so the lesser licence must be tested first. "GPL version 2 or
    // later" fails both tests and ends at FFmpeg-COPYING-GPL-2.txt.
    const bool lesser = license.contains(QLatin1String("LGPL"));
    const bool version3 = license.contains(QLatin1String("version 3"));
    if (lesser)
        return version3 ? QStringLiteral("FFmpeg-COPYING-LGPL-3.txt") : QStringLiteral("FFmpeg-COPYING.txt");
    if (license.contains(QLatin1String("GPL")))
        return version3 ? QStringLiteral("FFmpeg-COPYING-GPL-3.txt") : QStringLiteral("FFmpeg-COPYING-GPL-2.txt");
    // "nonfree" and anything else: the licence FFmpeg's own code carries.
    return QStringLiteral("FFmpeg-COPYING.txt");
}

QString AcknowledgementsModel::licenseIdentifier(const QString &license)
{
    // Keep these tests in step with licenseFileName, or the heading would name a different licence
    // from the text below it.
    const bool lesser = license.contains(QLatin1String("LGPL"));
    const bool version3 = license.contains(QLatin1String("version 3"));
    if (lesser)
        return version3 ? QStringLiteral("LGPL-3.0-or-later") : QStringLiteral("LGPL-2.1-or-later");
    if (license.contains(QLatin1String("GPL")))
        return version3 ? QStringLiteral("GPL-3.0-or-later") : QStringLiteral("GPL-2.0-or-later");
    // An unrecognized licence keeps FFmpeg's own wording as its name.
    return license;
}

QString AcknowledgementsModel::loadFFmpegLicenseText(const QString &resourcesRoot, const QString &fileName)
{
    for (const QString &path : {resourcesRoot + QLatin1Char('/') + kLicensesFolder + QLatin1Char('/') + fileName,
                                resourcesRoot + QLatin1Char('/') + fileName}) {
        QFile file(path);
        // Only an absent file leads on to the second path. One that exists but can't be opened or
        // decoded ends the search with the failure text.
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly))
            break;
        QStringDecoder decoder(QStringDecoder::Utf8);
        // decode() is lazy: the conversion to QString does the work, so hasError() means something
        // only after this line.
        const QString text = decoder.decode(file.readAll());
        if (!decoder.hasError())
            return text;
        break;
    }
    return czk::AppLanguageBundle::localized(QStringLiteral("（许可证文件未能加载，请联系开发者）"));
}

QString AcknowledgementsModel::configurationLine() const
{
    // The texts use "%@" as the placeholder, the form localizedFormat is given here, not Qt's
    // "%1".
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("（构建配置：%@）"), linkedFFmpegConfiguration());
}

QString AcknowledgementsModel::licenseHeading() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%@ 许可证全文"), licenseIdentifier(m_license));
}

QString AcknowledgementsModel::licenseText() const
{
    return loadFFmpegLicenseText(m_resourcesRoot, licenseFileName(m_license));
}

QVariantList AcknowledgementsModel::dependencyLibraries() const
{
    // Maps let QML read the fields by name; Library itself is a plain struct without properties.
    // The keys must match those the view uses.
    QVariantList rows;
    for (const Library &library : dependencyLibraryTable())
        rows.append(QVariantMap{{QStringLiteral("name"), library.name},
                                {QStringLiteral("holder"), library.holder},
                                {QStringLiteral("license"), library.license}});
    return rows;
}

} // namespace quorvel
