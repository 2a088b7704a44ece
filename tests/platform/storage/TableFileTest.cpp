/*
 * Checks that saving and loading a table file works as a whole-file operation. `saveTableFile`
 * leaves the row no longer new, writes exactly the bytes `formatJsonStorage` gives, and keeps the
 * file private to its owner, while `loadTableFile` reads those bytes back into a table of the same
 * columns. Failures arrive as `StorageError` with a message that names the path and gives the
 * reason, and a load that fails leaves the table's field as it was. Each test works in its own
 * `QTemporaryDir` through the fixture's `path()`, so no test sees another's files.
 */
#include "storage/JsonStorage.h"
#include "storage/MemTable.h"
#include "storage/StorageError.h"
#include "storage/TableFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QStringPrinting.h"

#include <gtest/gtest.h>

namespace {

using storage::MemTable;

// Builds a fresh table with two text columns of size 200 each time, so a file saved from one table
// loads into another of the same shape.
MemTable loginTable()
{
    return MemTable(QStringLiteral("dsLogin"), {{QStringLiteral("company"), 200}, {QStringLiteral("username"), 200}});
}

// Gives an empty array when the file cannot be opened, so a missing file compares as empty instead
// of stopping the test here.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed assertion inside this void helper ends only the helper, so the calling test goes on
    // and its later checks report the wrong contents.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class TableFile : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    // Every call without a name refers to the same file, the one the save tests write and read
    // back.
    QString path(const QString& name = QStringLiteral("UlvBrenu.json")) const { return dir_.filePath(name); }
};

TEST_F(TableFile, SavePostsTheEditAndWritesTheWholeFileEachTime)
{
    MemTable t = loginTable();
    t.setField(QStringLiteral("company"), QString::fromUtf16(u"Ședința \"1\""));
    EXPECT_FALSE(storage::fileExists(path()));
    storage::saveTableFile(t, path());
    EXPECT_FALSE(t.isNewRow());
    const QByteArray first = contents(path());
    EXPECT_EQ(first, storage::formatJsonStorage(t));

    storage::saveTableFile(t, path());
    // Saving an unchanged table again gives byte-identical contents.
    EXPECT_EQ(contents(path()), first);

    // A longer file replaced by a shorter one leaves nothing of the old one.
    t.setField(QStringLiteral("company"), QStringLiteral("B"));
    storage::saveTableFile(t, path());
    EXPECT_EQ(contents(path()), storage::formatJsonStorage(t));
    // Hidden files are listed too, so any temporary or leftover file beside the target would show
    // up here.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("UlvBrenu.json")});

    MemTable back = loginTable();
    storage::loadTableFile(back, path());
    EXPECT_EQ(back.field(QStringLiteral("company")), QStringLiteral("B"));
}

// Whatever the umask, and also over a file that was readable by others.
TEST_F(TableFile, SavedFilesAreTheOwnersAlone)
{
    writeFile(path(), "{}");
    // The existing file is made readable by group and others first, so the check below shows that
    // a save does not keep the old permissions.
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    MemTable table = loginTable();
    table.setField(QStringLiteral("company"), QStringLiteral("Demo"));
    storage::saveTableFile(table, path());
    storage::saveFileAtomically(path(QStringLiteral("layout.json")), "{\"a\": 1}");
    for (const QString& file : {path(), path(QStringLiteral("layout.json"))})
        EXPECT_EQ(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
                  QFile::ReadOwner | QFile::WriteOwner)
            << file.toStdString();
    EXPECT_EQ(contents(path(QStringLiteral("layout.json"))), QByteArray("{\"a\": 1}"));
    // The written text is exactly 8 bytes, so a file at the limit is read whole.
    EXPECT_EQ(storage::loadSmallFile(path(QStringLiteral("layout.json")), 8).size(), 8);
}

TEST_F(TableFile, SaveIntoAMissingFolderGivesTheSystemsReason)
{
    MemTable t = loginTable();
    const QString target = dir_.filePath(QStringLiteral("missing/UlvBrenu.json"));
    try {
        storage::saveTableFile(t, target);
        FAIL() << "saved into a missing folder";
    } catch (const storage::StorageError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + target.toStdString() + "\". No such file or directory");
    }
}

TEST_F(TableFile, SaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    const QString folder = dir_.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString target = folder + QStringLiteral("/UlvBrenu.json");
    writeFile(target, "old content");
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // The super-user writes anywhere; a read-only system folder stands in for the folder then.
    QFile probe(folder + QStringLiteral("/probe"));
    // If the probe opens despite the folder's permissions, they are not enforced, so the save goes
    // to a path under /sys instead and the old-content check is skipped.
    const bool enforced = !probe.open(QIODevice::WriteOnly);
    probe.remove();
    const QString where = enforced ? target : QStringLiteral("/sys/UlvBrenu.json");

    MemTable t = loginTable();
    t.setField(QStringLiteral("company"), QStringLiteral("new"));
    try {
        storage::saveTableFile(t, where);
        ADD_FAILURE() << "saved into a read-only folder";
    } catch (const storage::StorageError& e) {
        const std::string prefix = "Cannot create file \"" + where.toStdString() + "\". ";
        const std::string message = e.what();
        // Only the prefix is fixed; the reason after it depends on which folder refused the write.
        EXPECT_EQ(message.substr(0, prefix.size()), prefix);
        EXPECT_GT(message.size(), prefix.size()) << "no reason given";
    }
    if (enforced) {
        EXPECT_EQ(contents(target), "old content");
    }
    // Write permission is restored so the temporary folder and its contents can be removed when
    // the fixture ends.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(TableFile, ExistsMeansARegularFileOrALinkToOne)
{
    writeFile(path(QStringLiteral("real.json")), "{}");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("real.json")), path(QStringLiteral("link.json"))));
    // none.json is never created, so this link dangles.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("none.json")), path(QStringLiteral("dangling.json"))));
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("folder.json"))));
    EXPECT_TRUE(storage::fileExists(path(QStringLiteral("real.json"))));
    EXPECT_TRUE(storage::fileExists(path(QStringLiteral("link.json"))));
    EXPECT_FALSE(storage::fileExists(path(QStringLiteral("dangling.json"))));
    EXPECT_FALSE(storage::fileExists(path(QStringLiteral("folder.json"))));
    EXPECT_FALSE(storage::fileExists(path(QStringLiteral("none.json"))));
    EXPECT_FALSE(storage::fileExists(QString()));
}

TEST_F(TableFile, SaveThroughALinkReplacesItsTarget)
{
    writeFile(path(QStringLiteral("real.json")), "old");
    // The default file is a link, and the save must land in the file it points to.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("real.json")), path()));
    MemTable t = loginTable();
    t.setField(QStringLiteral("username"), QStringLiteral("u"));
    storage::saveTableFile(t, path());
    EXPECT_EQ(contents(path(QStringLiteral("real.json"))), storage::formatJsonStorage(t));
}

TEST_F(TableFile, LoadOfABadFileNamesTheFileAndLeavesTheTable)
{
    // A byte-order mark followed by JSON cut off inside the row list.
    writeFile(path(), "\xEF\xBB\xBF{\"FDBS\":{\"Version\":16,\"Manager\":{\"TableList\":[{\"RowList\":[");
    MemTable t = loginTable();
    t.setField(QStringLiteral("company"), QStringLiteral("kept"));
    try {
        storage::loadTableFile(t, path());
        FAIL() << "a cut-off file loaded";
    } catch (const storage::StorageError& e) {
        EXPECT_EQ(std::string(e.what()), "The file \"" + path().toStdString() +
                                             "\" cannot be loaded: invalid JSON at byte 61: unexpected end of the "
                                             "file, a value was expected");
    }
    // The failed load has not touched the table.
    EXPECT_EQ(t.field(QStringLiteral("company")), QStringLiteral("kept"));

    try {
        // A file that cannot be opened is reported as "Cannot open", not as a file that "cannot be
        // loaded".
        storage::loadTableFile(t, path(QStringLiteral("none.json")));
        FAIL() << "a missing file loaded";
    } catch (const storage::StorageError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + path(QStringLiteral("none.json")).toStdString() + "\". No such file or directory");
    }
}

} // namespace

namespace {

// A file over the limit is refused without being read whole; one at the
// limit is read (and here fails only as the JSON it is not).
TEST_F(TableFile, LoadRefusesAFileOverOneMebibyte)
{
    MemTable t = loginTable();
    t.setField(QStringLiteral("company"), QStringLiteral("kept"));
    // One byte over the limit is refused by size alone, before any parsing.
    writeFile(path(), QByteArray(storage::maxTableFileBytes + 1, ' '));
    try {
        storage::loadTableFile(t, path());
        FAIL() << "a file over 1 MiB loaded";
    } catch (const storage::StorageError& e) {
        EXPECT_EQ(std::string(e.what()), "The file \"" + path().toStdString() + "\" cannot be loaded: it is larger than 1 MiB");
    }
    EXPECT_EQ(t.field(QStringLiteral("company")), QStringLiteral("kept"));

    // At exactly the limit the size check passes, and the blanks then fail as JSON, so the only
    // check is that the message is not about size.
    writeFile(path(), QByteArray(storage::maxTableFileBytes, ' '));
    try {
        storage::loadTableFile(t, path());
        FAIL() << "blanks loaded as a table";
    } catch (const storage::StorageError& e) {
        EXPECT_EQ(std::string(e.what()).find("larger than"), std::string::npos) << e.what();
    }
}

} // namespace
