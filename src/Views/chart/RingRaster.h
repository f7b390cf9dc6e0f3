#pragma once

#include <QRect>
#include <QRgb>

#include <cstdint>
#include <optional>

// A segment of the ring chart as filled, in device pixels.
struct RingSector {
    double cx = 0, cy = 0;         // the centre
    double inner = 0, outer = 0;   // radii of the arcs; an inner radius of 0 makes a wedge
    double from = 0, to = 0;       // radians clockwise from 3 o'clock; from ≤ to ≤ from + 2π
    double inset = 0;              // how far the two straight edges lie inside their angles
};

// What is left of `s` with its arcs and straight edges moved `by` pixels further in (a wedge
// keeps its point); outer = inner = 0 when nothing is.
RingSector within(const RingSector& s, double by);

// A band along the inside of a segment's edges, `width` pixels wide, that is filled in its
// own colour under the segment: the segment proper lies `width` further in.
struct RingRim {
    double width = 0;
    QRgb colour = 0;
};

// Fills ring segments in opaque colours straight into rows of 32-bit pixels. A pixel is
// covered by how far its centre lies inside the segment's nearest edge (half a pixel either
// way blends it with what is there), so edges are smooth as the painter's are. Each row is
// worked out from the circles and lines that bound it: what lies wholly inside is filled as
// one run, and only the pixels along an edge are blended. This is several times faster than
// the painter's general polygon rasterizer, which a frame of a thousand segments spends
// most of its time in.
class RingRaster {
public:
    // The pixels of `area` (device coordinates) of an image whose pixel (0, y) is at
    // `origin` + y × `pixelsPerLine`; nothing outside `area` is touched.
    RingRaster(std::uint32_t* origin, qsizetype pixelsPerLine, QRect area);

    void fill(const RingSector& sector, QRgb opaque, std::optional<RingRim> rim = std::nullopt);

private:
    struct Shape;
    template <bool rimmed>
    void fillRow(const Shape& shape, int y) const;

    std::uint32_t* origin_;
    qsizetype pixelsPerLine_;
    QRect area_;
};
