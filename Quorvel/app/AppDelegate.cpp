#include "Quorvel/app/AppDelegate.h"

namespace quorvel {

namespace {
QPointer<AppDelegate> &sharedDelegate()
{
    static QPointer<AppDelegate> delegate;
    return delegate;
}
} // namespace

AppDelegate::AppDelegate(QObject *parent) : QObject(parent)
{
    sharedDelegate() = this;
}

AppDelegate::~AppDelegate()
{
    if (sharedDelegate() == this)
        sharedDelegate() = nullptr;
}

AppDelegate *AppDelegate::shared()
{
    return sharedDelegate();
}

bool AppDelegate::isDeveloperIDSigned()
{
#ifdef QUORVEL_RELEASE_BUILD
    static const bool signedBuild = true;
#else
    static const bool signedBuild = false;
#endif
    return signedBuild;
}

} // namespace quorvel
