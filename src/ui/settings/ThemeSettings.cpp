/*
 * Lists the theme files, loads or saves one on request and hands edits to the theme editor. The
 * list shows names taken from theme.themeFiles, and a selected row is used as an index into that
 * same array, so scanThemeFiles and fillNames run as a pair. Loading and saving set
 * currentThemeFile; it stays empty until then, and applySettings records a theme for the next
 * start when it is filled. Accepted edits raise unsavedChanges, a successful save lowers it, and
 * Ok asks about saving while it is up.
 */
#include "settings/ThemeSettings.h"
#include "document/AppSettings.h"
#include "document/ThemeFiles.h"
#include "core/SafeXmlReader.h"
#include "core/UserPrompt.h"
#include "settings/AppThemeEditPanel.h"
#include "settings/SettingsDialogHost.h"

namespace
{
    // Why a theme file could not be loaded, for the message the user gets.
    juce::String whyNotLoaded (const juce::File& file)
    {
        // The checks go from the outside in: a reason from the reader first, then a failed parse,
        // and last the root tag, which is named in the message. A file whose root is <Palette>
        // gives "its document is <Palette>, not <ColorTheme>".
        if (auto why = SafeXmlReader::whyUnreadable (file, ThemeFiles::maxFileBytes); why.isNotEmpty())
            return why;
        auto xml = SafeXmlReader::parse (file, ThemeFiles::maxFileBytes);
        if (xml == nullptr)
            return "it cannot be read.";
        return "it holds no colour theme (its document is <" + xml->getTagName() + ">, not <ColorTheme>).";
    }
}

ThemeSettings::ThemeSettings (SettingsDialogHost& h, AppTheme& t) : host (h), theme (t)
{
    currentGroup.setTextLabelPosition (juce::Justification::centred);
    themesGroup.setTextLabelPosition (juce::Justification::centred);
    addAndMakeVisible (currentGroup);
    editButton.setTooltip ("Edit the current theme");
    editButton.onClick = [this] { showThemeEditor(); };
    addAndMakeVisible (editButton);
    saveButton.setTooltip ("Save the current theme");
    saveButton.onClick = [this] { saveTheme(); };
    addAndMakeVisible (saveButton);
    addAndMakeVisible (themesGroup);

    // Scan, names, model and selection depend on each other in this order: a row can be selected
    // once the list knows its rows.
    theme.scanThemeFiles();
    fillNames();
    listModel.onDoubleClick = [this] (int) { loadSelectedTheme(); };
    list.setModel (&listModel);
    addAndMakeVisible (list);

    // Preselects the stored theme by its bare name, so "Dark.theme" looks for "Dark". A name that
    // is not listed leaves the list without a selection. Selecting a row loads nothing; that takes
    // the button or a double click.
    const auto stored = AppTheme::themeFileFor (theme.getThemesFolder(), storedThemeFilename());
    if (stored.existsAsFile() && ! listModel.names.isEmpty())
    {
        const auto name = stored.getFileNameWithoutExtension();
        const int row = name.isEmpty() ? 0 : listModel.names.indexOf (name);
        if (row >= 0)
            list.selectRow (row, true, true);
    }

    loadButton.setTooltip ("Load the selected theme");
    loadButton.onClick = [this] { loadSelectedTheme(); };
    addAndMakeVisible (loadButton);
}

ThemeSettings::~ThemeSettings()
{
    // Members are destroyed in reverse order, so listModel goes before list. Without this the list
    // would still point at a destroyed model.
    list.setModel (nullptr);
}

juce::String ThemeSettings::storedThemeFilename() const
{
    auto* settings = host.settings();
    const auto name = settings != nullptr ? settings->settingsTree[IDs::ThemeFilename].toString() : juce::String();
    return name.isNotEmpty() ? name : juce::String (AppTheme::defaultThemeFile);
}

void ThemeSettings::fillNames()
{
    listModel.names.clear();
    for (auto& file : theme.themeFiles)
        listModel.names.add (file.getFileNameWithoutExtension());
}

// Hands out the height from top to bottom, each part taking at most what is left, so a small page
// shrinks parts to nothing instead of giving negative sizes. At 400 by 400, t is 20, R 360 and g1
// 70: the upper group spans y 30 to 100 and its buttons 60 to 90. R2 is then 270, so the lower
// group spans 120 to 390, the list 150 to 340 and the Load button 350 to 380.
void ThemeSettings::resized()
{
    using juce::jmax;
    using juce::jmin;
    const int W = getWidth(), H = getHeight();
    const int t = jmin (jmax (H - 20, 0), 20);
    const int R = jmax (H - 20, 0) - t;
    const int g1 = jmin (R, 70);
    currentGroup.setBounds (10, t + 10, jmax (W - 20, 0), g1);

    const int f = jmin (R, 20);
    const int IW = jmax (W - 20, 20) - 20;
    const int half = IW / 2;
    const int bh = jmax (g1 - f - 20, 0);
    editButton.setBounds (30, t + f + 20, half < 20 ? 0 : half - 20, bh);
    saveButton.setBounds (half + 30, t + f + 20, jmax (jmax (W - 20, 20) - half - 40, 0), bh);

    const int gap = jmin (R - g1, 20);
    const int R2 = R - g1 - gap;
    const int groupY = t + 10 + g1 + gap;
    themesGroup.setBounds (10, groupY, jmax (W - 20, 0), jmax (R2, 0));

    const int top2 = jmin (R2, 20);
    const int L = jmax (R2 - top2 - 20, 0);
    const int listY = groupY + top2 + 10;
    const int loadArea = jmin (L, 40);
    list.setBounds (20, listY, jmax (IW, 0), jmax (L - loadArea, 0));
    loadButton.setBounds (20, listY + list.getHeight() + jmin (L, 10), jmax (jmin (IW, 150), 0),
                          jmax (loadArea - jmin (L, 10), 0));
}

void ThemeSettings::loadSelectedTheme()
{
    const int row = list.getSelectedRow (0);
    if (row < 0)
        return;

    // A row beyond the file array gives an empty name, for which neither currentThemeFile changes
    // nor a message appears.
    const auto name = juce::isPositiveAndBelow (row, theme.themeFiles.size()) ? theme.themeFiles[row].getFileName()
                                                                             : juce::String();
    if (theme.loadTheme (name))
    {
        if (name.isNotEmpty())
            currentThemeFile = name;
    }
    else if (name.isNotEmpty())
    {
        // The current theme stays; the user is told which file failed and why.
        UserPrompt::get().showMessage ("Load Theme",
                                       "The theme \"" + name + "\" could not be loaded: "
                                           + whyNotLoaded (AppTheme::themeFileFor (theme.getThemesFolder(), name)),
                                       UserPrompt::Icon::warning);
    }

    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->sendLookAndFeelChange();
}

// The false returns leave currentThemeFile, unsavedChanges and the list as they were, so the save
// can be tried again.
bool ThemeSettings::saveTheme()
{
    auto proposed = currentThemeFile.isNotEmpty() ? currentThemeFile : storedThemeFilename();
    const auto folder = theme.getThemesFolder();
    // themeFileFor answers with an empty File for a name it does not accept; the chooser then
    // starts in the folder itself.
    auto start = AppTheme::themeFileFor (folder, proposed);
    if (start == juce::File())
        start = folder;

    auto& prompt = UserPrompt::get();
    const auto chosen = prompt.chooseFileToSave ("Select a file in which to save this Theme...", start, "*.theme");
    if (chosen == juce::File())
        return false;

    // Themes are looked up by name in the themes folder at the next start, so
    // they are always saved there.
    const auto target = AppTheme::themeFileFor (folder, chosen.getFileNameWithoutExtension());
    if (target == juce::File())
    {
        prompt.showMessage ("Save Theme", "\"" + chosen.getFileName() + "\" cannot be used as a theme name.",
                            UserPrompt::Icon::warning);
        return false;
    }
    // Choosing "Blue.theme" on the desktop writes the "Blue" theme in the themes folder, a file
    // the user did not pick, so an existing one needs consent here.
    if (target != chosen && target.exists()
        && ! prompt.askOkCancel ("Save Theme",
                                 "Themes are kept in the themes folder, which already holds \"" + target.getFileName()
                                     + "\". Do you want to replace it?",
                                 "Replace", "Cancel", UserPrompt::Icon::warning))
        return false;

    if (! theme.themeTree.isValid() || ! theme.saveToFile (target))
    {
        prompt.showMessage ("Save Theme", "The theme could not be saved to \"" + target.getFullPathName() + "\".",
                            UserPrompt::Icon::warning);
        return false;
    }

    // The new file may change the listing, so files and names are refreshed together before the
    // list reads its row count again.
    theme.scanThemeFiles();
    fillNames();
    list.updateContent();
    list.repaint();
    currentThemeFile = target.getFileName();
    unsavedChanges = false;
    return true;
}

void ThemeSettings::applySettings (AppSettings& settings)
{
    // Asked first, so a theme saved from this question is the one recorded.
    if (unsavedChanges
        && UserPrompt::get().askOkCancel ("Save Theme", "Your theme changes are currently in memory, do want to Save them?",
                                          "Save", "Don't Save", UserPrompt::Icon::warning))
        saveTheme();

    // Declining or cancelling the save does not stop Ok: the theme last loaded or saved is still
    // recorded. When there was none, the stored name is left alone.
    if (currentThemeFile.isNotEmpty())
        settings.settingsTree.setProperty (IDs::ThemeFilename, currentThemeFile, nullptr);
}

void ThemeSettings::themeEditorClosed (bool accepted)
{
    // A cancelled editor leaves earlier accepted edits unsaved, so their question stays.
    if (accepted)
        unsavedChanges = true;
    // The theme repaints the main window; this window takes the colours in
    // force now too, the ones put back by Cancel included.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->sendLookAndFeelChange();
}

void ThemeSettings::showThemeEditor()
{
    // The editor reports back later, when this page may already be deleted; the safe pointer turns
    // that call into nothing.
    juce::Component::SafePointer<ThemeSettings> page (this);
    AppThemeEditPanel::showThemeEditor (host, theme, getTopLevelComponent(), [page] (bool accepted)
    {
        if (page != nullptr)
            page->themeEditorClosed (accepted);
    });
}
