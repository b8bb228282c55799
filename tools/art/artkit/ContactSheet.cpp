/*
 * Lays pictures out in a grid, row by row, each centred on a checkerboard that shows its
 * transparency, with its name and pixel size below. The sheet's size is worked out first from the
 * entry count, and each entry's position then follows from its index alone. The drawing helpers
 * share one cairo context, so transforms and clips are saved and restored around each use.
 */
#include "artkit/ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "artkit/CairoCanvas.h"

namespace artkit {

namespace {

constexpr int kPadding = 10;
constexpr int kLabelHeight = 34;

void drawCheckerboard(cairo_t* cr, double x, double y, double size) {
    constexpr double kSquare = 10;
    cairo_save(cr);
    // Trims the last squares: at size 225, a square starting at 220 would otherwise reach 230.
    cairo_rectangle(cr, x, y, size, size);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.82, 0.82, 0.82);
    for (int row = 0; row * kSquare < size; ++row) {
        for (int column = row % 2; column * kSquare < size; column += 2) {
            cairo_rectangle(cr, x + column * kSquare, y + row * kSquare, kSquare, kSquare);
        }
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawLabel(cairo_t* cr, const std::string& text, double x, double y, double width,
               double fontSize) {
    cairo_set_font_size(cr, fontSize);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Long names shrink to fit the cell instead of running into the next one.
    if (extents.x_advance > width) {
        // Text 275 wide in a cell of 220 goes from size 12 to 9.6. It is measured again because
        // the centring below needs the new width.
        cairo_set_font_size(cr, fontSize * width / extents.x_advance);
        cairo_text_extents(cr, text.c_str(), &extents);
    }
    cairo_move_to(cr, x + (width - extents.x_advance) / 2, y);
    cairo_show_text(cr, text.c_str());
}

}  // namespace

Raster contactSheet(const std::vector<SheetEntry>& entries, int cellSize, int columns) {
    const int count = static_cast<int>(entries.size());
    // Favours more columns than rows: 10 pictures give ceil(sqrt(13)) = 4 columns and, rounding
    // up, 3 rows. An empty list still gives one cell.
    if (columns <= 0) columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(count * 1.3))));
    const int rows = std::max(1, (count + columns - 1) / columns);
    const int cellWidth = cellSize + kPadding, cellHeight = cellSize + kLabelHeight + kPadding;
    // Each cell carries one padding, and the extra one closes the far edge: 4 columns of 220 make
    // 4 * 230 + 10 = 930 pixels.
    Raster sheet(columns * cellWidth + kPadding, rows * cellHeight + kPadding);
    CairoCanvas canvas(sheet);
    cairo_t* cr = canvas.context();
    cairo_set_source_rgb(cr, 0.25, 0.27, 0.32);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (int i = 0; i < count; ++i) {
        const SheetEntry& entry = entries[static_cast<std::size_t>(i)];
        const double x = kPadding + (i % columns) * cellWidth;
        const double y = kPadding + (i / columns) * cellHeight;
        drawCheckerboard(cr, x, y, cellSize);
        // An empty picture has no size to divide by, so it keeps just its checkerboard and labels.
        if (!entry.picture.empty()) {
            // Small pictures are shown up to twice their size so their detail can be judged.
            const double scale =
                std::min({2.0, static_cast<double>(cellSize) / entry.picture.width(),
                          static_cast<double>(cellSize) / entry.picture.height()});
            const double w = entry.picture.width() * scale, h = entry.picture.height() * scale;
            CairoSource source(entry.picture);
            cairo_save(cr);
            // Moves before scaling, so the offset stays in sheet pixels. A 50 x 100 picture in a
            // 220 cell doubles to 100 x 200 and sits 60 across and 10 down.
            cairo_translate(cr, x + (cellSize - w) / 2, y + (cellSize - h) / 2);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, source.surface(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        // The baselines at 14 and 29 below the square both fall within kLabelHeight.
        drawLabel(cr, entry.name, x, y + cellSize + 14, cellSize, 12);
        cairo_set_source_rgb(cr, 0.75, 0.78, 0.85);
        drawLabel(
            cr,
            std::to_string(entry.picture.width()) + " x " + std::to_string(entry.picture.height()),
            x, y + cellSize + 29, cellSize, 11);
    }
    return sheet;
}

}  // namespace artkit
