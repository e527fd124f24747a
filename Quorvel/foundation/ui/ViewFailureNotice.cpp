/*
 * Picks one of two notices for a view that failed to load, asking first whether web pages can open
 * at all.
 */
#include "Quorvel/foundation/ui/ViewFailureNotice.h"

#include "Quorvel/foundation/viewmaking/ProgramNotice.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QMessageBox>
#include <QPointer>

namespace quorvel {

QString viewCannotShowTitle()
{
    return czk::AppLanguageBundle::localized(QStringLiteral("无法显示此窗口"));
}

QString viewCannotShowMessage()
{
    return czk::AppLanguageBundle::localized(QStringLiteral("Quorvel 的界面文件缺失或已损坏，请重新安装 Quorvel 后再试。"));
}

void tellViewCannotShow()
{
    if (weblink::pagesCannotOpen()) {
        weblink::tellPagesCannotOpen();
        return;
    }
    // Static, so the next call finds the box still showing; the QPointer turns null once the box
    // is destroyed.
    static QPointer<QMessageBox> shown;
    showProgramNotice(shown, QStringLiteral("viewCannotShow"), viewCannotShowTitle(), viewCannotShowMessage());
}

} // namespace quorvel
