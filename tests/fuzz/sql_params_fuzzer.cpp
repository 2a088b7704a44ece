// The rewriting of ":pName" markers in SQL text into "$1", "$2", ...: any
// text, since SQL resources and the texts built from them are edited by hand.
#include "FuzzCheck.h"

#include "db/SqlParams.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view sql(reinterpret_cast<const char*>(data), size);
    const db::PreparedSql prepared = db::prepareSql(sql);

    // Only markers change: a text without a colon comes back as it was.
    if (sql.find(':') == std::string_view::npos) {
        FUZZ_CHECK(prepared.text == sql);
        FUZZ_CHECK(prepared.names.empty());
    }
    // Each name once, whatever its letter case; a name is a run of
    // identifier characters, never empty, never holding '$' or ':'.
    for (std::size_t i = 0; i < prepared.names.size(); ++i) {
        const std::string& name = prepared.names[i];
        FUZZ_CHECK(!name.empty());
        FUZZ_CHECK(name.find_first_of("$:") == std::string::npos);
        FUZZ_CHECK(sql.find(":" + name) != std::string_view::npos);
        for (std::size_t j = 0; j < i; ++j)
            FUZZ_CHECK(!equalIgnoringCase(name, prepared.names[j]));
    }
    // What comes out holds no marker any more: rewriting it again changes nothing.
    const db::PreparedSql again = db::prepareSql(prepared.text);
    FUZZ_CHECK(again.names.empty());
    FUZZ_CHECK(again.text == prepared.text);
    return 0;
}
