// On the iPad boards a move of four fingers at once while a piece is held lets the piece go
// where it is: it neither flies back nor snaps. Through the binary, with the script's
// several-finger commands, as a touchscreen's frame delivers them.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "support/JigsyRun.h"

namespace {

using namespace test_support;
using nlohmann::json;

struct Board {
    const char* name;
    const char* puzzle;  // --open-puzzle
    int piece;           // which loose piece (in the first dump's order) is dragged
};

void PrintTo(const Board& board, std::ostream* out) {
    *out << board.name;
}

// The frame of the piece showing `image`.
json pieceFrame(const json& view, const std::string& image) {
    if (view.value("class", "") == "PuzzlePiece" && view.value("image", json()) == image)
        return view["frame"];
    for (const json& child : view.value("subviews", json::array())) {
        json frame = pieceFrame(child, image);
        if (!frame.is_null()) return frame;
    }
    return nullptr;
}

void collectPieces(const json& view, std::vector<const json*>& out) {
    if (view.value("class", "") == "PuzzlePiece") out.push_back(&view);
    if (!view.contains("subviews")) return;
    for (const json& child : view["subviews"])
        collectPieces(child, out);
}

std::string at(double x, double y) {
    std::ostringstream s;
    s << x << ' ' << y;
    return s.str();
}

void expectSameFrame(const json& a, const json& b) {
    ASSERT_TRUE(a.is_array() && b.is_array());
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i].get<double>(), b[i].get<double>(), 0.01) << i;
}

class FourFingerDropTest : public testing::TestWithParam<Board> {
protected:
    HeadlessRun run(const std::string& script) {
        HeadlessRun r =
            runHeadless(folder_, script, {"--device", "ipad", "--open-puzzle", GetParam().puzzle});
        EXPECT_EQ(r.process.exitStatus, 0) << r.process.err;
        return r;
    }
    json dumpOf(const std::string& name) { return readJsonFile(folder_.file(name + ".json")); }
    std::string dump(const std::string& name) {
        return "dump " + folder_.file(name + ".json") + "\n";
    }
    // Picks the piece up at its centre and moves it a little (away from its place), then
    // runs `rest`, lifts every finger and lets the fly-back time pass.
    void dragThen(const std::string& rest, const std::string& lift) {
        run(dump("start"));
        const json start = dumpOf("start");
        std::vector<const json*> pieces;
        collectPieces(start["root"], pieces);
        ASSERT_GT(pieces.size(), static_cast<std::size_t>(GetParam().piece));
        const json& piece = *pieces[static_cast<std::size_t>(GetParam().piece)];
        image_ = piece["image"].get<std::string>();
        start_ = piece["frame"];
        x_ = start_[0].get<double>() + start_[2].get<double>() / 2;
        y_ = start_[1].get<double>() + start_[3].get<double>() / 2;
        run("down 1 " + at(x_, y_) + "\nwait 0.1\nmove 1 " + at(x_ + 40, y_ + 30) + "\nwait 0.1\n" +
            dump("held") + rest + lift + "wait 1\n" + dump("after"));
    }
    ScratchFolder folder_;
    std::string image_;
    json start_;
    double x_ = 0, y_ = 0;
};

TEST_P(FourFingerDropTest, FourFingersMovingTogetherLeaveThePieceWhereItIs) {
    // Three more fingers in the bottom-right corner, far from every piece.
    const std::string others = "2 950 700 3 975 720 4 1000 740";
    const std::string othersMoved = "2 955 705 3 980 725 4 1005 745";
    dragThen("down " + others + "\nwait 0.1\nmove 1 " + at(x_ + 45, y_ + 35) + " " + othersMoved +
                 "\nwait 0.1\n",
             "up 1 " + at(x_ + 45, y_ + 35) + " " + othersMoved + "\n");
    const json held = pieceFrame(dumpOf("held")["root"], image_);
    const json after = pieceFrame(dumpOf("after")["root"], image_);
    EXPECT_NE(held, start_) << "the first move carried the piece";
    expectSameFrame(after, held);
}

TEST_P(FourFingerDropTest, OneFingerLettingGoSendsThePieceBack) {
    dragThen("", "up 1 " + at(x_ + 40, y_ + 30) + "\n");
    expectSameFrame(pieceFrame(dumpOf("after")["root"], image_), start_);
}

INSTANTIATE_TEST_SUITE_P(IpadBoards, FourFingerDropTest,
                         testing::Values(Board{"character", "1:1", 2}, Board{"scene", "2:11", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
