/*
 * Saves and reads the account sheet's layout as a small indented JSON object tagged with a format
 * name and version, under a file name taken from a digest of the operator and company.
 * saveSheetLayout makes the private folder and hands the text to the storage layer's atomic save.
 * loadSheetLayout reads at most largestFile bytes and passes them to parseSheetLayout, which
 * checks the format, the version, each part's JSON type and the window size before filling the
 * struct. Each rejection is a std::runtime_error whose text says what was wrong.
 */
#include "SheetLayout.h"

#include "desktop/PathJoin.h"
#include "desktop/PrivateFolder.h"
#include "storage/TableFile.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

#include <stdexcept>

namespace ledger {

namespace {

const QString formatName = QStringLiteral("wMorv account sheet layout");
constexpr int formatVersion = 1;
// A layout is a few kilobytes; anything much larger is not one.
constexpr qint64 largestFile = 256 * 1024;
constexpr int largestWindow = 32000;

// Marked noreturn so that each check below reads as one statement and control is known to end
// there.
[[noreturn]] void notALayout(const std::string& why) { throw std::runtime_error(why); }

} // namespace

QString sheetLayoutPath(const QString& folder, const QString& operatorName, const QString& company)
{
    // Each text's length goes first, so that no two pairs give the same bytes.
    QByteArray key;
    // Lengths count UTF-8 bytes: operator "ab" with company "c" gives "2:ab1:c", while "a" with
    // "bc" gives "1:a2:bc"; without the lengths both pairs would give "abc".
    for (const QString& part : {operatorName, company}) {
        const QByteArray utf8 = part.toUtf8();
        key += QByteArray::number(utf8.size()) + ':' + utf8;
    }
    // Keeps the first 32 hex digits, that is 128 bits of the SHA-256 digest; hex digits are ASCII,
    // so fromLatin1 reads them as written.
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    return desktop::joinPath(folder, QStringLiteral("fFisaContA_Morv-%1.json").arg(QString::fromLatin1(digest)));
}

void saveSheetLayout(const QString& path, const SheetLayout& layout)
{
    // The folder is the one the file sits in, taken from the path itself.
    desktop::ensurePrivateFolder(QFileInfo(path).path());
    const QJsonObject file{
        {QStringLiteral("format"), formatName},
        {QStringLiteral("version"), formatVersion},
        {QStringLiteral("view"), layout.view},
        {QStringLiteral("hideIdleAccounts"), layout.hideIdleAccounts},
        {QStringLiteral("window"),
         QJsonObject{{QStringLiteral("width"), layout.windowSize.width()},
                     {QStringLiteral("height"), layout.windowSize.height()}}},
    };
    storage::saveFileAtomically(path, QJsonDocument(file).toJson(QJsonDocument::Indented));
}

// Files larger than largestFile are refused by the storage layer before any parsing.
SheetLayout loadSheetLayout(const QString& path) { return parseSheetLayout(storage::loadSmallFile(path, largestFile)); }

SheetLayout parseSheetLayout(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        notALayout("it is not a layout file (" + error.errorString().toStdString() + " at byte "
                   + std::to_string(error.offset) + ")");
    if (!document.isObject())
        notALayout("it is not a layout file");
    const QJsonObject file = document.object();
    if (file.value(QStringLiteral("format")).toString() != formatName)
        notALayout("it is not a layout file of this program");
    // A missing or non-numeric version never equals the number, so it is refused here too.
    if (file.value(QStringLiteral("version")) != QJsonValue(formatVersion))
        notALayout("it was written by another version of the program");

    SheetLayout layout;
    const QJsonValue view = file.value(QStringLiteral("view"));
    const QJsonValue hide = file.value(QStringLiteral("hideIdleAccounts"));
    const QJsonValue window = file.value(QStringLiteral("window"));
    // A missing key yields an undefined QJsonValue, which fails these type checks just as a value
    // of the wrong type does.
    if (!view.isObject() || !hide.isBool() || !window.isObject())
        notALayout("a part of it is missing or out of place");
    layout.view = view.toObject();
    layout.hideIdleAccounts = hide.toBool();
    // toInt(-1) gives -1 for a missing, non-numeric or fractional value, so the range check below
    // refuses it; a width of 0 or 32001 is refused as well.
    const int width = window.toObject().value(QStringLiteral("width")).toInt(-1);
    const int height = window.toObject().value(QStringLiteral("height")).toInt(-1);
    if (width <= 0 || height <= 0 || width > largestWindow || height > largestWindow)
        notALayout("its window size is out of range");
    layout.windowSize = QSize(width, height);
    return layout;
}

} // namespace ledger
