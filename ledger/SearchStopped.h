#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace ledger {

// The sheet's words for a search the operator stopped.
inline constexpr std::string_view kSearchStoppedText = "Cautarea a fost oprita.";

// A search the operator stopped (Stop or Esc): an outcome he asked for, not
// a failure, so the window tells it in its status bar instead of an error box.
class SearchStopped : public std::runtime_error {
public:
    SearchStopped() : std::runtime_error(std::string(kSearchStoppedText)) {}
};

inline bool isSearchStopped(const std::exception& e) { return dynamic_cast<const SearchStopped*>(&e) != nullptr; }

} // namespace ledger
