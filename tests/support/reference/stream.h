// The frozen streams of drawing calls: each call of a recording surface as one line of compact
// text, a line that came before as a reference to it, and the marks of a step's end and of a
// resize; and the replay of such a stream on another surface.
#pragma once

#include <QSize>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/recording_surface.h"

namespace hoshi::test {

// One call as a line, and back. A line that does not name a call gives nothing.
std::string streamLine(const DrawOp& op);
std::optional<DrawOp> parseStreamLine(const std::string& line);
// Makes the call on `surface` with the state the op carries; the answer of a take, else true.
bool replay(const DrawOp& op, Surface& surface);

// Writes a stream: each line seen before is written as `^n`, its number among the lines first
// written in full, and a run of them that follow each other there as `^n+count`.
class StreamWriter {
public:
    explicit StreamWriter(std::ostream& out) : out_(out) {}
    ~StreamWriter() { flush(); }
    void call(const DrawOp& op) { put(streamLine(op)); }
    // The end of a step, with the mode the clock is left in.
    void step(int mode) { put("= " + std::to_string(mode)); }
    void resize(QSize devicePixels) {
        put("r " + std::to_string(devicePixels.width()) + " " +
            std::to_string(devicePixels.height()));
    }
    void flush();

private:
    void put(const std::string& line);
    std::ostream& out_;
    std::map<std::string, int> seen_;
    int distinct_ = 0;
    int runStart_ = -1, runLength_ = 0;
};

// One entry of a stream as read back.
struct StreamEntry {
    enum Kind { kCall, kStep, kResize } kind = kCall;
    DrawOp op;     // kCall
    int mode = 0;  // kStep
    QSize size;    // kResize
};

// Reads a whole stream; false, with `error` saying where, when a line cannot be read.
bool readStream(const std::string& path, std::vector<StreamEntry>& entries, std::string& error);

}  // namespace hoshi::test
