// Runs a fuzz target over the inputs of its seed table, so that the ordinary
// test run (and the sanitized one) checks every input that once found a
// fault. The table has one input a line, in C-like escapes: \\ \n \r \t and
// \xHH for any byte; lines that are empty or begin with '#' are comments.
// The empty input is always run first.
#include "FuzzCheck.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The bytes a table line stands for; false when an escape is not one of ours.
bool decode(const std::string& line, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            out += line[i];
            continue;
        }
        if (++i >= line.size())
            return false;
        switch (line[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            const int high = i + 1 < line.size() ? hexValue(line[i + 1]) : -1;
            const int low = i + 2 < line.size() ? hexValue(line[i + 2]) : -1;
            if (high < 0 || low < 0)
                return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " SEED_TABLE\n";
        return 2;
    }
    std::ifstream table(argv[1], std::ios::binary);
    if (!table) {
        std::cerr << "cannot read the seed table " << argv[1] << "\n";
        return 2;
    }
    LLVMFuzzerTestOneInput(nullptr, 0);
    int count = 1;
    std::string line, input;
    for (int number = 1; std::getline(table, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        if (!decode(line, input)) {
            std::cerr << argv[1] << ":" << number << ": malformed escape\n";
            return 2;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        ++count;
    }
    std::cout << count << " seed inputs passed\n";
    return 0;
}
