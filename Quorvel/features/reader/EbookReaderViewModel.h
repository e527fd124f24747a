#pragma once

#include "Quorvel/features/reader/EbookAutoTurnBarModel.h"
#include "Quorvel/features/reader/EbookBookInfoModel.h"
#include "Quorvel/features/reader/EbookNoteSheetsModel.h"
#include "Quorvel/features/reader/EbookReaderFooter.h"
#include "Quorvel/features/reader/EbookReaderLoading.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/EbookReaderPages.h"
#include "Quorvel/features/reader/EbookSelectionPopupModel.h"
#include "Quorvel/features/reader/EbookSettings.h"
#include "Quorvel/features/reader/EbookSettingsPanelModel.h"
#include "Quorvel/features/reader/EbookSidePanelModel.h"
#include "Quorvel/features/reader/EbookSpeechController.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {


// What the reader view shows of its model: the paper, the page host for the kind of book and the
// page mode, the arrows, the toast and the overlays; its parts hold where the pages stand, the
// footer, the loading and error states, automatic reading's bar and the book information sheet.
// It measures the reading area: from its size it decides whether two pages fit and tells the
// model the size of one text page. Main thread.
class EbookReaderViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the reader window")
    Q_PROPERTY(quorvel::EbookReaderModel *model READ model CONSTANT FINAL)
    Q_PROPERTY(quorvel::EbookSettingsPanelModel *settingsPanel READ settingsPanel CONSTANT FINAL)
    Q_PROPERTY(quorvel::EbookSidePanelModel *sidePanel READ sidePanel CONSTANT FINAL)
    Q_PROPERTY(quorvel::EbookSelectionPopupModel *selectionPopup READ selectionPopup CONSTANT FINAL)
    Q_PROPERTY(quorvel::EbookNoteSheetsModel *noteSheets READ noteSheets CONSTANT FINAL)
    Q_PROPERTY(quorvel::EbookReaderPages *pages READ pages CONSTANT FINAL)
    Q_PROPERTY(quorvel::EbookReaderFooter *footer READ footer CONSTANT FINAL)
    Q_PROPERTY(quorvel::EbookReaderLoading *loading READ loading CONSTANT FINAL)
    Q_PROPERTY(quorvel::EbookAutoTurnBarModel *autoTurn READ autoTurn CONSTANT FINAL)
    Q_PROPERTY(quorvel::EbookBookInfoModel *bookInfo READ bookInfo CONSTANT FINAL)
    Q_PROPERTY(QColor paperColor READ paperColor NOTIFY changed FINAL)
    Q_PROPERTY(double dimming READ dimming NOTIFY changed FINAL)
    // "pdf", "image", "text" (paged) or "scroll".
    Q_PROPERTY(QString pageHost READ pageHost NOTIFY changed FINAL)
    Q_PROPERTY(bool showsArrows READ showsArrows NOTIFY changed FINAL)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed FINAL)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed FINAL)
    Q_PROPERTY(QString toastMessage READ toastMessage NOTIFY changed FINAL)
    Q_PROPERTY(bool toastIsFailure READ toastIsFailure NOTIFY changed FINAL)
    Q_PROPERTY(bool showSettings READ showSettings NOTIFY changed FINAL)
    Q_PROPERTY(bool panelOpen READ panelOpen NOTIFY changed FINAL)
    Q_PROPERTY(QSizeF sheetSize READ sheetSize NOTIFY changed FINAL)
    // Read-aloud, for its bar (none once the reader closed).
    Q_PROPERTY(quorvel::EbookSpeechController *speech READ speech NOTIFY speechChanged FINAL)
    Q_PROPERTY(bool speechBarShown READ speechBarShown NOTIFY speechChanged FINAL)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY changed FINAL)

public:
    static constexpr double kTwoUpMinimumWidth = 900;
    static constexpr double kMinimumPageWidth = 160;
    static constexpr double kMinimumPageHeight = 120;
    // Room above and below the page.
    static constexpr double kPageTopSpace = 28;
    static constexpr double kPageBottomSpace = 44;

    explicit EbookReaderViewModel(EbookReaderModel *model, QObject *parent = nullptr);

    // The size of one text page in a reading area of `area` (whose width allows two pages or not).
    static QSizeF pageSizeFor(QSizeF area, EbookMargin margin, bool twoUp);
    // The size of the reader's sheets in a reader of `reader`.
    static QSizeF sheetSizeFor(QSizeF reader);
    // What relays out the pages when it changes: the size, family, spacing, margin, mode and columns.
    static QString layoutKey(const EbookSettings &settings);

    EbookReaderModel *model() const { return m_model; }
    EbookSettingsPanelModel *settingsPanel() const { return m_settingsPanel; }
    EbookSidePanelModel *sidePanel() const { return m_sidePanel; }
    EbookSelectionPopupModel *selectionPopup() const { return m_selectionPopup; }
    EbookNoteSheetsModel *noteSheets() const { return m_noteSheets; }
    EbookReaderPages *pages() const { return m_pages; }
    EbookReaderFooter *footer() const { return m_footer; }
    EbookReaderLoading *loading() const { return m_loading; }
    EbookAutoTurnBarModel *autoTurn() const { return m_autoTurn; }
    EbookBookInfoModel *bookInfo() const { return m_bookInfo; }
    QColor paperColor() const;
    double dimming() const;
    QString pageHost() const { return EbookReaderPages::hostFor(m_model); }
    bool showsArrows() const;
    bool canGoBack() const;
    bool canGoForward() const;
    QString toastMessage() const;
    bool toastIsFailure() const;
    bool showSettings() const;
    bool panelOpen() const;
    QSizeF sheetSize() const { return sheetSizeFor(m_pages->area()); }
    EbookSpeechController *speech() const;
    bool speechBarShown() const;
    QColor textColor() const;

    // The view came on screen: the book opens.
    Q_INVOKABLE void appear();
    // The reading area's size, when it shows, changes, or the layout key changes.
    Q_INVOKABLE void applyContainerSize(double width, double height);
    Q_INVOKABLE void turnPage(bool forward);
    Q_INVOKABLE void seek(double fraction);
    Q_INVOKABLE void cancelLoading();
    Q_INVOKABLE void dismissPanel();
    Q_INVOKABLE void dismissSettings();

signals:
    void changed();
    void speechChanged();

private:
    void refresh();

    QPointer<EbookReaderModel> m_model;
    EbookSettingsPanelModel *m_settingsPanel = nullptr;
    EbookSidePanelModel *m_sidePanel = nullptr;
    EbookSelectionPopupModel *m_selectionPopup = nullptr;
    EbookNoteSheetsModel *m_noteSheets = nullptr;
    EbookReaderPages *m_pages = nullptr;
    EbookReaderFooter *m_footer = nullptr;
    EbookReaderLoading *m_loading = nullptr;
    EbookAutoTurnBarModel *m_autoTurn = nullptr;
    EbookBookInfoModel *m_bookInfo = nullptr;
    QString m_layoutKey;
};

} // namespace quorvel
