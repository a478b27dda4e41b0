#include "wildcard.h"

namespace orvell::platform {

namespace {

bool sameLetter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// Glob matching with one step of backtracking to the last "*", which is enough because a later
// "*" can always absorb what an earlier one would have taken.
bool globMatches(QStringView name, QStringView pattern)
{
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starAt = -1;
    qsizetype nameAtStar = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            nameAtStar = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++nameAtStar;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool hasWildcard(const QString &text)
{
    return text.contains(u'*') || text.contains(u'?');
}

bool matchesWildcard(const QString &name, const QString &pattern)
{
    if (globMatches(name, pattern))
        return true;
    // The original file lists let "NAME.*" take a bare NAME, which is why "*.*" lists every file.
    if (!pattern.endsWith(QStringLiteral(".*")) || name.contains(u'.'))
        return false;
    return globMatches(name, QStringView(pattern).chopped(2));
}

} // namespace orvell::platform
