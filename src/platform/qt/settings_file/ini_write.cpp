// Writing the INI text of the settings file: the program's keys escaped as Qt escapes them and
// put into the file's bytes where Qt would put them, every other line left as it stood, and the
// whole held within the size that the reader takes.
#include "platform/qt/settings_file/ini_text.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/qt/settings_file/ini_escapes.h"

namespace hoshi {

namespace {

// How a text is marked so that it does not read back as a typed value.
QString markedText(const QString& s) {
    if (s.contains(QChar(u'\0'))) return QLatin1StringView("@String(") + s + u')';
    if (s.startsWith(u'@')) return u'@' + s;
    return s;
}

void appendHex(QByteArray& out, char16_t c) {
    out += "\\x";
    out += QByteArray::number(c, 16);
}

void appendEscapedText(QByteArray& out, const QString& s) {
    const qsizetype start = out.size();
    // Texts in the form of raw data keep every character above 0x7E as an escape.
    const bool utf8 = !(s.startsWith(QLatin1StringView("@ByteArray(")) ||
                        s.startsWith(QLatin1StringView("@Variant(")) ||
                        s.startsWith(QLatin1StringView("@DateTime(")));
    bool needsQuotes = false;
    // After a numeric escape a hex digit would be read as part of it, so it is escaped too.
    bool afterNumber = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == ';' || c == ',' || c == '=') needsQuotes = true;
        if (afterNumber && iniHexValue(c) >= 0) {
            appendHex(out, c);
            continue;
        }
        afterNumber = false;
        switch (c) {
            case '\0':
                out += "\\0";
                afterNumber = true;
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
                if (c <= 0x1F || (c >= 0x7F && !utf8)) {
                    appendHex(out, c);
                    afterNumber = true;
                } else if (!utf8 || c < 0x80) {
                    out += static_cast<char>(c);
                } else if (QChar::isHighSurrogate(c) && i + 1 < s.size() &&
                           s[i + 1].isLowSurrogate()) {
                    out += s.sliced(i, 2).toUtf8();
                    ++i;
                } else {
                    out += QString(QChar(c)).toUtf8();
                }
        }
    }
    if (needsQuotes || (out.size() > start && (out[start] == ' ' || out[out.size() - 1] == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

}  // namespace

namespace {

QByteArray escapedName(const QString& name) {
    QByteArray out;
    for (const QChar qc : name) {
        const char16_t c = qc.unicode();
        if (c == '/') {
            out += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-' || c == '.') {
            out += static_cast<char>(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        } else {
            out += "%U";
            out += QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
        }
    }
    return out;
}

}  // namespace

IniValue iniValueOf(const QString& text) {
    IniValue v;
    v.text = text;
    appendEscapedText(v.encoded, markedText(text));
    return v;
}

namespace {

QByteArray sectionHeader(const QString& name) {
    const QByteArray escaped = escapedName(name);
    if (escaped.isEmpty()) return "[General]";
    if (iniNameIs(escaped, "general")) return "[%General]";
    return '[' + escaped + ']';
}

// A full key as the file has it: its section ("" for [General]) and its name there.
std::pair<QString, QString> splitKey(const QString& full) {
    const qsizetype slash = full.indexOf(u'/');
    if (slash < 0) return {QString(), full};
    return {full.left(slash), full.mid(slash + 1)};
}

QString sectionOfPrefix(const QString& prefix) {
    return prefix.isEmpty() ? prefix : prefix.chopped(1);
}

bool endsWithLineEnd(const QByteArray& s) {
    return s.endsWith('\n') || s.endsWith('\r');
}

bool endsWithBlankLine(const QByteArray& s) {
    return s == "\n" || s == "\r\n" || s.endsWith("\n\n") || s.endsWith("\n\r\n");
}

// What ends a line that runs to the end of the file, so that lines added after it are lines
// of their own and it reads as it did: a backslash that escapes nothing yet takes a line end,
// a quoted part its closing quote. Empty where the text ends with a line end of its own.
QByteArray lineEndAfter(const QByteArray& text, int open) {
    if ((open & IniLine::kRanOut) == 0)
        return text.isEmpty() || endsWithLineEnd(text) ? QByteArray() : QByteArray("\n");
    QByteArray end;
    if (open & IniLine::kEscapeAtEnd) end += '\n';
    if (open & IniLine::kQuoted) {
        end += "\"\n";
    } else {
        // A CR escaped at the very end would take a LF after it as its own.
        end += text.endsWith('\r') && (open & IniLine::kEscapeAtEnd) == 0 ? "\r\n" : "\n";
    }
    return end;
}

// One line of the old bytes in the new text: kept, changed or gone.
struct Piece {
    QByteArray text;
    int section = -1;  // the index of its section's header line, -1 before any
    int open = 0;      // how it ends, when it runs to the end of the file
    bool isKey = false;
    bool kept = true;
    bool mayGo = false;
};

// Text that goes in before a line of the old bytes, or after all of them.
struct Insert {
    QByteArray text;
    bool section = false;  // a whole section, set off from the next one by a blank line
};

class Splice {
public:
    Splice(QByteArrayView data, const IniEntries& written,
           const std::function<bool(const QString& key)>& mayGo)
        : lines_(iniLines(data)), pieces_(lines_.size()), before_(lines_.size()) {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const IniLine& line = lines_[i];
            Piece& piece = pieces_[i];
            piece.text = data.sliced(line.begin, line.end - line.begin).toByteArray();
            piece.section = line.section;
            piece.open = line.open;
            piece.isKey = line.kind == IniLine::kKey;
            // Comments and blank lines may go; a section's header goes with its last key.
            piece.mayGo = line.kind == IniLine::kOther || (piece.isKey && mayGo(line.name));
        }
        std::map<QString, std::map<QString, const IniValue*>> added;
        for (const auto& [key, value] : written) {
            if (!replace(data, key, value)) {
                const auto [section, name] = splitKey(key);
                added[section][name] = &value;
            }
        }
        for (const auto& [section, keys] : added) add(section, keys);
        for (const Piece& piece : pieces_)
            if (piece.isKey && piece.kept && piece.section >= 0) ++keysIn_[piece.section];
    }

    QByteArray text() const {
        QByteArray out;
        int open = 0;
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            for (const Insert& insert : before_[i]) {
                out += insert.text;
                if (insert.section) out += '\n';
                open = 0;
            }
            if (pieces_[i].kept) {
                out += pieces_[i].text;
                open = pieces_[i].open;
            }
        }
        if (!atEnd_.empty()) out += lineEndAfter(out, open);
        for (const Insert& insert : atEnd_) {
            if (insert.section && !out.isEmpty() && !endsWithBlankLine(out)) out += '\n';
            out += insert.text;
        }
        return out;
    }

    // Takes lines out, the longest first, until the text is within `limit` or nothing more may
    // go. True when any line went.
    bool fit(QByteArray& text, qsizetype limit) {
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < pieces_.size(); ++i)
            if (pieces_[i].kept && pieces_[i].mayGo) order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return pieces_[a].text.size() > pieces_[b].text.size();
        });
        std::size_t next = 0;
        // The size is followed line by line; the text made again says whether a line end had
        // to be added where a line at the end of the file went.
        while (text.size() > limit && next < order.size()) {
            qsizetype size = text.size();
            while (size > limit && next < order.size()) size -= drop(order[next++]);
            text = this->text();
        }
        return next > 0;
    }

private:
    QString prefixOf(std::size_t i) const {
        const int section = lines_[i].section;
        return section < 0 ? QString() : lines_[static_cast<std::size_t>(section)].name;
    }

    // Writes the key on the line that the reader takes it from and takes out its other lines.
    // False when the file has no line of it.
    bool replace(QByteArrayView data, const QString& key, const IniValue& value) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const IniLine& line = lines_[i];
            if (line.kind == IniLine::kKey && line.plain && line.name == key) found.push_back(i);
        }
        if (found.empty()) return false;
        // Sections are read in the order of their names, the lines of each in the file's order.
        std::size_t winner = found.front();
        for (const std::size_t i : found)
            if (!(prefixOf(i) < prefixOf(winner))) winner = i;
        for (const std::size_t i : found) {
            pieces_[i].mayGo = false;
            pieces_[i].kept = i == winner;
        }
        pieces_[winner].open = 0;
        const IniLine& line = lines_[winner];
        pieces_[winner].text = escapedName(key.mid(prefixOf(winner).size())) + '=' + value.encoded +
                               data.sliced(line.textEnd, line.end - line.textEnd).toByteArray();
        return true;
    }

    // Adds keys that the file does not have: into their section where Qt would put them among
    // its keys, or in a new section where Qt would put that among the sections.
    void add(const QString& section, const std::map<QString, const IniValue*>& keys) {
        const QString prefix = section.isEmpty() ? section : section + u'/';
        int header = -2;  // -1: the lines before any header, which belong to [General]
        for (std::size_t i = 0; i < lines_.size() && header == -2; ++i) {
            const IniLine& line = lines_[i];
            if (section.isEmpty() && line.kind == IniLine::kKey && line.section < 0) header = -1;
            if (line.kind == IniLine::kSection && line.plain && line.name == prefix)
                header = static_cast<int>(i);
        }
        if (header == -2) {
            QByteArray text = sectionHeader(section) + '\n';
            for (const auto& [name, value] : keys)
                text += escapedName(name) + '=' + value->encoded + '\n';
            for (std::size_t i = 0; i < lines_.size(); ++i) {
                if (lines_[i].kind == IniLine::kSection &&
                    section < sectionOfPrefix(lines_[i].name)) {
                    before_[i].push_back({text, true});
                    return;
                }
            }
            atEnd_.push_back({text, true});
            return;
        }
        std::vector<std::size_t> inSection;
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (lines_[i].kind == IniLine::kKey && lines_[i].section == header)
                inSection.push_back(i);
        for (const auto& [name, value] : keys) {
            const QByteArray text = escapedName(name) + '=' + value->encoded + '\n';
            std::size_t at = header < 0 ? 0 : static_cast<std::size_t>(header) + 1;
            if (!inSection.empty()) at = inSection.back() + 1;
            for (const std::size_t i : inSection) {
                if (name < lines_[i].name.mid(prefix.size())) {
                    at = i;
                    break;
                }
            }
            if (header >= 0) ++keysIn_[header];
            if (at < lines_.size()) {
                before_[at].push_back({text, false});
            } else {
                atEnd_.push_back({text, false});
            }
        }
    }

    // Takes one line out; its section's header goes with the section's last key. The bytes
    // that went.
    qsizetype drop(std::size_t i) {
        Piece& piece = pieces_[i];
        piece.kept = false;
        qsizetype gone = piece.text.size();
        if (piece.isKey && piece.section >= 0 && --keysIn_[piece.section] == 0) {
            Piece& header = pieces_[static_cast<std::size_t>(piece.section)];
            if (header.kept) {
                header.kept = false;
                gone += header.text.size();
            }
        }
        return gone;
    }

    std::vector<IniLine> lines_;
    std::vector<Piece> pieces_;
    std::vector<std::vector<Insert>> before_;
    std::vector<Insert> atEnd_;
    std::map<int, int> keysIn_;  // the keys that stay in each section, by its header's index
};

}  // namespace

IniSave spliceIni(QByteArrayView data, const IniEntries& written, qsizetype limit,
                  const std::function<bool(const QString& key)>& mayGo) {
    Splice splice(data, written, mayGo);
    IniSave save;
    save.text = splice.text();
    if (save.text.size() > limit) save.gone = splice.fit(save.text, limit);
    // Each key must read as its line alone would read, whatever stands around it.
    const IniEntries back = parseIni(save.text);
    for (const auto& [key, value] : written) {
        const auto it = back.find(key);
        const IniEntries alone = parseIni("k=" + value.encoded);
        if (it == back.end() || alone.empty() || it->second.text != alone.begin()->second.text)
            save.readsBack = false;
    }
    return save;
}

}  // namespace hoshi
