#include "editor/SearchPattern.h"

#include <regex>
#include <string>

namespace {

bool compiles(const std::wstring& pattern, bool matchCase) {
    auto flags = std::regex::ECMAScript;
    if (!matchCase)
        flags |= std::regex::icase;
    try {
        const std::wregex expression(pattern, flags);
        return true;
    } catch (const std::regex_error&) {
        return false;
    }
}

} // namespace

std::optional<qsizetype> SearchPattern::faultAt(const QString& pattern, bool matchCase) {
    const std::wstring wide = pattern.toStdWString();
    if (compiles(wide, matchCase))
        return std::nullopt;
    // Whether a start of the pattern is valid does not grow or shrink steadily with its
    // length ("a(" is not, "a(b)" is), so every length is tried from the longest down.
    auto valid = static_cast<qsizetype>(wide.size()) - 1;
    while (valid > 0 && !compiles(wide.substr(0, static_cast<std::size_t>(valid)), matchCase))
        --valid;
    return valid;
}

QString SearchPattern::faultMessage(const QString& pattern, qsizetype position) {
    return QString("The regular expression '%1' is not valid: the fault is at character %2.")
        .arg(pattern)
        .arg(position + 1);
}

QString SearchPattern::tooComplexMessage(const QString& pattern) {
    return QString("The regular expression '%1' is too complex to search with.").arg(pattern);
}
