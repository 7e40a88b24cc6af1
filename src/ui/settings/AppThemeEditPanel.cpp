/*
 * Edits a theme in place and can undo the whole session. createRows binds a row to each colour
 * value of the theme and then copies the font and colours as they are at that moment.
 * showThemeEditor puts the panel in a modal window, and its close callback calls restoreSnapshot
 * unless the result says Ok. createRows therefore has to run before the first edit, or there is
 * nothing right to go back to.
 */
#include "settings/AppThemeEditPanel.h"
#include "document/AppSettings.h"
#include "look/WindowManagerHints.h"
#include "look/DialogPanelWithOkClose.h"
#include "settings/ColourPropertyComponent.h"
#include "settings/EditorColorSchemeWindowComponent.h"
#include "settings/LabelPropertyComponent.h"
#include "settings/SettingsDialogHost.h"

namespace
{
    const juce::Identifier uiFontName ("UiFontName");
    // A SafePointer turns null when the window is deleted, so getOpenEditor needs no reset on
    // closing.
    juce::Component::SafePointer<juce::DialogWindow> openEditor;

    juce::PropertyComponent* spacer()
    {
        return new LabelPropertyComponent ("<empty>", 20, false, juce::Font (16.0f, juce::Font::bold));
    }
}

AppThemeEditPanel::AppThemeEditPanel (AppTheme& t, juce::Array<juce::Colour>& list) : theme (t), swatches (list)
{
    header.title = "Colors";
    addAndMakeVisible (header);
}

bool AppThemeEditPanel::hasSpacerBefore (int position)
{
    // Positions count colours, not rows, and are tied to the order of getColourNames; a colour
    // inserted there shifts the groups.
    for (int p : { 4, 7, 13, 16, 18, 20, 22 })
        if (p == position)
            return true;
    return false;
}

void AppThemeEditPanel::createRows()
{
    const auto names = theme.getColourNames();
    juce::Array<juce::PropertyComponent*> rows;
    for (int i = 0; i < names.size(); ++i)
    {
        if (hasSpacerBefore (i))
            rows.add (spacer());
        rows.add (new ColourPropertyComponent (names[i], theme.getColourAsValue (names[i]), swatches));
    }
    rows.add (spacer());

    // clear() deletes the rows of an earlier call; the panel then owns the new ones.
    propertyPanel.clear();
    propertyPanel.addProperties (rows);
    addAndMakeVisible (propertyPanel);
    lookAndFeelChanged();

    // The snapshot holds plain values, not the live Value objects, which would follow the edits. A
    // theme without a font entry is recorded with the default font.
    const auto fontText = theme.themeTree[uiFontName].toString();
    savedFont = fontText.isEmpty() ? AppTheme::getDefaultFont() : juce::Font::fromString (fontText);
    savedColours.clear();
    for (auto& name : theme.getColourNames())
        savedColours.add (theme.getColourAsValue (name).getValue());
}

void AppThemeEditPanel::restoreSnapshot()
{
    theme.themeTree.setProperty (uiFontName, savedFont.toString(), nullptr);
    const auto names = theme.getColourNames();
    // Colours are matched by position, so the name order must be the same as at the snapshot; a
    // colour beyond the saved ones is set to a void var.
    for (int i = 0; i < names.size(); ++i)
        theme.getColourAsValue (names[i]) = i < savedColours.size() ? savedColours[i] : juce::var();
}

void AppThemeEditPanel::resized()
{
    const int h = juce::jmin (getHeight(), 30);
    header.setBounds (0, 0, getWidth(), h);
    propertyPanel.setBounds (0, h, getWidth(), getHeight() - h);
}

juce::DialogWindow* AppThemeEditPanel::getOpenEditor()
{
    return openEditor.getComponent();
}

void AppThemeEditPanel::showThemeEditor (SettingsDialogHost& host, AppTheme& theme, juce::Component* owner,
                                         std::function<void (bool)> onClosed)
{
    // Without a settings store the swatches last as long as the run.
    static juce::Array<juce::Colour> unsavedSwatches;
    auto* settings = host.settings();
    auto panel = std::make_unique<AppThemeEditPanel> (theme, settings != nullptr ? settings->swatchColours : unsavedSwatches);
    panel->createRows();
    // Taken before the panel is moved into the content, so that the close callback can still find
    // it, or see null if it is gone.
    juce::Component::SafePointer<AppThemeEditPanel> safePanel (panel.get());

    auto* content = new EditorColorSchemeWindowComponent (theme, std::move (panel));
    content->setSize (500, 600);
    auto* dialogPanel = new DialogPanelWithOkClose (content, 10, juce::Colours::black, false, true);

    auto* window = host.createWindow ("Theme Editor", dialogPanel, true);
    window->setResizeLimits (200, 300, 600, 1000);
    // Modal over the Settings window, so never behind it: the window manager
    // keeps it there only when told whose dialog it is.
    if (owner != nullptr)
        WindowManagerHints::keepAboveOwner (*window, *owner);
    openEditor = window;
    // Result 0 means closed without Ok. The theme is restored before onClosed runs, so the caller
    // already sees the old colours. The last argument has the window deleted once it is dismissed.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safePanel, onClosed] (int result)
    {
        if (result == 0 && safePanel != nullptr)
            safePanel->restoreSnapshot();
        if (onClosed)
            onClosed (result != 0);
    }), true);
}
