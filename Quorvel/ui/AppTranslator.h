#pragma once

#include <QTranslator>

namespace quorvel {

// Answers qsTr() from the string tables of the current interface language
// (czk::AppLanguageBundle): the source text is the key, a text without an entry stays as it is.
// Safe from any thread, as the tables are.
class AppTranslator : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

} // namespace quorvel
