#pragma once
// The boot scene's pictures, drawn by our own code: the maker's logo, the partner's logo and the loading
// pictures of the general, Korean and Japanese lists (their text set in fonts that have the glyphs).
// make-pictures writes them as PNG files into assets/Marrowind/Pictures; a test checks that the
// committed files are what these recipes draw.
#include <filesystem>
#include <string>
#include <vector>

namespace shell::pictures {

// Straight-alpha RGBA, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

struct Recipe {
    std::string name;  // file name without ".png"
    Picture (*draw)();
};

// Every picture, in a fixed order.
const std::vector<Recipe>& Recipes();

// The fonts the recipes set text in (Debian: fonts-dejavu-core, fonts-nanum, fonts-ipafont-gothic).
std::filesystem::path LatinFont();
std::filesystem::path KoreanFont();
std::filesystem::path JapaneseFont();

// Throws std::runtime_error naming the file when it cannot be written or read.
void WritePng(const Picture& picture, const std::filesystem::path& file);
Picture ReadPng(const std::filesystem::path& file);

}  // namespace shell::pictures
