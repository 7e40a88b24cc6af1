/*
 * Builds the about panel from child components filled in by the constructor, placed by fixed
 * offsets in resized() and drawn over a themed background with one dividing line. The version text
 * comes from parseBuildTime() feeding versionLine(), both static and free of component state.
 * paint() and resized() share the same fixed layout, so the divider must be moved along with the
 * header rows.
 */
#include "application/AboutWindow.h"

#include "look/ThemeColourTable.h"

namespace
{
const juce::Colour titleOrange { 0xFFFF8F13 };

juce::Colour themeColour (const juce::Component& c, int index)
{
    return c.findColour (ThemeColourTable::colourId (index));
}
} // namespace

AboutWindow::AboutWindow()
{
    const auto textColour = themeColour (*this, ThemeColourTable::surface2).contrasting (0.9f);

    logo.setImage (createLogo(), juce::RectanglePlacement::centred);
    addAndMakeVisible (logo);

    title.setFont (juce::Font (46.0f, juce::Font::bold));
    title.setColour (juce::Label::textColourId, titleOrange);
    title.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (title);

    auto* app = juce::JUCEApplicationBase::getInstance();
    // Without an application object the version number is left blank. The date is that of this
    // source file's own compilation, since __DATE__ and __TIME__ expand here.
    version.setText (versionLine (app != nullptr ? app->getApplicationVersion() : juce::String(),
                                  parseBuildTime (__DATE__, __TIME__)),
                     juce::dontSendNotification);
    version.setJustificationType (juce::Justification::centred);
    version.setColour (juce::Label::textColourId, textColour);
    addAndMakeVisible (version);

    // The false stops the button from rescaling the font to its height.
    webLink.setFont (juce::Font (16.0f), false);
    addAndMakeVisible (webLink);

    credits.setText ("Tune Forge is made by Corvane Sound.\n"
                     "Built with JUCE, Rubber Band, speexdsp, mpg123, FLAC, Ogg Vorbis and ONNX Runtime.",
                     juce::dontSendNotification);
    credits.setJustificationType (juce::Justification::topLeft);
    credits.setColour (juce::Label::textColourId, textColour);
    addAndMakeVisible (credits);
}

AboutWindow::~AboutWindow() = default;

juce::String AboutWindow::versionLine (const juce::String& appVersion, const juce::Time& buildTime)
{
    const auto date = juce::String (buildTime.getDayOfMonth()) + " " + buildTime.getMonthName (true) + " "
                      + juce::String (buildTime.getYear());
    return "Version " + appVersion + "    Build date: " + date;
}

juce::Time AboutWindow::parseBuildTime (const char* date, const char* time)
{
    // __DATE__ is "Mmm dd yyyy" (day padded with a blank), __TIME__ "hh:mm:ss".
    auto parts = juce::StringArray::fromTokens (juce::String (date), " ", {});
    // A one-digit day leaves a double blank: "Aug  5 2026" splits into "Aug", "", "5" and "2026".
    // Dropping the empty entry restores the three parts tested below.
    parts.removeEmptyStrings();
    const auto clock = juce::StringArray::fromTokens (juce::String (time), ":", {});
    static const juce::StringArray months { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // Months count from zero, as juce::Time expects, so "Aug" gives 7. An unknown name gives -1
    // and ends in the epoch.
    const int month = parts.size() == 3 ? months.indexOf (parts[0]) : -1;
    if (month < 0 || clock.size() != 3)
        return juce::Time (0);
    return juce::Time (parts[2].getIntValue(), month, parts[1].getIntValue(), clock[0].getIntValue(),
                       clock[1].getIntValue(), clock[2].getIntValue(), 0, true);
}

juce::Image AboutWindow::createLogo()
{
    // The true clears the image, so the corners outside the disc stay transparent.
    juce::Image image (juce::Image::ARGB, 128, 128, true);
    juce::Graphics g (image);
    g.setColour (titleOrange);
    g.fillEllipse (4.0f, 4.0f, 120.0f, 120.0f);
    g.setColour (juce::Colour (0xFF0E345A));
    // A 100-pixel disc centred on the 120-pixel one leaves an orange ring 10 pixels wide.
    g.fillEllipse (14.0f, 14.0f, 100.0f, 100.0f);
    g.setColour (titleOrange);
    g.setFont (juce::Font (54.0f, juce::Font::bold));
    g.drawText ("TF", juce::Rectangle<int> (0, 0, 128, 128), juce::Justification::centred);
    return image;
}

void AboutWindow::paint (juce::Graphics& g)
{
    g.fillAll (themeColour (*this, ThemeColourTable::surface1));
    // The line keeps 20 pixels free on either side, so a width of 40 or less leaves nothing to
    // draw.
    if (getWidth() > 40)
    {
        g.setColour (themeColour (*this, ThemeColourTable::controlPrimary));
        g.fillRect (20, juce::jmin (getHeight(), 145), getWidth() - 40, 1);
    }
}

void AboutWindow::resized()
{
    const int w = getWidth(), h = getHeight();
    auto area = getLocalBounds();
    // Each slice is clamped to what is left, so a very small window gives empty rows, not negative
    // sizes.
    area.removeFromTop (juce::jmin (10, area.getHeight()));
    auto top = area.removeFromTop (juce::jmin (150, area.getHeight()));
    top.removeFromLeft (juce::jmin (110, top.getWidth()));

    const int logoSize = juce::jmin (110, w);
    logo.setBounds (20, 20, logoSize, logoSize);

    // With enough height the title spans y 10 to 70, the link 70 to 94 and, after a gap of 10, the
    // version 104 to 134, which is just above the divider at 145.
    title.setBounds (top.removeFromTop (juce::jmin (60, top.getHeight())).withX (110).withWidth (juce::jmax (0, w - 110)));
    webLink.setBounds (top.removeFromTop (juce::jmin (24, top.getHeight())));
    top.removeFromTop (juce::jmin (10, top.getHeight()));
    version.setBounds (top.removeFromTop (juce::jmin (30, top.getHeight())));

    // Starts at 210 and stops 40 pixels above the bottom: a height of 400 gives 150 pixels of
    // credits, and 250 or less gives none.
    credits.setBounds (0, 210, w, juce::jmax (0, h - 250));
}
