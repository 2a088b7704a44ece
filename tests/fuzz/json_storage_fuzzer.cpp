// The remembered sign-in file: any bytes a program can leave in the user's
// config folder. Reading either succeeds or throws StorageError and leaves
// the table as it was; what was read, written again, reads back the same.
#include "FuzzCheck.h"

#include "storage/JsonStorage.h"
#include "storage/MemTable.h"
#include "storage/StorageError.h"

namespace {

// The table the sign-in dialog keeps in the file.
storage::MemTable loginTable()
{
    return storage::MemTable(QStringLiteral("dsLogin"),
                             {{QStringLiteral("company"), 200}, {QStringLiteral("username"), 200}});
}

bool sameRows(const storage::MemTable& a, const storage::MemTable& b)
{
    if (a.rowCount() != b.rowCount())
        return false;
    for (int r = 0; r < a.rowCount(); ++r)
        if (a.row(r) != b.row(r))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    storage::MemTable table = loginTable();
    table.load({{QStringLiteral("before"), std::nullopt}});
    try {
        storage::loadJsonStorage(table, bytes);
    } catch (const storage::StorageError&) {
        FUZZ_CHECK(table.rowCount() == 1 && table.value(0, 0) == QStringLiteral("before"));
        return 0;
    }
    FUZZ_CHECK(table.currentRow() == (table.rowCount() > 0 ? 0 : -1));

    const QByteArray written = storage::formatJsonStorage(table);
    storage::MemTable again = loginTable();
    try {
        storage::loadJsonStorage(again, written);
    } catch (const storage::StorageError& e) {
        std::fprintf(stderr, "the written file does not read back: %s\n", e.what());
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(sameRows(table, again));
    FUZZ_CHECK(storage::formatJsonStorage(again) == written);
    return 0;
}
