#pragma once

#include <QLocale>
#include <QTranslator>

#include <string_view>

namespace ledgertest {

// The ledger's words of its own context ("ledger": the stopped search, the
// result notes) in Romanian, as an operator reads them, while the window's
// and the statement's messages stay in the source's English for the tests
// that read those.
class LedgerWordsInRomanian : public QTranslator {
public:
    bool load()
    {
        return ledger_.load(QLocale(QStringLiteral("ro_RO")), QStringLiteral("ledger"), QStringLiteral("_"),
                            QStringLiteral(":/i18n"));
    }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        return std::string_view(context) == "ledger" ? ledger_.translate(context, source, disambiguation, n)
                                                     : QString();
    }
    bool isEmpty() const override { return false; }

private:
    QTranslator ledger_;
};

} // namespace ledgertest
