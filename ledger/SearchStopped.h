#pragma once

#include <QCoreApplication>

#include <stdexcept>

namespace ledger {

// A search the operator stopped (Stop or Esc): an outcome he asked for, not
// a failure, so the window tells it in its status bar instead of an error box.
class SearchStopped : public std::runtime_error {
public:
    SearchStopped() : std::runtime_error(QCoreApplication::translate("ledger", "The search was stopped.").toStdString())
    {
    }
};

inline bool isSearchStopped(const std::exception& e) { return dynamic_cast<const SearchStopped*>(&e) != nullptr; }

} // namespace ledger
