#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <vector>

namespace quorvel {

// What the open-source acknowledgements sheet (AcknowledgementsView) shows: the FFmpeg the
// program is linked with, as the library reports itself (version, licence, build configuration),
// where its source is, the playback engine's libraries, and the full text of FFmpeg's licence.
// Texts with arguments are formatted here and announced again when the language changes.
// Main thread.
class AcknowledgementsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString ffmpegVersion READ ffmpegVersion CONSTANT FINAL)
    Q_PROPERTY(QString ffmpegLicense READ ffmpegLicense CONSTANT FINAL)
    Q_PROPERTY(QUrl ffmpegSourceUrl READ ffmpegSourceUrl CONSTANT FINAL)
    Q_PROPERTY(QString configurationLine READ configurationLine NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString licenseHeading READ licenseHeading NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString licenseText READ licenseText NOTIFY textsChanged FINAL)
    // [{name, holder, license}], in the sheet's order.
    Q_PROPERTY(QVariantList dependencyLibraries READ dependencyLibraries CONSTANT FINAL)

public:
    struct Library {
        QString name;
        QString holder;
        QString license;
    };
    static const std::vector<Library> &dependencyLibraryTable();

    // Bundle resources at ":" (the program's), else a folder (tests).
    explicit AcknowledgementsModel(QObject *parent = nullptr);
    AcknowledgementsModel(QString resourcesRoot, QString ffmpegLicense, QObject *parent = nullptr);

    // As the linked libraries report them ("5.1.9-0+deb12u1", "GPL version 2 or later").
    static QString linkedFFmpegVersion();
    static QString linkedFFmpegLicense();
    static QString linkedFFmpegConfiguration();
    // The FFmpeg project's source archive of a version ("5.1.9-0+deb12u1" → 5.1.9's).
    static QUrl sourceArchiveUrl(const QString &version);
    // The licence file that holds the text of a licence as FFmpeg names it.
    static QString licenseFileName(const QString &license);
    // The licence's short name ("GPL-2.0-or-later").
    static QString licenseIdentifier(const QString &license);
    // The licence file's text: "Licenses/<file>" under the resources, else "<file>" at their
    // root; a file that is missing or unreadable gives the failure text, in the interface
    // language.
    static QString loadFFmpegLicenseText(const QString &resourcesRoot, const QString &fileName);

    QString ffmpegVersion() const { return m_version; }
    QString ffmpegLicense() const { return m_license; }
    QUrl ffmpegSourceUrl() const { return sourceArchiveUrl(m_version); }
    QString configurationLine() const;
    QString licenseHeading() const;
    QString licenseText() const;
    QVariantList dependencyLibraries() const;

signals:
    void textsChanged();

private:
    QString m_resourcesRoot;
    QString m_version;
    QString m_license;
};

} // namespace quorvel
