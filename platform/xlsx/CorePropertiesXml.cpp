/*
 * Builds the text of docProps/core.xml. The creation instant is formatted once as a UTC W3C
 * timestamp and written as both created and modified. Title, subject and keywords become elements
 * only when non-empty, with control characters other than tab and newline removed before escaping.
 */
#include "xlsx/CorePropertiesXml.h"

#include "xlsx/XmlText.h"

#include <cstdio>
#include <ctime>

namespace xlsx {

namespace {

std::string w3cUtc(std::chrono::system_clock::time_point t)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    // Fills the local std::tm with broken-down UTC rather than using a shared static result.
    gmtime_r(&seconds, &utc);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// An element whose content is `text`; characters XML cannot carry are
// dropped, since a property is read as plain text and has no escape for them.
void appendElement(std::string& out, const char* name, const std::string& text)
{
    if (text.empty())
        return;
    std::string clean;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n')
            clean += c;
    out += '<';
    out += name;
    out += '>';
    // Element content is escaped with the same routine used for attribute values.
    appendEscapedAttribute(out, clean);
    out += "</";
    out += name;
    out += '>';
}

} // namespace

std::string corePropertiesXml(std::chrono::system_clock::time_point created, const DocumentProperties& properties)
{
    const std::string when = w3cUtc(created);
    std::string described;
    appendElement(described, "dc:title", properties.title);
    appendElement(described, "dc:subject", properties.subject);
    appendElement(described, "cp:keywords", properties.keywords);
    // The same timestamp is written as both created and modified.
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
           R"(xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" )"
           R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)" +
           described + R"(<dcterms:created xsi:type="dcterms:W3CDTF">)" +
           when + R"(</dcterms:created><dcterms:modified xsi:type="dcterms:W3CDTF">)" + when +
           R"(</dcterms:modified></cp:coreProperties>)";
}

} // namespace xlsx
