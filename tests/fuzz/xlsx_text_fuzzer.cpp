// The text escaping of the workbook writer: any bytes as cell texts, column
// captions, group rows and the sheet name. Every part written must be
// well-formed XML (libxml2 reads it), and a text that is valid UTF-8 must
// read back from the shared strings exactly, cut to what a cell holds.
//
// The input is split at the bytes 0xFF (never part of UTF-8, so no text
// loses a case by it): the first piece proposes the sheet name, the others
// are texts; when they are an even number, the last one is also repeated
// past the longest text a cell holds.
#include "FuzzCheck.h"

#include "xlsx/SharedStrings.h"
#include "xlsx/SheetName.h"
#include "xlsx/SheetXmlWriter.h"
#include "xlsx/WorkbookXml.h"
#include "xlsx/XmlSink.h"
#include "xlsx/XmlText.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

void silence(void*, const char*, ...) {}

Doc parse(const std::string& xml, const char* part)
{
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), part, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (!doc) {
        const xmlError* error = xmlGetLastError();
        std::fprintf(stderr, "%s is not well-formed XML: %s", part, error && error->message ? error->message : "?\n");
        if (xml.size() < 4096)
            std::fprintf(stderr, "%s\n", xml.c_str());
    }
    FUZZ_CHECK(doc != nullptr);
    return Doc(doc);
}

// Whether the bytes are well-formed UTF-8, by the C library's own decoder
// rather than the writer's.
bool isUtf8(std::string_view s)
{
    static const iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
    FUZZ_CHECK(cd != reinterpret_cast<iconv_t>(-1));
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string in(s);
    char* inp = in.data();
    std::size_t inLeft = in.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outp = buffer;
        std::size_t outLeft = sizeof buffer;
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) && errno != E2BIG)
            return false;
    }
    return true;
}

// UTF-16 length of well-formed UTF-8: one unit a lead byte, two for a
// four-byte sequence.
int utf16Length(std::string_view s)
{
    int units = 0;
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Well-formed UTF-8 cut to at most `units` UTF-16 units, between characters.
std::string cutToUnits(std::string_view s, int units)
{
    std::size_t end = 0;
    int used = 0;
    while (end < s.size()) {
        const auto b = static_cast<unsigned char>(s[end]);
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        used += length == 4 ? 2 : 1;
        if (used > units)
            break;
        end += static_cast<std::size_t>(length);
    }
    return std::string(s.substr(0, end));
}

// What a spreadsheet program reads from the content of a <t> element: each
// _xHHHH_ stands for the character HHHH.
std::string readCellText(std::string_view t)
{
    std::string out;
    for (std::size_t i = 0; i < t.size();) {
        if (t[i] == '_' && i + 7 <= t.size() && t[i + 1] == 'x' && t[i + 6] == '_') {
            int value = 0;
            bool hex = true;
            for (std::size_t k = i + 2; k < i + 6; ++k) {
                const int d = hexValue(t[k]);
                hex = hex && d >= 0;
                value = value * 16 + (d < 0 ? 0 : d);
            }
            if (hex) {
                if (value < 0x80) {
                    out += static_cast<char>(value);
                } else {
                    // Only controls, '_' and U+FFFE/U+FFFF are written this way.
                    FUZZ_CHECK(value == 0xFFFE || value == 0xFFFF);
                    out += value == 0xFFFE ? "\xEF\xBF\xBE" : "\xEF\xBF\xBF";
                }
                i += 7;
                continue;
            }
        }
        out += t[i++];
    }
    return out;
}

xmlNode* firstChild(xmlNode* parent, const char* name)
{
    for (xmlNode* n = parent ? parent->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0)
            return n;
    return nullptr;
}

std::string contentOf(xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    std::string text(content ? reinterpret_cast<const char*>(content) : "");
    xmlFree(content);
    return text;
}

void checkSheetName(std::string_view proposed)
{
    const std::string name = xlsx::validSheetName(proposed);
    FUZZ_CHECK(!name.empty());
    FUZZ_CHECK(isUtf8(name));
    FUZZ_CHECK(utf16Length(name) <= xlsx::maxSheetNameUnits);
    FUZZ_CHECK(name.find_first_of(":\\/?*[]") == std::string::npos);
    FUZZ_CHECK(name.front() != '\'' && name.back() != '\'');

    const Doc doc = parse(xlsx::workbookXml(name), "xl/workbook.xml");
    xmlNode* sheet = firstChild(firstChild(xmlDocGetRootElement(doc.get()), "sheets"), "sheet");
    FUZZ_CHECK(sheet != nullptr);
    xmlChar* read = xmlGetProp(sheet, reinterpret_cast<const xmlChar*>("name"));
    FUZZ_CHECK(read != nullptr);
    FUZZ_CHECK(name == reinterpret_cast<const char*>(read));
    xmlFree(read);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialised = [] {
        xmlInitParser();
        xmlSetGenericErrorFunc(nullptr, silence);
        return true;
    }();
    (void)initialised;

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = input.find('\xFF', start);
        pieces.emplace_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    checkSheetName(pieces.front());

    std::vector<std::string> texts(pieces.begin() + 1, pieces.end());
    // Only for an even number of texts: long texts are slow to check, and
    // the cut needs far fewer runs than the escaping.
    if (texts.size() % 2 == 0 && !texts.empty() && !texts.back().empty()) {
        std::string longText;
        while (longText.size() <= static_cast<std::size_t>(xlsx::maxCellTextUnits))
            longText += texts.back();
        texts.push_back(std::move(longText));
    }

    // The worksheet: the texts as captions and as group rows; the shared
    // strings behind them. Small chunks, so that every flush is taken.
    std::string sheetXml, stringsXml;
    xlsx::XmlSink sheetSink([&](std::string_view chunk) { sheetXml += chunk; }, 64);
    xlsx::XmlSink stringsSink([&](std::string_view chunk) { stringsXml += chunk; }, 64);
    xlsx::SharedStrings strings;
    xlsx::SheetXmlWriter sheet(sheetSink, strings);
    std::vector<xlsx::Column> columns;
    for (const std::string& text : texts)
        columns.push_back({text, static_cast<int>(text.size() % 300)});
    sheet.begin(columns, 1);
    for (const std::string& text : texts)
        sheet.addGroupRow(1, text);
    sheet.end();
    strings.write(stringsSink);
    parse(sheetXml, "xl/worksheets/sheet1.xml");

    const Doc doc = parse(stringsXml, "xl/sharedStrings.xml");
    std::vector<std::string> read;
    for (xmlNode* si = xmlDocGetRootElement(doc.get())->children; si; si = si->next) {
        if (si->type != XML_ELEMENT_NODE)
            continue;
        xmlNode* t = firstChild(si, "t");
        FUZZ_CHECK(t != nullptr);
        const std::string content = contentOf(t);
        const std::string text = readCellText(content);
        FUZZ_CHECK(utf16Length(text) <= xlsx::maxCellTextUnits);
        // Spaces at either end survive only with xml:space="preserve".
        const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
        if (!content.empty() && (isSpace(content.front()) || isSpace(content.back()))) {
            xmlChar* space = xmlGetNsProp(t, reinterpret_cast<const xmlChar*>("space"), XML_XML_NAMESPACE);
            FUZZ_CHECK(space != nullptr && std::strcmp(reinterpret_cast<const char*>(space), "preserve") == 0);
            xmlFree(space);
        }
        read.push_back(text);
    }
    FUZZ_CHECK(read.size() == strings.uniqueCount());

    // The shared strings hold each distinct text once, in order of first use.
    std::vector<std::string> distinct;
    for (const std::string& text : texts)
        if (std::find(distinct.begin(), distinct.end(), text) == distinct.end())
            distinct.push_back(text);
    FUZZ_CHECK(distinct.size() == read.size());
    for (std::size_t i = 0; i < distinct.size(); ++i)
        if (isUtf8(distinct[i]))
            FUZZ_CHECK(read[i] == cutToUnits(distinct[i], xlsx::maxCellTextUnits));
    return 0;
}
