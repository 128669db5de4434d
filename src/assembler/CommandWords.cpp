/*
 * One pass over the text collects characters into the current word and hands the word to the list
 * at a blank or at the end. The quoting function is the counterpart for a single word, so that a
 * path with blanks can be put into a command line. Neither keeps anything between calls.
 */
#include "assembler/CommandWords.h"

#include <QRegularExpression>

namespace {

bool isBlank(QChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool escapableInDoubleQuotes(QChar c) {
    return c == '"' || c == '\\' || c == '$' || c == '`';
}

} // namespace

QStringList splitCommandWords(const QString& command) {
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (isBlank(c)) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        // Set before the quote is looked at, so that a pair of quotes with nothing between them
        // still yields an empty word.
        inWord = true;
        if (c == '\\') {
            if (i + 1 < command.size())
                word += command[++i];
        } else if (c == '\'') {
            for (++i; i < command.size() && command[i] != '\''; ++i)
                word += command[i];
        } else if (c == '"') {
            for (++i; i < command.size() && command[i] != '"'; ++i) {
                // Before other characters the backslash stays, so "a\b" in double quotes keeps all
                // three characters.
                if (command[i] == '\\' && i + 1 < command.size() &&
                    escapableInDoubleQuotes(command[i + 1]))
                    ++i;
                word += command[i];
            }
        } else {
            word += c;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QString quotedCommandWord(QString word) {
    static const QRegularExpression needsQuotes(R"([\s'"\\])");
    if (!word.contains(needsQuotes))
        return word;
    // A single quote can't stand inside single quotes, so it closes them, follows escaped and
    // reopens them: it's becomes 'it'\''s'.
    return "'" + word.replace("'", R"('\'')") + "'";
}
