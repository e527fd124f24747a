#pragma once

// The upload service against the stand-in service, signed in as the demo account, with the
// cipher library linked into the tests (whose signature is the program's weak default, so
// initialisations are signed by the fallback rule).
#include "tests/kit/auth/AccountServiceFixture.h"

#include "CoreZarnKit/upload/RealECZarn.h"
#include "CoreZarnKit/upload/UploadService.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <vector>
#include <utility>

namespace quorvel::test {

// The file descriptors this process has open.
inline int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// How many of this process's file descriptors are open on the file at `path`.
inline int descriptorsOpenOn(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int count = 0;
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        count += QFileInfo(fds.filePath(fd)).symLinkTarget() == target;
    return count;
}

class UploadServiceTest : public AccountServiceTest {
protected:
    static inline const QString kUploadHost = QStringLiteral("uplb.zarn.example");
    static inline const QString kInitPath = QStringLiteral("/4.0/initupload.php");
    static inline const QString kTokenPath = QStringLiteral("/3.0/gettoken.php");
    static inline const QString kKeyPath = QStringLiteral("/ios/2.0/user/upload_key");
    static inline const QString kBucket = QStringLiteral("quorvel-upload");

    void SetUp() override;
    void TearDown() override;

    // A file of the test's folder holding the bytes.
    QString writeFile(const QString &name, const QByteArray &bytes);
    // `size` bytes of a repeating pattern, different for each seed.
    static QByteArray pattern(qint64 size, int seed = 1);
    static QString sha1Of(const QByteArray &bytes);
    // Makes the stand-in hold this content, as if someone had uploaded it before.
    void holdContent(const QByteArray &bytes);
    void setUploadSettings(const nlohmann::json &settings);
    // Every later initialisation hands out the object key kObject; its PUTs get these answers.
    void scriptPut(int status, const QByteArray &body, int times = 1);
    // Every credential issued so far expires or is revoked ("expire", "revoke").
    void expireCredentials(const char *how)
    {
        control("POST", kUploadHost, QStringLiteral("/__test/upload/credentials"), {{how, true}});
    }
    // The object storage's XML error body.
    static QByteArray storageError(const char *code, const char *message);
    static inline const QString kObject = QStringLiteral("fixed/object");

    // The form of an initialisation request in the order sent: deciphered when it went
    // enciphered (with its "k_ec" in `kec`), else the plain form body.
    QList<std::pair<QString, QString>> initForm(const LoggedRequest &request, QString *kec = nullptr);
    static QString value(const QList<std::pair<QString, QString>> &form, const QString &name);
    static QStringList names(const QList<std::pair<QString, QString>> &form);

    // The object-storage requests the service saw, in order.
    std::vector<LoggedRequest> storageRequests() const;
    // The object-storage PUT requests among them (whole files and parts).
    std::vector<LoggedRequest> putRequests() const;
    // Files the stand-in's uploads created (id, parent, name, size, sha1, pick_code).
    nlohmann::json createdFiles();

    std::shared_ptr<czk::RealECZarn> m_cipher = std::make_shared<czk::RealECZarn>();
    std::unique_ptr<czk::UploadService> m_upload;
    QTemporaryDir m_dir;
};

} // namespace quorvel::test
