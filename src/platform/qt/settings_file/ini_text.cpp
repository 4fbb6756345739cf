// Reading the INI text of the settings file. The grammar is the one Qt's INI format
// has on Linux: "[section]" lines, "key=value" lines, ';' comments, %XX and %UXXXX escapes in
// names, quoted values with C-like escapes, and unquoted commas making a list.
#include "platform/qt/settings_file/ini_text.h"

#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/qt/settings_file/ini_escapes.h"

namespace hoshi {

bool iniNameIs(QByteArrayView a, const char* b) {
    return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0;
}

int iniHexValue(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

int octValue(char c) {
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

// One logical line from `pos` on: the blanks and line ends before it and whole comment lines
// are skipped, a quoted part runs over line ends, an unquoted ';' ends the line. `equals` is the
// offset of the first unquoted '=' in the data, or -1; `open` says how a line that runs to the
// end of the data stands there (IniLine::kRanOut and the rest), 0 for one that ended before.
// False when nothing is left.
bool nextLine(QByteArrayView d, qsizetype& pos, qsizetype& start, qsizetype& length,
              qsizetype& equals, int& open) {
    const qsizetype n = d.size();
    equals = -1;
    open = IniLine::kRanOut;
    start = pos;
    while (start < n && isBlank(d[start])) ++start;
    bool quoted = false;
    qsizetype i = start;
    while (i < n) {
        const char c = d[i++];
        if (c == '=') {
            if (!quoted && equals == -1) equals = i - 1;
        } else if (isLineEnd(c)) {
            if (i == start + 1) {
                ++start;
            } else if (!quoted) {
                --i;
                open = 0;
                break;
            }
        } else if (c == '\\') {
            // The escaped character is the value's business; a CR LF or LF CR after the
            // backslash is one line end.
            if (i < n) {
                const char next = d[i++];
                if (i < n && isLineEnd(next) && isLineEnd(d[i]) && d[i] != next) ++i;
            } else {
                open |= IniLine::kEscapeAtEnd;
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < n && !isLineEnd(d[i])) ++i;
                while (i < n && isBlank(d[i])) ++i;
                start = i;
            } else if (!quoted) {
                --i;
                open = 0;
                break;
            }
        }
    }
    if (open != 0 && quoted) open |= IniLine::kQuoted;
    pos = i;
    length = i - start;
    return length > 0;
}

// A section or key name: '\' stands for '/', %XX and %UXXXX for the character of that code.
QString unescapeName(QByteArrayView raw) {
    const QString s = QString::fromUtf8(raw);
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == u'\\') {
            out += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i + 1 == s.size()) {
            out += c;
            ++i;
            continue;
        }
        const bool wide = s[i + 1] == u'U';
        const qsizetype first = i + (wide ? 2 : 1);
        const int digits = wide ? 4 : 2;
        char16_t code = 0;
        bool ok = first + digits <= s.size();
        for (int k = 0; ok && k < digits; ++k) {
            const int h = iniHexValue(s[first + k].unicode());
            ok = h >= 0;
            code = static_cast<char16_t>(code * 16 + h);
        }
        if (!ok) {
            out += u'%';
            ++i;
            continue;
        }
        out += QChar(code);
        i = first + digits;
    }
    return out;
}

void chopTrailingBlanks(QString& s, qsizetype limit) {
    qsizetype n = s.size();
    while (n > limit && (s[n - 1] == u' ' || s[n - 1] == u'\t')) --n;
    s.truncate(n);
}

// A value's text: blanks around it go, quotes keep them, backslash escapes stand for their
// characters, and an unquoted comma splits the value into a list. True for a list.
bool unescapeValue(QByteArrayView raw, QString& text, QStringList& list) {
    const qsizetype n = raw.size();
    qsizetype i = 0;
    bool isList = false, inQuotes = false, quotedPart = false;
    auto skipBlanks = [&] {
        while (i < n && (raw[i] == ' ' || raw[i] == '\t')) ++i;
    };
    // Characters up to `keep` are never chopped as trailing blanks: they came from escapes or
    // quotes.
    qsizetype keep = 0;
    auto add = [&](char16_t c) {
        text += QChar(c);
        keep = text.size();
    };
    // One decoder for the whole value: a character cut by an escape or a quote is carried over,
    // and an unfinished one at the end is dropped.
    QStringDecoder utf8(QStringDecoder::Utf8);
    skipBlanks();
    while (i < n) {
        const char c = raw[i];
        if (c == '\\') {
            if (++i >= n) goto done;
            const char e = raw[i++];
            static constexpr char kFrom[] = "abfnrtv\"?'\\";
            static constexpr char kTo[] = "\a\b\f\n\r\t\v\"?'\\";
            bool simple = false;
            for (int k = 0; kFrom[k] != '\0'; ++k) {
                if (e == kFrom[k]) {
                    add(static_cast<unsigned char>(kTo[k]));
                    simple = true;
                    break;
                }
            }
            if (simple) continue;
            if (e == 'x') {
                if (i >= n) goto done;
                if (iniHexValue(static_cast<unsigned char>(raw[i])) >= 0) {
                    char16_t code = 0;
                    while (i < n && iniHexValue(static_cast<unsigned char>(raw[i])) >= 0)
                        code = static_cast<char16_t>(
                            (code << 4) + iniHexValue(static_cast<unsigned char>(raw[i++])));
                    add(code);
                    if (i >= n) goto done;
                    continue;
                }
            } else if (octValue(e) >= 0) {
                char16_t code = static_cast<char16_t>(octValue(e));
                while (i < n && octValue(raw[i]) >= 0)
                    code = static_cast<char16_t>((code << 3) + octValue(raw[i++]));
                add(code);
                if (i >= n) goto done;
                continue;
            } else if (isLineEnd(e)) {
                // A line continued after a backslash.
                if (i < n && isLineEnd(raw[i]) && raw[i] != e) ++i;
            }
            // Any other escaped character is dropped.
            keep = text.size();
        } else if (c == '"') {
            ++i;
            quotedPart = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                keep = text.size();
            }
        } else if (c == ',' && !inQuotes) {
            if (!quotedPart) chopTrailingBlanks(text, keep);
            if (!isList) {
                isList = true;
                list.clear();
            }
            list.append(text);
            text.clear();
            quotedPart = false;
            ++i;
            skipBlanks();
            keep = 0;
        } else {
            qsizetype j = i + 1;
            while (j < n && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',') ++j;
            text += utf8(raw.sliced(i, j - i));
            i = j;
        }
    }
    if (!quotedPart) chopTrailingBlanks(text, keep);
done:
    if (isList) list.append(text);
    return isList;
}

QString withoutDoubledAt(const QString& s) {
    return s.startsWith(QLatin1StringView("@@")) ? s.mid(1) : s;
}

// The text a read gives: the items of a list joined by ", ", and a value that Qt would turn into
// another type ("@Rect(1 2 3 4)") as the plain text it is.
QString textOf(QByteArrayView raw) {
    QString text;
    QStringList list;
    if (!unescapeValue(raw, text, list)) return withoutDoubledAt(text);
    QStringList plain;
    for (const QString& item : list) plain << withoutDoubledAt(item);
    return plain.join(QLatin1StringView(", "));
}

// Whether the bytes are UTF-8 as they stand, so that the text read from them is the same bytes
// when it is written.
bool isUtf8(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = utf8(bytes);
    return !utf8.hasError();
}

// Splits the bytes from `from` to `to` into physical lines of the kind kOther.
void addOtherLines(QByteArrayView d, qsizetype from, qsizetype to, int section,
                   std::vector<IniLine>& out) {
    while (from < to) {
        qsizetype end = from;
        while (end < to && !isLineEnd(d[end])) ++end;
        IniLine line;
        line.kind = IniLine::kOther;
        line.begin = from;
        line.textEnd = end;
        if (end < to) end += d[end] == '\r' && end + 1 < to && d[end + 1] == '\n' ? 2 : 1;
        line.end = end;
        line.section = section;
        out.push_back(line);
        from = end;
    }
}

}  // namespace

std::vector<IniLine> iniLines(QByteArrayView data) {
    std::vector<IniLine> lines;
    const qsizetype n = data.size();
    const qsizetype bom = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    qsizetype pos = bom, start = 0, length = 0, equals = -1, covered = bom;
    int section = -1, open = 0;
    addOtherLines(data, 0, bom, section, lines);
    bool sectionPlain = true;
    QString prefix;
    while (nextLine(data, pos, start, length, equals, open)) {
        // The physical line begins after the blanks in front of the logical one, and takes in
        // what follows it on its last line: a comment after ';' and the line end.
        qsizetype begin = start;
        while (begin > covered && (data[begin - 1] == ' ' || data[begin - 1] == '\t')) --begin;
        qsizetype textEnd = start + length;
        while (textEnd < n && !isLineEnd(data[textEnd])) ++textEnd;
        qsizetype end = textEnd;
        if (end < n) end += data[end] == '\r' && end + 1 < n && data[end + 1] == '\n' ? 2 : 1;
        addOtherLines(data, covered, begin, section, lines);
        covered = end;
        pos = std::max(pos, end);

        const QByteArrayView text = data.sliced(start, length);
        IniLine line;
        line.begin = begin;
        line.textEnd = textEnd;
        line.end = end;
        line.logicalEnd = start + length;
        line.open = open;
        if (text.startsWith('[')) {
            qsizetype close = text.indexOf(']');
            if (close < 0) close = text.size();
            const QByteArrayView name = text.sliced(1, close - 1).trimmed();
            if (iniNameIs(name, "general")) {
                prefix.clear();
            } else if (iniNameIs(name, "%general")) {
                prefix = QString::fromLatin1(name.sliced(1)) + u'/';
            } else {
                prefix = unescapeName(name) + u'/';
            }
            sectionPlain = isUtf8(name);
            line.kind = IniLine::kSection;
            line.name = prefix;
            line.plain = sectionPlain;
            section = static_cast<int>(lines.size());
            line.section = section;
        } else if (equals >= 0) {
            const QByteArrayView name = data.sliced(start, equals - start).trimmed();
            line.kind = IniLine::kKey;
            line.name = prefix + unescapeName(name);
            line.plain = sectionPlain && isUtf8(name);
            line.equals = equals;
            line.section = section;
        } else {
            // A line that no reader takes stays as it is, like a comment.
            line.kind = IniLine::kOther;
            line.section = section;
        }
        lines.push_back(line);
    }
    addOtherLines(data, covered, n, section, lines);
    return lines;
}

IniEntries parseIni(QByteArrayView data) {
    // Qt reads a file in two passes: it first gathers the lines of each section, those of a
    // section that comes twice joined into one, and then reads the sections in the order of
    // their names, [General] first. A key that two sections both name ("F1/Top" in [General],
    // "Top" in [F1]) thus takes the value of the section read last, wherever its lines stand.
    const std::vector<IniLine> lines = iniLines(data);
    std::vector<const IniLine*> keys;
    for (const IniLine& line : lines)
        if (line.kind == IniLine::kKey) keys.push_back(&line);
    const auto prefixOf = [&](const IniLine* line) {
        return line->section < 0 ? QString() : lines[static_cast<std::size_t>(line->section)].name;
    };
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const IniLine* a, const IniLine* b) { return prefixOf(a) < prefixOf(b); });
    IniEntries entries;
    for (const IniLine* line : keys)
        entries[line->name].text =
            textOf(data.sliced(line->equals + 1, line->logicalEnd - line->equals - 1));
    return entries;
}

}  // namespace hoshi
