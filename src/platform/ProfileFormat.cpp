#include "platform/ProfileFormat.h"

#include <QIODevice>

#include "platform/ControlEscape.h"

namespace {

constexpr QLatin1StringView kBytesPrefix("@ByteArray(");

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isHexDigit(char16_t c) {
    return c < 0x80 && hexValue(static_cast<char>(c)) >= 0;
}

QByteArray hexDigits(char16_t c, int width) {
    return QByteArray::number(c, 16).toUpper().rightJustified(width, '0');
}

// One logical line of the file: it ends at a line end outside quotes, a backslash keeps the
// next character (a line end included) inside it, and an unquoted ';' starts a comment that
// runs to the end of the line. `equals` is the first unquoted '=', or -1.
struct Line {
    QByteArrayView text;
    qsizetype equals = -1;
};

bool nextLine(QByteArrayView data, qsizetype& pos, Line& line) {
    const qsizetype size = data.size();
    for (;;) {
        while (pos < size && (isBlank(data[pos]) || isLineEnd(data[pos])))
            ++pos;
        if (pos >= size)
            return false;
        if (data[pos] != ';')
            break;
        while (pos < size && !isLineEnd(data[pos]))
            ++pos;
    }
    const qsizetype start = pos;
    qsizetype end = -1;
    bool quoted = false;
    line.equals = -1;
    while (pos < size && end < 0) {
        const char c = data[pos];
        if (c == '\\') {
            pos += 2;
            // \r\n and \n\r after a backslash continue the line as one line end.
            if (pos < size && isLineEnd(data[pos]) && isLineEnd(data[pos - 1]) &&
                data[pos] != data[pos - 1])
                ++pos;
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '=' && line.equals < 0) {
            line.equals = pos - start;
        } else if (!quoted && isLineEnd(c)) {
            end = pos;
        } else if (!quoted && c == ';') {
            end = pos;
            while (pos < size && !isLineEnd(data[pos]))
                ++pos;
        }
        if (end < 0)
            ++pos;
    }
    if (end < 0)
        end = std::min(pos, size);
    line.text = data.sliced(start, end - start);
    return true;
}

// Keys and section names: "%XX" and "%UXXXX" stand for the character of that code, "\" for
// the "/" that separates a section from its key.
QString unescapedKey(QByteArrayView key) {
    const QString text = QString::fromUtf8(key);
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == '\\') {
            result += '/';
            ++i;
            continue;
        }
        if (c == '%' && i + 1 < text.size()) {
            const bool wide = text[i + 1] == 'U';
            const qsizetype first = i + (wide ? 2 : 1);
            const int digits = wide ? 4 : 2;
            bool ok = false;
            if (first + digits <= text.size()) {
                const ushort code = QStringView(text).sliced(first, digits).toUShort(&ok, 16);
                if (ok) {
                    result += QChar(code);
                    i = first + digits;
                    continue;
                }
            }
        }
        result += c;
        ++i;
    }
    return result;
}

void appendEscapedKey(const QString& key, QByteArray& out) {
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == '/')
            out += '\\';
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '_' || c == '-' || c == '.')
            out += static_cast<char>(c);
        else if (c <= 0xFF)
            out += '%' + hexDigits(c, 2);
        else
            out += "%U" + hexDigits(c, 4);
    }
}

char16_t namedEscape(char c) {
    if (c == '"' || c == '?' || c == '\'' || c == '\\')
        return static_cast<char16_t>(c);
    return static_cast<char16_t>(controlEscape(c));
}

// A value's text: quotes keep blanks, commas and semicolons, backslash escapes stand for
// their characters; unquoted blanks at either end are not part of it. Commas do not make a
// list here: the value is the text between them too.
QString unescapedValue(QByteArrayView value) {
    const qsizetype size = value.size();
    QString result;
    result.reserve(size);
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < size && isBlank(value[i]))
            ++i;
    };
    skipBlanks();
    bool inQuotes = false;
    bool quoted = false;
    qsizetype keep = 0; // what an escape or a quote produced is never chopped as blanks
    while (i < size) {
        const char c = value[i];
        if (c == '\\') {
            if (++i >= size)
                break;
            const char e = value[i++];
            if (const char16_t named = namedEscape(e)) {
                result += QChar(named);
            } else if (e == 'x' || (e >= '0' && e <= '7')) {
                const int base = e == 'x' ? 16 : 8;
                char16_t code = e == 'x' ? 0 : static_cast<char16_t>(e - '0');
                while (i < size && hexValue(value[i]) >= 0 && hexValue(value[i]) < base)
                    code = static_cast<char16_t>(code * base + hexValue(value[i++]));
                result += QChar(code);
            } else if (isLineEnd(e)) {
                if (i < size && isLineEnd(value[i]) && value[i] != e)
                    ++i;
            }
            // Any other escaped character stands for nothing.
            keep = result.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
            keep = result.size();
        } else {
            qsizetype run = i + 1;
            while (run < size && value[run] != '\\' && value[run] != '"')
                ++run;
            result += QString::fromUtf8(value.sliced(i, run - i));
            i = run;
        }
    }
    if (!quoted) {
        qsizetype end = result.size();
        while (end > keep && (result[end - 1] == ' ' || result[end - 1] == '\t'))
            --end;
        result.truncate(end);
    }
    return result;
}

// Characters are escaped as QSettings escapes them, so what it reads of our file and we of
// its file stay the same. Bytes keep every character outside printable ASCII as "\x" codes.
void appendEscapedValue(const QString& text, bool bytes, QByteArray& out) {
    const qsizetype start = out.size();
    bool needsQuotes = false;
    bool escapeNextHexDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        if (escapeNextHexDigit && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeNextHexDigit = false;
        switch (c) {
        case '\0':
            out += "\\0";
            escapeNextHexDigit = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += static_cast<char>(c);
            break;
        default:
            if (c <= 0x1F || (c >= 0x7F && bytes)) {
                out += "\\x" + QByteArray::number(c, 16);
                escapeNextHexDigit = true;
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                // A surrogate pair is one character of UTF-8.
                const qsizetype length =
                    text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()
                        ? 2
                        : 1;
                out += QStringView(text).sliced(i, length).toUtf8();
                i += length - 1;
            }
        }
    }
    if (needsQuotes ||
        (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// QSettings doubles a leading "@" so that its own "@Type(...)" forms stay apart from text, and
// writes a text holding a NUL character in its "@String(...)" form.
QString plainText(QString text) {
    static constexpr QLatin1StringView kStringPrefix("@String(");
    if (text.startsWith(QLatin1StringView("@@")))
        text.remove(0, 1);
    else if (text.startsWith(kStringPrefix) && text.endsWith(')'))
        text = text.sliced(kStringPrefix.size()).chopped(1);
    return text;
}

void appendValue(const QVariant& value, QByteArray& out) {
    if (value.typeId() == QMetaType::QByteArray) {
        appendEscapedValue(kBytesPrefix + QString::fromLatin1(value.toByteArray()) + ')', true,
                           out);
        return;
    }
    QString text = value.toString();
    if (text.startsWith('@'))
        text.prepend('@');
    appendEscapedValue(text, false, out);
}

} // namespace

// Always true: a reader that failed would leave the profile empty, and the next write would then
// lose every key. A line that is not "key=value" is passed over instead.
bool ProfileFormat::read(QIODevice& device, QSettings::SettingsMap& map) {
    const QByteArray contents = device.readAll();
    QByteArrayView data(contents);
    if (data.startsWith("\xef\xbb\xbf"))
        data = data.sliced(3);
    QString section; // with its trailing "/"; empty for [General]
    qsizetype pos = 0;
    Line line;
    while (nextLine(data, pos, line)) {
        if (line.text.startsWith('[')) {
            qsizetype close = line.text.indexOf(']');
            if (close < 0)
                close = line.text.size();
            const QByteArrayView name = line.text.sliced(1, close - 1).trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0) {
                section.clear();
            } else {
                section = name.compare("%general", Qt::CaseInsensitive) == 0
                              ? QString::fromLatin1(name.sliced(1))
                              : unescapedKey(name);
                section += '/';
            }
            continue;
        }
        if (line.equals < 0)
            continue;
        map.insert(section + unescapedKey(line.text.first(line.equals).trimmed()),
                   plainText(unescapedValue(line.text.sliced(line.equals + 1))));
    }
    return true;
}

bool ProfileFormat::write(QIODevice& device, const QSettings::SettingsMap& map) {
    // Keys of one section are next to each other in the sorted map; [General] holds the keys
    // without a section.
    QMap<QString, QByteArray> sections;
    for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
        const qsizetype slash = entry.key().indexOf('/');
        const QString section = slash < 0 ? QString() : entry.key().left(slash);
        QByteArray& lines = sections[section];
        appendEscapedKey(entry.key().mid(slash + 1), lines);
        lines += '=';
        appendValue(entry.value(), lines);
        lines += '\n';
    }
    QByteArray out;
    for (auto section = sections.constBegin(); section != sections.constEnd(); ++section) {
        if (!out.isEmpty())
            out += '\n';
        QByteArray name;
        appendEscapedKey(section.key(), name);
        if (name.isEmpty())
            name = "General";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            name.prepend('%');
        out += '[' + name + "]\n" + section.value();
    }
    return device.write(out) == out.size();
}

QByteArray ProfileFormat::bytesOf(const QString& text) {
    if (!text.startsWith(kBytesPrefix) || !text.endsWith(')'))
        return {};
    return QStringView(text).sliced(kBytesPrefix.size()).chopped(1).toLatin1();
}
