// The application's colour chooser: preview with hex code, saturation and
// brightness square with hue strip, component sliders, and a swatch grid that
// a subclass supplies. Its parts can be switched on and off at run time.
#pragma once

#include <JuceHeader.h>

// A slider for one 8-bit colour component, shown and typed as two hex digits.
class ColourComponentSlider : public juce::Slider
{
public:
    explicit ColourComponentSlider (const juce::String& name);
    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;
};

class ColorPicker : public juce::Component, public juce::ChangeBroadcaster
{
public:
    enum Options
    {
        showAlphaChannel = 1,
        showColourAtTop = 2,
        editableColour = 4,
        showSliders = 8,
        showColourspace = 0x10,
        showSwatches = 0x20,
        pickSwatchOnClick = 0x40,
        showCustomColourButton = 0x80
    };

    ColorPicker (int flags, int edgeGap = 4, int gapAroundColourSpace = 7);
    ~ColorPicker() override;

    void ShowComponents (int newFlags);
    void setCurrentColour (juce::Colour newColour);
    juce::Colour getCurrentColour() const { return colour; }

    virtual int getNumSwatches() const;
    virtual juce::Colour getSwatchColour (int index) const;
    virtual void setSwatchColour (int index, const juce::Colour& newColour);
    virtual juce::String getSwatchTooltip (int index) const;
    // Drops the swatch components and lays out again, which makes them anew
    // from getNumSwatches (for subclasses whose swatches change).
    void rebuildSwatches();

    void paint (juce::Graphics&) override;
    void resized() override;

    class ColorPreviewComp;
    class ColorSpaceView;
    class HuePickerComp;
    class SwatchComponent;

    // Optional: told when a swatch is picked.
    std::function<void (ColorPicker*)> onSwatchPicked;
    juce::Colour colour { 0xffffffff };
    float h = 0.0f, s = 0.0f, v = 1.0f;
    int flags = 0;
    int edgeGap = 4;
    std::unique_ptr<ColourComponentSlider> sliders[4];
    std::unique_ptr<ColorSpaceView> colourSpace;
    std::unique_ptr<HuePickerComp> hueSelector;
    std::unique_ptr<ColorPreviewComp> previewComponent;
    juce::OwnedArray<SwatchComponent> swatchComponents;
    juce::TextButton customColourButton { "Custom Color..." };

    // Used by the parts.
    void setHue (float newHue);
    void setSV (float newS, float newV);
    void updateParts (bool sendChange);
    juce::Colour shownColour() const;

private:
    void computeHSV();
    void changeColourFromSliders();
    int gapAroundColourSpace = 7;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorPicker)
};
