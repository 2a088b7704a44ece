#pragma once

#include <QString>

namespace grid {

// A text as a search compares it: case folded and without accents, so that
// "stefan" finds "Ștefan" and "STEFAN" alike. Letters that do not decompose
// into a base letter and marks keep their form.
QString searchFolded(const QString& text);

// Whether `text` contains `folded` (already searchFolded), case and accents aside.
bool searchContains(const QString& text, const QString& folded);

} // namespace grid
