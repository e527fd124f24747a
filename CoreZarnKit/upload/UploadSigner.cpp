#include "CoreZarnKit/upload/UploadSigner.h"

#include "CoreZarnKit/transfer/FileSHA1.h"
#include "platform/crypto/Sha1.h"

namespace czk::UploadSigner {

QString innerDigest(qint64 leading, const QString &text1, const QString &text2, const QString &text3,
                    const QString &text4, qint64 trailing)
{
    const QString inner = QString::number(leading) + text1 + text2 + text3 + text4 + QString::number(trailing);
    return QString::fromLatin1(platform::Sha1::of(inner.toUtf8()).toHex());
}

QString sign(qint64 leading, const QString &text1, const QString &text2, const QString &text3, const QString &text4,
             qint64 trailing, const QString &prefix, const QString &suffix)
{
    const QString outer = prefix + innerDigest(leading, text1, text2, text3, text4, trailing) + suffix;
    return FileSHA1::digestText(platform::Sha1::of(outer.toUtf8()));
}

} // namespace czk::UploadSigner
