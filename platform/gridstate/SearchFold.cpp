/*
 * Folds text for accent-insensitive, case-insensitive search. Pure ASCII text is only lowercased;
 * other text is decomposed with NFKD, stripped of combining marks and case-folded. searchContains
 * folds the cell text on every call and looks for an already folded needle.
 */
#include "SearchFold.h"

#include <algorithm>

namespace grid {

QString searchFolded(const QString& text)
{
    // Most cells are plain ASCII (amounts, codes, dates): no decomposition needed.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        folded += c;
    }
    return folded.toCaseFolded();
}

bool searchContains(const QString& text, const QString& folded)
{
    // An empty needle matches any text.
    if (folded.isEmpty())
        return true;
    return searchFolded(text).contains(folded);
}

} // namespace grid
