// Whole storage files as other programs write them, in the shapes the format
// allows: with and without byte-order mark, on one line or indented (tabs;
// spaces with CRLF), versions 15 and 16, with the members we do not use,
// with and without a column list, and rows in each of their versions. The
// files are in cases/; each is loaded and every value read is checked.
#include "storage/JsonStorage.h"
#include "storage/MemTable.h"

#include <QFile>
#include <QStringList>

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

using Values = std::vector<std::optional<QString>>;

QByteArray caseFile(const char* name)
{
    const char* source = std::getenv("WMORV_SOURCE_DIR");
    if (!source) {
        ADD_FAILURE() << "WMORV_SOURCE_DIR is not set; run the tests through ctest";
        return {};
    }
    QFile f(QString::fromLocal8Bit(source) + QStringLiteral("/tests/platform/storage/cases/") +
            QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << f.fileName().toStdString();
        return {};
    }
    return f.readAll();
}

struct Case {
    const char* file;
    bool byteOrderMark;
    bool oneLine;
    int version;
    QString tableName;
    QStringList storedColumns;  // "name type size" from the column list, empty when the file has none
    QStringList columns;        // the table the file is loaded into
    std::vector<Values> rows;   // what the table holds afterwards
};

const std::nullopt_t null = std::nullopt;

std::vector<Case> cases()
{
    return {
        {"books-v15-tabs-bom.json", true, false, 15, u"mtCarti"_s,
         {u"ISBN WideString 20"_s, u"Titlu WideString 120"_s, u"Pagini Int32 0"_s, u"Pret FmtBCD 0"_s,
          u"Intrare Date 0"_s},
         {u"ISBN"_s, u"Titlu"_s, u"Pagini"_s, u"Pret"_s, u"Intrare"_s},
         {
             {u"973-0-00001-1"_s, u"Contabilitate în partidă dublă"_s, u"412"_s, u"89.9"_s, u"20240115"_s},
             {u"973-0-00002-8"_s, u"Şapte exerciţii de închidere"_s, null, u"120"_s, u"20240302"_s},
             {u"973-0-00003-5"_s, u"Bilanţul pe înţelesul tuturor"_s, u"96"_s, u"0.5"_s, u"20241231"_s},
         }},
        // Escapes of every kind (\" \\ \/ \n \t, \u with and without a
        // surrogate pair), booleans, an explicit null and numbers as written.
        {"journal-v16-oneline-nobom.json", false, true, 16, u"Jurnal"_s,
         {u"Cont AnsiString 20"_s, u"Data DateTime 0"_s, u"Suma Currency 0"_s, u"Storno Boolean 0"_s,
          u"Explicatie WideMemo 0"_s},
         {u"Cont"_s, u"Data"_s, u"Suma"_s, u"Storno"_s, u"Explicatie"_s},
         {
             {u"4111"_s, u"20251117T083000"_s, u"-1250.75"_s, u"false"_s, u"Factura \"FA 12\"\nrest de plată"_s},
             {u"5121"_s, u"20251118T000000.000"_s, u"1e3"_s, u"true"_s,
              u"C:\\Banca\\extras.pdf și https://banca.ro/x"_s},
             {u"401"_s, null, u"0"_s, u"false"_s, u"\U0001F4C8 grafic\ttab"_s},
         }},
        // Rows as an editing program leaves them: the newest version counts
        // (Proposed, then Current, then Original, whatever their order in
        // the file), and a deleted row is gone.
        {"clients-v16-spaces-crlf-nobom.json", false, false, 16, u"dsClienti"_s,
         {u"Cod Int32 0"_s, u"Nume WideString 60"_s, u"Oras WideString 40"_s},
         {u"Cod"_s, u"Nume"_s, u"Oras"_s},
         {
             {u"1"_s, u"Alfa SRL"_s, u"Cluj"_s},
             {u"2"_s, u"Beta SA"_s, u"Iaşi"_s},
             {u"3"_s, u"Gama"_s, null},
             {u"5"_s, u"Epsilon nou"_s, null},
         }},
        // Data only, no column list: the columns are matched by name without
        // regard to letter case, and a column the file lacks reads as null.
        {"staff-v15-dataonly-oneline-bom.json", true, true, 15, u"Angajati"_s, {},
         {u"Marca"_s, u"Nume"_s, u"Salariu"_s, u"Angajat"_s, u"Poza"_s, u"Observatii"_s},
         {
             {u"7"_s, u"Popescu, Ana"_s, u"4.5E+3"_s, u"20190401T000000"_s, u"89504E470D0A1A0A"_s, null},
             {u"12"_s, u"Ionescu Mihai"_s, u"3999.99"_s, u"20230915T000000"_s, null, null},
         }},
    };
}

TEST(FileCases, EachFileLoadsWithTheValuesItHolds)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.file);
        const QByteArray bytes = caseFile(c.file);
        ASSERT_FALSE(bytes.isEmpty());
        // The file is still of the shape it is meant to cover.
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), c.byteOrderMark);
        EXPECT_EQ(!bytes.contains('\n'), c.oneLine);

        storage::StoredTable stored;
        ASSERT_NO_THROW(stored = storage::parseJsonStorage(bytes));
        EXPECT_EQ(stored.version, c.version);
        EXPECT_EQ(stored.name, c.tableName);
        QStringList storedColumns;
        for (const storage::StoredColumn& column : stored.columns)
            storedColumns << column.name + u' ' + column.dataType + u' ' + QString::number(column.size);
        EXPECT_EQ(storedColumns, c.storedColumns);

        std::vector<storage::MemTable::Column> columns;
        for (const QString& name : c.columns)
            columns.push_back({name, 1000});
        storage::MemTable table(QStringLiteral("t"), columns);
        ASSERT_NO_THROW(storage::loadStoredTable(table, stored));
        ASSERT_EQ(table.rowCount(), static_cast<int>(c.rows.size()));
        for (int r = 0; r < table.rowCount(); ++r) {
            for (int col = 0; col < static_cast<int>(columns.size()); ++col) {
                SCOPED_TRACE("row " + std::to_string(r) + " column " + c.columns[col].toStdString());
                EXPECT_EQ(table.value(r, col), c.rows[r][col]);
            }
        }
    }
}

} // namespace
