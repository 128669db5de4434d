#include "editor/SearchPattern.h"

#include <algorithm>

namespace {

// PCRE2 reads limits written at the start of the pattern, and keeps a user's own lower ones.
// A match that gives up on them is told apart from no match by the match's being invalid.
// The interpreter keeps its backtracking on the heap; 128 MiB of it is ample for any line of
// real text and keeps a pathological one from taking the machine's memory.
constexpr const char* kCompiledLimits = "(*LIMIT_MATCH=10000000)";
constexpr const char* kInterpretedLimits = "(*NO_JIT)(*LIMIT_MATCH=10000000)(*LIMIT_HEAP=131072)";

QString limits(SearchPattern::Engine engine) {
    return QString::fromLatin1(engine == SearchPattern::Engine::Compiled ? kCompiledLimits
                                                                         : kInterpretedLimits);
}

} // namespace

QRegularExpression SearchPattern::compile(const QString& pattern, bool matchCase, Engine engine) {
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (!matchCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression expression(limits(engine) + pattern, options);
    return expression;
}

std::optional<qsizetype> SearchPattern::faultAt(const QString& pattern) {
    const QRegularExpression expression = compile(pattern, true);
    if (expression.isValid())
        return std::nullopt;
    const qsizetype offset = expression.patternErrorOffset() - limits(Engine::Compiled).size();
    return std::clamp<qsizetype>(offset, 0, pattern.size());
}

std::optional<QString> SearchPattern::literalText(const QString& pattern, bool matchCase) {
    // Outside extended mode, which only a group can turn on, every other character stands
    // for itself.
    constexpr QStringView kMetacharacters = u"\\^$.|?*+()[]{}";
    const auto plain = [&](QChar c) {
        if (kMetacharacters.contains(c))
            return false;
        return matchCase || (c.unicode() < 0x80 && !c.isLetter());
    };
    if (pattern.isEmpty() || !std::all_of(pattern.begin(), pattern.end(), plain))
        return std::nullopt;
    return pattern;
}

QString SearchPattern::faultMessage(const QString& pattern, qsizetype position) {
    return QString("The regular expression '%1' is not valid: the fault is at character %2.")
        .arg(pattern)
        .arg(position + 1);
}

QString SearchPattern::stoppedMessage() {
    return QStringLiteral("The search took too long and was stopped.");
}
