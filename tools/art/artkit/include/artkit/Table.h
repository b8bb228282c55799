#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace artkit {

// A table of named rectangles produced with the art (piece origins and sizes, hole places),
// written for the game's code to compile in, so art and geometry come from one source.
class CoordinateTable {
public:
    struct Row {
        std::string name;
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
    };

    void add(Row row) { rows_.push_back(std::move(row)); }
    const std::vector<Row>& rows() const { return rows_; }

    // [{"name": ..., "x": ..., "y": ..., "width": ..., "height": ...}, ...]
    std::string json() const;
    // A header declaring `inline constexpr <rowType> <arrayName>[] = {...};` in `ns`, with
    // rowType a struct {const char* name; double x, y, width, height;} it also declares.
    std::string cppHeader(const std::string& ns, const std::string& rowType,
                          const std::string& arrayName) const;

private:
    std::vector<Row> rows_;
};

// Writes text to a file only when it differs, so code that includes a generated table is not
// rebuilt when the art changed without moving anything.
void writeTextIfChanged(const std::filesystem::path& path, const std::string& text);

}  // namespace artkit
