#pragma once

#include <cairo.h>

#include "artkit/Raster.h"

namespace artkit {

// A cairo context drawing straight into a Raster's pixels for as long as it lives.
class CairoCanvas {
public:
    explicit CairoCanvas(Raster& target);
    ~CairoCanvas();
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    cairo_t* context() const { return context_; }

private:
    cairo_surface_t* surface_;
    cairo_t* context_;
};

// A cairo surface reading a Raster's pixels (the raster must outlive it and stay unchanged).
class CairoSource {
public:
    explicit CairoSource(const Raster& source);
    ~CairoSource();
    CairoSource(const CairoSource&) = delete;
    CairoSource& operator=(const CairoSource&) = delete;

    cairo_surface_t* surface() const { return surface_; }

private:
    cairo_surface_t* surface_;
};

}  // namespace artkit
