// The compact text of the frozen streams and their replay.
#include "support/reference/stream.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace hoshi::test {

namespace {

std::string hex(Colour c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(c & 0xFFFFFF));
    return buf;
}

// The shortest text that reads back as the same double.
std::string real(double v) {
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, result.ptr);
}

std::string clipText(const ClipBox& c) {
    if (!c.on) return "-";
    return std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.width) + "," +
           std::to_string(c.height);
}

std::string fontText(const std::string& name) {
    if (name == kGothicFont) return "G";
    if (name == kSymbolFont) return "M";
    return name;
}

std::string fontName(const std::string& text) {
    if (text == "G") return kGothicFont;
    if (text == "M") return kSymbolFont;
    return text;
}

// Reads the fields of a line one by one; any field that is not what it should be fails it.
class Fields {
public:
    explicit Fields(const std::string& line) : line_(line) {}
    std::string word() {
        if (pos_ > line_.size()) {
            ok_ = false;
            return {};
        }
        const std::size_t end = std::min(line_.find(' ', pos_), line_.size());
        std::string w = line_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return w;
    }
    int integer() {
        const std::string w = word();
        int v = 0;
        const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
        ok_ = ok_ && r.ec == std::errc() && r.ptr == w.data() + w.size() && !w.empty();
        return v;
    }
    Colour colour() {
        const std::string w = word();
        unsigned v = 0;
        const auto r = std::from_chars(w.data(), w.data() + w.size(), v, 16);
        ok_ = ok_ && r.ec == std::errc() && r.ptr == w.data() + w.size() && !w.empty();
        return static_cast<Colour>(v);
    }
    double number() {
        const std::string w = word();
        double v = 0;
        const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
        ok_ = ok_ && r.ec == std::errc() && r.ptr == w.data() + w.size() && !w.empty();
        return v;
    }
    ClipBox clip() {
        const std::string w = word();
        ClipBox c;
        if (w == "-") return c;
        c.on = std::sscanf(w.c_str(), "%d,%d,%d,%d", &c.x, &c.y, &c.width, &c.height) == 4;
        ok_ = ok_ && c.on;
        return c;
    }
    // Everything after the fields read, which may hold spaces or be empty.
    std::string rest() {
        if (pos_ > line_.size()) {
            ok_ = false;
            return {};
        }
        std::string r = line_.substr(pos_);
        pos_ = line_.size() + 1;
        return r;
    }
    bool done() const { return ok_ && pos_ > line_.size(); }

private:
    const std::string& line_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace

std::string streamLine(const DrawOp& op) {
    const std::string clip = clipText(op.clip);
    switch (op.kind) {
        case DrawOp::kClear:
            return "c " + hex(op.colour);
        case DrawOp::kPrint:
            return "p " + std::to_string(op.x) + " " + std::to_string(op.y) + " " + real(op.size) +
                   " " + hex(op.colour) + " " + fontText(op.font) + " " + (op.bold ? "1" : "0") +
                   " " + clip + " " + op.text;
        case DrawOp::kLine:
            return "l " + std::to_string(op.x) + " " + std::to_string(op.y) + " " +
                   std::to_string(op.x2) + " " + std::to_string(op.y2) + " " + hex(op.colour) +
                   " " + std::to_string(op.penWidth) + " " + clip;
        case DrawOp::kBox:
            return "b " + std::to_string(op.x) + " " + std::to_string(op.y) + " " +
                   std::to_string(op.width) + " " + std::to_string(op.height) + " " +
                   hex(op.colour) + " " + hex(op.fill) + " " + std::to_string(op.penWidth) + " " +
                   clip;
        case DrawOp::kFilledBox:
            return "f " + std::to_string(op.x) + " " + std::to_string(op.y) + " " +
                   std::to_string(op.width) + " " + std::to_string(op.height) + " " +
                   hex(op.colour) + " " + clip;
        case DrawOp::kSetPixel:
            return "s " + std::to_string(op.x) + " " + std::to_string(op.y) + " " + hex(op.colour) +
                   " " + clip;
        case DrawOp::kBeginLayer:
            return "[ " + std::to_string(op.layer);
        case DrawOp::kEndLayer:
            return "]";
        case DrawOp::kTakeLayer:
            return "t " + std::to_string(op.layer) + (op.taken ? " 1" : " 0");
    }
    return "?";
}

std::optional<DrawOp> parseStreamLine(const std::string& line) {
    Fields f(line);
    const std::string kind = f.word();
    DrawOp op;
    if (kind == "c") {
        op.kind = DrawOp::kClear;
        op.colour = f.colour();
    } else if (kind == "p") {
        op.kind = DrawOp::kPrint;
        op.x = f.integer();
        op.y = f.integer();
        op.size = f.number();
        op.colour = f.colour();
        op.font = fontName(f.word());
        op.bold = f.integer() == 1;
        op.clip = f.clip();
        op.text = f.rest();
    } else if (kind == "l") {
        op.kind = DrawOp::kLine;
        op.x = f.integer();
        op.y = f.integer();
        op.x2 = f.integer();
        op.y2 = f.integer();
        op.colour = f.colour();
        op.penWidth = f.integer();
        op.clip = f.clip();
    } else if (kind == "b") {
        op.kind = DrawOp::kBox;
        op.x = f.integer();
        op.y = f.integer();
        op.width = f.integer();
        op.height = f.integer();
        op.colour = f.colour();
        op.fill = f.colour();
        op.penWidth = f.integer();
        op.clip = f.clip();
    } else if (kind == "f") {
        op.kind = DrawOp::kFilledBox;
        op.x = f.integer();
        op.y = f.integer();
        op.width = f.integer();
        op.height = f.integer();
        op.colour = f.colour();
        op.clip = f.clip();
    } else if (kind == "s") {
        op.kind = DrawOp::kSetPixel;
        op.x = f.integer();
        op.y = f.integer();
        op.colour = f.colour();
        op.clip = f.clip();
    } else if (kind == "[") {
        op.kind = DrawOp::kBeginLayer;
        op.layer = f.integer();
    } else if (kind == "]") {
        op.kind = DrawOp::kEndLayer;
    } else if (kind == "t") {
        op.kind = DrawOp::kTakeLayer;
        op.layer = f.integer();
        op.taken = f.integer() == 1;
    } else {
        return std::nullopt;
    }
    if (!f.done()) return std::nullopt;
    return op;
}

bool replay(const DrawOp& op, Surface& s) {
    DrawState& st = s.state();
    st.clip = op.clip;
    switch (op.kind) {
        case DrawOp::kClear:
            st.back = op.colour;
            s.clear();
            break;
        case DrawOp::kPrint:
            st.fore = op.colour;
            st.fontName = op.font;
            st.fontSize = op.size;
            st.fontBold = op.bold;
            s.setPen(op.x, op.y);
            s.print(op.text);
            break;
        case DrawOp::kLine:
            st.penWidth = op.penWidth;
            s.line(op.x, op.y, op.x2, op.y2, op.colour);
            break;
        case DrawOp::kBox:
            st.penWidth = op.penWidth;
            st.fill = op.fill;
            s.box(op.x, op.y, op.width, op.height, op.colour);
            break;
        case DrawOp::kFilledBox:
            s.filledBox(op.x, op.y, op.width, op.height, op.colour);
            break;
        case DrawOp::kSetPixel:
            s.setPixel(op.x, op.y, op.colour);
            break;
        case DrawOp::kBeginLayer:
            s.beginLayer(op.layer);
            break;
        case DrawOp::kEndLayer:
            s.endLayer();
            break;
        case DrawOp::kTakeLayer:
            return s.takeLayer(op.layer);
    }
    return true;
}

void StreamWriter::put(const std::string& line) {
    const auto it = seen_.find(line);
    if (it == seen_.end()) {
        flush();
        out_ << line << '\n';
        seen_.emplace(line, distinct_++);
        return;
    }
    if (runLength_ > 0 && it->second == runStart_ + runLength_) {
        ++runLength_;
        return;
    }
    flush();
    runStart_ = it->second;
    runLength_ = 1;
}

void StreamWriter::flush() {
    if (runLength_ == 0) return;
    out_ << '^' << runStart_;
    if (runLength_ > 1) out_ << '+' << runLength_;
    out_ << '\n';
    runLength_ = 0;
}

bool readStream(const std::string& path, std::vector<StreamEntry>& entries, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<StreamEntry> distinct;
    std::string line;
    int number = 0;
    auto entryOf = [&](const std::string& text, StreamEntry& e) {
        if (text.rfind("= ", 0) == 0) {
            e.kind = StreamEntry::kStep;
            e.mode = std::stoi(text.substr(2));
            return true;
        }
        if (text.rfind("r ", 0) == 0) {
            int w = 0, h = 0;
            if (std::sscanf(text.c_str(), "r %d %d", &w, &h) != 2) return false;
            e.kind = StreamEntry::kResize;
            e.size = QSize(w, h);
            return true;
        }
        const std::optional<DrawOp> op = parseStreamLine(text);
        if (!op) return false;
        e.kind = StreamEntry::kCall;
        e.op = *op;
        return true;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line[0] == '^') {
            int from = 0, count = 1;
            if (std::sscanf(line.c_str(), "^%d+%d", &from, &count) < 1 || from < 0 || count < 1 ||
                static_cast<std::size_t>(from) + static_cast<std::size_t>(count) >
                    distinct.size()) {
                error = path + ":" + std::to_string(number) + ": no such earlier line";
                return false;
            }
            for (int i = from; i < from + count; ++i)
                entries.push_back(distinct[static_cast<std::size_t>(i)]);
            continue;
        }
        StreamEntry e;
        if (!entryOf(line, e)) {
            error = path + ":" + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
        distinct.push_back(e);
        entries.push_back(std::move(e));
    }
    return true;
}

}  // namespace hoshi::test
