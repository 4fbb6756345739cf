// Records the frozen streams of the frame tests: every row at every size, run on a recording
// surface that draws on a plain one for its answers, into the folder named on the command line.
// Run it again only to freeze new screens' calls as the reference.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/plain_surface.h"
#include "support/reference/scenarios.h"
#include "support/reference/stream.h"

namespace hoshi::test {
namespace {

class Recorder : public Driver {
public:
    Recorder(RecordingSurface& rec, PlainSurface& plain, const FrameSize& size, const Scenario& row,
             StreamWriter& out)
        : Driver(rec, size.devicePixels, size.dpr, row.start), rec_(rec), plain_(plain), out_(out) {
        writeCalls();
        out_.step(rig().desk.mode());
    }

private:
    void writeCalls() {
        for (const DrawOp& op : rec_.ops) out_.call(op);
        rec_.reset();
    }
    void stepped() override {
        writeCalls();
        out_.step(rig().desk.mode());
    }
    void resizeSurface(QSize devicePixels) override {
        writeCalls();
        out_.resize(devicePixels);
        plain_.resize(devicePixels);
    }
    RecordingSurface& rec_;
    PlainSurface& plain_;
    StreamWriter& out_;
};

bool record(const std::string& folder, const Scenario& row, const FrameSize& size) {
    const std::string path = streamFile(folder, row, size);
    std::ofstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    PlainSurface plain(size.devicePixels, 96, size.dpr);
    RecordingSurface rec;
    rec.drawOn = &plain;
    StreamWriter out(file);
    Recorder recorder(rec, plain, size, row, out);
    row.run(recorder);
    out.flush();
    return static_cast<bool>(file);
}

}  // namespace
}  // namespace hoshi::test

int main(int argc, char** argv) {
    using namespace hoshi::test;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    bool ok = true;
    for (const Scenario& row : scenarios())
        for (const FrameSize& size : frameSizes())
            if (std::string(size.name) == size.stream) ok = record(argv[1], row, size) && ok;
    ok = record(argv[1], resizedScenario(), resizedSize()) && ok;
    return ok ? 0 : 1;
}
