#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "artkit/Svg.h"
#include "game/character/CharacterCatalogue.h"

namespace characters {

// One change of an SVG for one picture: groups shown and hidden, transforms applied on top
// of an element's own (rotate, translate, scale about a pivot) and attributes set.
struct SvgEdit {
    std::vector<std::string> show;
    std::vector<std::string> hide;
    std::vector<std::pair<std::string, std::string>> transforms;
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> attributes;

    static SvgEdit parse(const nlohmann::json& data);
    void applyTo(artkit::SvgDocument& document) const;
};

// A numbered picture made from an SVG: the named poses it takes (in order), then its own edit.
struct EditedFrame {
    int number = 0;
    std::vector<SvgEdit> edits;
};

// The finale of one character, read from NN-name.frames.json beside its SVG:
// - "poses": named edits that frames share ("blink", "arms up");
// - "frames": [{"frame": k, "poses": [...], "show", "hide", "transform", "set"}], each drawn
//   from the character's SVG at the size of its full-colour picture as
//   "2_puzzle<n>_<name>_<k>.png" (frame 1 is the full-colour picture itself);
// - "props": pictures drawn from their own SVGs ("source", relative to the folder):
//   "output" with "{k}" for the prop's own "frames", or "devices": true for a full-screen
//   picture per screen ("<prefix>_<output>", the SVG drawn at 1136 x 768 and each screen's
//   window of it taken), with "scene": true to lay it over the character's background.
struct FinaleProp {
    std::string output;
    std::filesystem::path source;
    std::vector<EditedFrame> frames;
    bool perDevice = false;
    bool overScene = false;
};

struct FinaleSheet {
    std::vector<EditedFrame> frames;
    std::vector<FinaleProp> props;

    static FinaleSheet load(const std::filesystem::path& path);
};

// The frames file of puzzle `number` in `folder`, or an empty path when it has none.
std::filesystem::path finaleSheetPath(const std::filesystem::path& folder, int number);

// File name of frame k of a character's finale: "2_puzzle<n>_<name>_<k>.png".
std::string finaleFrameImage(const jigsy::character::CharacterPuzzle& puzzle, int frame);

// Draws every finale frame and prop of one character into `out`. Frames are checked against
// the full-colour picture: a frame that draws on the picture's edge where the picture does
// not is cut off, and fails. Returns the files written; `sources` gets the files read.
std::vector<std::filesystem::path> drawFinale(const jigsy::character::CharacterPuzzle& puzzle,
                                              const std::filesystem::path& sourceFolder,
                                              const std::string& characterSvgText,
                                              const std::string& sceneTheme,
                                              const std::filesystem::path& out,
                                              std::vector<std::filesystem::path>& sources);

}  // namespace characters
