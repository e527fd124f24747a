/*
 * Switches the service's hidden mode on or off and lists the folder again, so that the rows match
 * the new mode. Entering handles its own failure, because a refused password is kept as text for
 * the screen to show; leaving goes through the pane's general change function, which shows the
 * error itself. In both, `show` changes only after the service has agreed and before the relisting
 * starts.
 */
#include "Quorvel/features/files/model/FilesHiddenMode.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/foundation/ui/ErrorText.h"

#include <QCryptographicHash>
#include <QPointer>

namespace quorvel {

FilesHiddenMode::FilesHiddenMode(FilesPaneHost &host, std::shared_ptr<czk::FileService> service, Change change,
                                 std::function<QCoro::Task<void>()> relist, QObject *parent)
    : QObject(parent), m_host(host), m_service(std::move(service)), m_change(std::move(change)),
      m_relist(std::move(relist))
{
}

void FilesHiddenMode::setShow(int show)
{
    publishField(this, m_show, show, &FilesHiddenMode::showChanged);
}

void FilesHiddenMode::setNeedEnterPassword(bool need)
{
    publishField(this, m_needEnterPassword, need, &FilesHiddenMode::needEnterPasswordChanged);
}

void FilesHiddenMode::setLastVerifyError(std::optional<QString> error)
{
    publishField(this, m_lastVerifyError, std::move(error), &FilesHiddenMode::lastVerifyErrorChanged);
}

QCoro::Task<bool> FilesHiddenMode::enter(QString password)
{
    // A password of blanks only is refused here, without a request and without setting an error.
    const QString key = czk::trimmedBlanks(password).toString();
    if (key.isEmpty() || !m_service)
        co_return false;
    QPointer<FilesHiddenMode> self(this);
    auto service = m_service;
    const std::exception_ptr failure = co_await attemptCall(service->switchHiddenMode(1, safeKeyDigest(key)));
    if (!self)
        co_return false;
    if (failure) {
        // An expired sign-in is left to the host and is not reported as a wrong password.
        if (!m_host.signOutIfExpired(failure))
            setLastVerifyError(errorText(failure));
        co_return false;
    }
    setShow(1);
    co_await m_relist();
    // Still true: the service switched the mode before the pane went away; only the message is
    // left out.
    if (!self)
        co_return true;
    setLastVerifyError(std::nullopt);
    m_host.showToast(UiText::key(QStringLiteral("已进入隐藏模式，加密文件已显示")),
                     false);
    co_return true;
}

QCoro::Task<void> FilesHiddenMode::exit()
{
    QPointer<FilesHiddenMode> self(this);
    // True also means the pane still exists, so members can be used up to the next await without
    // checking `self`.
    if (!co_await m_change([](czk::FileService &service) { return service.switchHiddenMode(0, std::nullopt); },
                           QStringLiteral("操作失败：")))
        co_return;
    setShow(0);
    co_await m_relist();
    if (self)
        m_host.showToast(UiText::key(QStringLiteral("已退出隐藏模式，加密文件已隐藏")),
                         false);
}

QString FilesHiddenMode::safeKeyDigest(const QString &key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace quorvel
