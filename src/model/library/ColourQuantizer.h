// Reduces cover pixels to a short palette by modified median cut over a
// 5-bit-per-channel histogram. Stateless; safe on any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ColourQuantizer
{
    using Rgb = std::array<uint8_t, 3>;

    constexpr int binOf (uint8_t channel) { return channel >> 3; }
    constexpr int histogramIndex (int r, int g, int b) { return (r << 10) + (g << 5) + b; }

    // One box of histogram bins (bounds inclusive), with cached count and mean.
    struct VBox
    {
        int r1 = 0, r2 = 0, g1 = 0, g2 = 0, b1 = 0, b2 = 0;
        const int* histogram = nullptr;
        mutable Rgb average {};
        mutable bool averageKnown = false;
        mutable int count = 0;
        mutable bool countKnown = false;

        bool isEmptyOfBins() const { return r2 < r1 || g2 < g1 || b2 < b1; }
        int64_t volume() const;
        int getCount() const;
        Rgb getAverage() const;
    };

    // Pops the largest box by its comparator, sorting lazily.
    class VBoxQueue
    {
    public:
        enum class Order { byCount, byCountTimesVolume };
        explicit VBoxQueue (Order o) : order (o) {}

        void push (const VBox& box) { boxes.push_back (box); sorted = false; }
        VBox pop();
        size_t size() const { return boxes.size(); }
        bool empty() const { return boxes.empty(); }

    private:
        Order order;
        std::vector<VBox> boxes;
        bool sorted = false;
    };

    struct ColourMapEntry
    {
        VBox box;
        Rgb colour {};
    };

    using ColourMap = std::vector<ColourMapEntry>;
}

// Throws std::runtime_error "Empty pixels when quantize" on empty input.
ColourQuantizer::ColourMap quantizeColours (const uint8_t* rgbBytes, size_t byteCount, unsigned int maxColours);

// The colours of the entries whose box holds pixels, in the map's order.
std::vector<ColourQuantizer::Rgb> paletteFromColourMap (const ColourQuantizer::ColourMap& map);
