#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {

// `OnboardingView`: the short introduction a new installation shows before anything else,
// pages 0 to `lastStep` led through by one button; on the last page the button completes it.
// The root view shows it while onboarding is not completed and records completion on
// `completed`.
class OnboardingViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The page shown; 0 at creation.
    Q_PROPERTY(int step READ step NOTIFY stepChanged FINAL)
    Q_PROPERTY(int lastStep READ lastStep CONSTANT FINAL)
    // "版本 " and the application's version ("-" when it has none), in the interface language.
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY versionLineChanged FINAL)

public:
    // Two pages, and the application's own version.
    explicit OnboardingViewModel(QObject *parent = nullptr);
    OnboardingViewModel(int lastStep, QString version, QObject *parent = nullptr);

    int step() const { return m_step; }
    int lastStep() const { return m_lastStep; }
    QString versionLine() const;

    // The button: the next page, or on the last page `completed` (the page stays).
    Q_INVOKABLE void advance();

signals:
    void stepChanged();
    void versionLineChanged();
    // `onComplete`.
    void completed();

private:
    int m_lastStep = 1;
    QString m_version;
    int m_step = 0;
};

} // namespace quorvel
