#pragma once

// A PDF as poppler's pdftotext reads it: each page's lines in their layout,
// every run of blanks made one space, so that a row reads "401.02 beta 10,5".
#include "../xlsx/TestTools.h"

#include <sstream>
#include <string>
#include <vector>

namespace pdftest {

struct PdfText {
    int exitCode = -1;
    std::string output; // pdftotext's own words when it fails
    std::vector<std::vector<std::string>> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    bool pageHas(int page, const std::string& line) const
    {
        for (const std::string& l : pages[static_cast<std::size_t>(page)])
            if (l.find(line) != std::string::npos)
                return true;
        return false;
    }
    // The lines of all pages that hold `text`, in order.
    std::vector<std::string> linesWith(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const auto& page : pages)
            for (const std::string& l : page)
                if (l.find(text) != std::string::npos)
                    found.push_back(l);
        return found;
    }
};

inline std::string squeezed(const std::string& line)
{
    std::string out;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

inline PdfText readPdf(const std::string& path)
{
    PdfText pdf;
    const auto result = xlsxtest::run({"pdftotext", "-layout", "-enc", "UTF-8", path, "-"});
    pdf.exitCode = result.exitCode;
    pdf.output = result.output;
    if (result.exitCode != 0)
        return pdf;
    // pdftotext ends every page with a form feed.
    std::vector<std::string> page;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);) {
        std::size_t feed;
        while ((feed = line.find('\f')) != std::string::npos) {
            if (const std::string before = squeezed(line.substr(0, feed)); !before.empty())
                page.push_back(before);
            pdf.pages.push_back(std::move(page));
            page.clear();
            line.erase(0, feed + 1);
        }
        if (const std::string l = squeezed(line); !l.empty())
            page.push_back(l);
    }
    return pdf;
}

} // namespace pdftest
