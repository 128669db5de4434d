#pragma once

#include <QRegularExpression>
#include <QString>
#include <optional>

// The regular expressions of Find and Replace: Perl-compatible (PCRE2, as QRegularExpression
// reads them), each with a cap on the backtracking work one match may take, so that a pattern
// that would backtrack for ever fails instead of freezing the program.
namespace SearchPattern {
// Which matcher the expression runs on: the compiled one (JIT) where the platform has it, or
// PCRE2's interpreter, which works with a budget of memory rather than a fixed stack.
enum class Engine { Compiled, Interpreted };
QRegularExpression compile(const QString& pattern, bool matchCase,
                           Engine engine = Engine::Compiled);
// Where the pattern goes wrong, counted in characters from 0, as PCRE2 reports it. No value
// for a valid pattern.
std::optional<qsizetype> faultAt(const QString& pattern);
// The text a pattern matches when it is nothing but that text, so that it can be looked for
// as text: none of its characters means anything to an expression, and with case ignored
// it holds no letter and nothing beyond ASCII (PCRE2 folds some ASCII letters onto letters
// beyond it). No value for any other pattern.
std::optional<QString> literalText(const QString& pattern, bool matchCase);
// The message that reports the fault to the user.
QString faultMessage(const QString& pattern, qsizetype position);
// The message for a search that reached the cap on its work or its time.
QString stoppedMessage();
} // namespace SearchPattern
