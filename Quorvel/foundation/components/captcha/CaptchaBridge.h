#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace quorvel {

class CaptchaSheetModel;

// The one object the captcha page reaches over the web channel ("captchaBridge"): a single
// method and no properties, so that the channel hands the page nothing of the program but it.
class CaptchaBridge : public QObject {
    Q_OBJECT
public:
    explicit CaptchaBridge(CaptchaSheetModel &model);

    Q_INVOKABLE void post(const QString &secret, const QString &name, const QVariant &body);

private:
    CaptchaSheetModel &m_model;
};

} // namespace quorvel
