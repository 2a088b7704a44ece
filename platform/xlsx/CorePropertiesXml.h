#pragma once

#include <chrono>
#include <string>

namespace xlsx {

// What a workbook says about itself in its document properties, so that a
// file found later tells what it holds without opening the sheet. Empty
// texts are left out.
struct DocumentProperties {
    std::string title;
    std::string subject;
    std::string keywords;
};

// docProps/core.xml: the title, subject and keywords, and when the workbook
// was created (and so last modified).
std::string corePropertiesXml(std::chrono::system_clock::time_point created, const DocumentProperties& properties = {});

} // namespace xlsx
