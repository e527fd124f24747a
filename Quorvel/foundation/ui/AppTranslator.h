#pragma once

#include <QTranslator>

namespace quorvel {

// Answers qsTr() through the application's text lookup (LanguageForwardingBundle): the source
// text is the key, a text without an entry stays as it is; a count given to qsTr picks the
// table's form for one, where it has one. Safe from any thread, as the lookup is.
class AppTranslator : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

} // namespace quorvel
