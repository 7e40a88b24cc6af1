/*
 * Places the visible components in two passes: the first sums their widths to settle the gap and
 * the starting x, the second sets the bounds from left to right. Null and hidden components take
 * no space but keep their index, so preferredWidths stays matched to the components.
 */
#include "look/layOutComponentsInRow.h"

#include <cmath>

void layOutComponentsInRow (juce::Rectangle<int> area, const std::vector<juce::Component*>& components,
                            const std::vector<int>& preferredWidths, int maxGap, float scale)
{
    if (scale <= 0.0f)
        scale = 1.0f;
    const auto nearest = [] (double v) { return (int) std::nearbyint (v); };
    std::vector<int> scaled (components.size(), 0);
    int total = 0, visible = 0;
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i] != nullptr && components[i]->isVisible())
        {
            scaled[i] = (int) (scale * (float) (i < preferredWidths.size() ? preferredWidths[i] : 0));
            total += scaled[i];
            ++visible;
        }
    if (visible == 0)
        return;

    // A row that is too tight keeps gaps of 5, starts at the left edge and may run past the right
    // one.
    float gap = 5.0f;
    int x = area.getX();
    if (area.getWidth() - total > 5 * (visible - 1))
    {
        const float room = (float) (area.getWidth() - total);
        // At scale 1, three widths of 40 in 200 leave room 80; the gap of 40 is cut to a maxGap of
        // 20, and the row starts (80 - 40) / 2 = 20 in.
        gap = visible > 1 ? room / (float) (visible - 1) : (float) maxGap;
        gap = juce::jmin (gap, (float) maxGap);
        if (gap < 5.0f)
            gap = 5.0f;
        x = area.getX() + nearest ((room - gap * (float) (visible - 1)) / (2.0f * scale));
    }
    const int height = juce::jmax (area.getHeight(), 0);
    const int gapPx = nearest (gap / scale);
    int remaining = 10000;
    for (size_t i = 0; i < components.size(); ++i)
    {
        auto* c = components[i];
        if (c == nullptr || ! c->isVisible())
            continue;
        const int w = juce::jmin (remaining, nearest ((float) scaled[i] / scale));
        c->setBounds (x, area.getY(), w, height);
        const int t = remaining - w;
        const int g = juce::jmin (t, gapPx);
        x += w + g;
        remaining = t - g;
    }
}
