/*
 * Runs recipes against a small SVG in a temporary folder and checks what comes out of loading,
 * field substitution and a whole run. The fixture sets up a fresh folder holding badge.svg; a test
 * first writes its own test.recipe.json there and then loads it directly or calls run(), which
 * reads the recipe from that place. Whole runs are judged by what they leave on disk: PNGs in out,
 * a stamp and a depfile. Bad recipes are expected to end in a std::runtime_error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Recipe.h"
#include "Runner.h"
#include "artkit/Png.h"

namespace {

namespace fs = std::filesystem;

class RecipeFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the path, so tests of this fixture do not share
        // files.
        folder_ = fs::temp_directory_path() /
                  ("artgen_test_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed skips TearDown; clearing first keeps its old stamp from upsetting
        // the check that a failed run leaves none.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "out");
        // The ids plate and label are what the recipes below address in set, text, fit and hide.
        write("badge.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100' "
              "viewBox='0 0 200 100'><rect id='plate' x='5' y='5' width='190' height='90' "
              "fill='#888'/><text id='label' x='100' y='60' font-family='DejaVu Sans' "
              "font-size='30' text-anchor='middle'>x</text></svg>");
    }
    void TearDown() override { fs::remove_all(folder_); }

    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it.
        std::ofstream(folder_ / name) << text;
    }
    // A file that cannot be opened gives an empty string, which makes the find() checks on the
    // stamp and depfile fail.
    std::string read(const fs::path& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::vector<std::string> run() {
        artgen::RunOptions options;
        options.recipe = folder_ / "test.recipe.json";
        options.outputFolder = folder_ / "out";
        options.stamp = folder_ / "test.stamp";
        options.depfile = folder_ / "test.stamp.d";
        options.jobs = 3;
        return artgen::runRecipe(options);
    }

    fs::path folder_;
};

TEST(RecipeText, SubstitutesFieldsAndRejectsUnknownOnes) {
    EXPECT_EQ(artgen::substitute("star{n}_{colour}.png", {{"n", "3"}, {"colour", "red"}}),
              "star3_red.png");
    // The table has no field m.
    EXPECT_THROW(artgen::substitute("star{m}.png", {{"n", "3"}}), std::runtime_error);
    // The brace is never closed.
    EXPECT_THROW(artgen::substitute("star{n.png", {{"n", "3"}}), std::runtime_error);
}

// Two colours times the range 1 to 3, both ends included, make 6 pictures.
TEST_F(RecipeFolder, EachExpandsToEveryCombinationOfItsTables) {
    write("test.recipe.json", R"({
      "tables": {"colours": [{"c": "red", "hex": "#f00"}, {"c": "blue", "hex": "#00f"}],
                 "sizes": {"range": [1, 3], "key": "n"}},
      "pictures": [{"source": "badge.svg", "output": "b_{c}_{n}.png", "each": ["colours", "sizes"],
                    "size": ["{n}0", "10"], "set": {"plate": {"fill": "{hex}"}}}]
    })");
    const artgen::Recipe recipe = artgen::Recipe::load(folder_ / "test.recipe.json");
    ASSERT_EQ(recipe.pictures().size(), 6u);
    EXPECT_EQ(recipe.pictures()[0]["output"], "b_red_1.png");
    EXPECT_EQ(recipe.pictures()[5]["output"], "b_blue_3.png");
    EXPECT_EQ(recipe.pictures()[5]["set"]["plate"]["fill"], "#00f");
    // The source is listed as an input with its path resolved against the recipe's folder.
    EXPECT_EQ(recipe.inputs().back(), folder_ / "badge.svg");
}

// The output has no {c} in it, so rows a and b both ask for same.png.
TEST_F(RecipeFolder, TwoPicturesWithOneNameAreAnError) {
    write("test.recipe.json", R"({
      "tables": {"t": [{"c": "a"}, {"c": "b"}]},
      "pictures": [{"source": "badge.svg", "output": "same.png", "each": "t"}]
    })");
    EXPECT_THROW(artgen::Recipe::load(folder_ / "test.recipe.json"), std::runtime_error);
}

TEST_F(RecipeFolder, RunWritesPicturesStampAndDepfile) {
    write("test.recipe.json", R"({
      "tables": {"langs": [{"l": "eng", "word": "Hi"}, {"l": "dan", "word": "Hej"},
                           {"l": "long", "word": "A very much longer greeting"}]},
      "pictures": [
        {"source": "badge.svg", "output": "plain_{l}.png", "each": "langs", "size": [100, 50]},
        {"source": "badge.svg", "output": "label_{l}.png", "each": "langs",
         "text": {"label": "{word}"}, "fit": {"label": [20, 20, 160, 60]}, "hide": ["plate"]}
      ]
    })");
    const std::vector<std::string> names = run();
    ASSERT_EQ(names.size(), 6u);
    const auto plainEng = read(folder_ / "out/plain_eng.png");
    // The plain pictures do not use the word, so two languages must give the same bytes.
    EXPECT_EQ(plainEng, read(folder_ / "out/plain_dan.png"));
    EXPECT_EQ(artkit::readPng(folder_ / "out/plain_eng.png").width(), 100);

    // The long greeting was shrunk into its box: nothing drawn outside x 20..180.
    const artkit::Raster label = artkit::readPng(folder_ / "out/label_long.png");
    ASSERT_EQ(label.width(), 200);
    // The plate is hidden, so the opaque pixels are the text alone; the limits 19 and 181 leave a
    // pixel for soft edges.
    const artkit::PixelRect ink = artkit::opaqueBounds(label);
    EXPECT_GE(ink.x, 19);
    EXPECT_LE(ink.x + ink.width, 181);
    EXPECT_GT(ink.width, 150);  // and fills the box's width

    const std::string stamp = read(folder_ / "test.stamp");
    EXPECT_NE(stamp.find("label_dan.png\n"), std::string::npos);
    const std::string depfile = read(folder_ / "test.stamp.d");
    EXPECT_NE(depfile.find((folder_ / "badge.svg").string()), std::string::npos);
}

TEST_F(RecipeFolder, AMissingElementFailsAndNamesThePicture) {
    write("test.recipe.json", R"({
      "pictures": [{"source": "badge.svg", "output": "broken.png", "hide": ["nothing"]}]
    })");
    try {
        run();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("broken.png"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("nothing"), std::string::npos);
    }
    // A stamp left by a failed run would make the pictures look finished to a build that goes by
    // it.
    EXPECT_FALSE(fs::exists(folder_ / "test.stamp"));
}

}  // namespace
