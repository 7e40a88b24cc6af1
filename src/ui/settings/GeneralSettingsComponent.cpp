/*
 * Shows the general settings as rows that edit a private set of values, one per row and indexed by
 * the Row enum. readValues fills them from the settings or from defaults, and createProperties
 * binds a component to each. Edits stay in these values until applySettings writes them to the
 * settings trees and passes some on to the running models and views. A change of stem format is
 * handled at once, since it decides which qualities can be chosen. The row descriptions, info
 * texts and values all share the Row numbering and must stay in step.
 */
#include "settings/GeneralSettingsComponent.h"
#include "audio/AudioEngine.h"
#include "audio/Mp3EncoderAudioFormat.h"
#include "audio/TfAudioDeviceManager.h"
#include "document/AppSettings.h"
#include "document/SettingsNumbers.h"
#include "document/ViewAreaDataModel.h"
#include "core/DataModelStore.h"
#include "core/UserPrompt.h"
#include "look/MarkerTracksScale.h"
#include "look/ThemeColourTable.h"
#include "music/ChordsDataModel.h"
#include "settings/FilePathPropertyComponent.h"
#include "settings/LabelPropertyComponent.h"
#include "settings/SettingsDialogHost.h"
#include "views/MarkerTrack.h"
#include "views/WaveformWorkArea.h"

using TC = ThemeColourTable;
using Row = GeneralSettingsComponent::Row;
namespace D = SettingsDefaults;
namespace K = SettingsKeys;

namespace
{
    // Decides which component createRow makes for a row.
    enum class Kind { folder, toggle, choice };

    // For a choice row, choices and choiceValues pair up by position and must be equally long: the
    // first is shown, the second stored. Other kinds leave both empty.
    struct RowSpec
    {
        const char* label;
        Kind kind;
        juce::StringArray choices;
        juce::Array<juce::var> choiceValues;
    };

    // Rounds a stored scale to float precision so that it matches an entry made by factors(). A
    // stored 1.3 would differ from (double) 1.3f, about 1.29999995, and the choice row would show
    // nothing selected.
    double narrowed (double v) { return (double) (float) v; }

    juce::Array<juce::var> numbers (std::initializer_list<int> list)
    {
        juce::Array<juce::var> a;
        for (int n : list)
            a.add (n);
        return a;
    }

    // Takes floats on purpose: applySettings compares scales as floats, and narrowed() produces
    // these same doubles.
    juce::Array<juce::var> factors (std::initializer_list<float> list)
    {
        juce::Array<juce::var> a;
        for (float f : list)
            a.add ((double) f);
        return a;
    }

    // Entry n describes the row with Row value n, so an entry can be added or moved only together
    // with the enum and the texts in infoText. The list is built on the first call and kept.
    const std::vector<RowSpec>& rowSpecs()
    {
        // The stored number need not be the position in the list: "Don't" comes third under "Auto
        // Scroll" but stores 0, and "Roman" comes second but stores 2. Reordering the names is
        // harmless only if their numbers move with them. The quality row has no choices here
        // because createRow works them out from the chosen format.
        static const std::vector<RowSpec> specs {
            { "Song Path", Kind::folder, {}, {} },
            { "Audio Path", Kind::folder, {}, {} },
            { "Other Audio Path", Kind::folder, {}, {} },
            { "Playlist Path", Kind::folder, {}, {} },
            { "Stem Cache Path", Kind::folder, {}, {} },
            { "Save Stems to Song project", Kind::toggle, {}, {} },
            { "Copy audio to Song project", Kind::toggle, {}, {} },
            { "Stem save format", Kind::choice, { "flac", "ogg", "wav" }, { "flac", "ogg", "wav" } },
            { "Stem save Quality", Kind::choice, {}, {} },
            { "Songs mirror audio dir", Kind::toggle, {}, {} },
            { "Zoom Reference Point", Kind::choice, { "Playhead", "View Left", "View Middle", "Mouse" }, numbers ({ 0, 1, 2, 3 }) },
            { "Mouse Wheel Action", Kind::choice, { "Zoom", "Scroll" }, numbers ({ 0, 1 }) },
            { "Reverse mouse wheel", Kind::toggle, {}, {} },
            { "Auto Scroll", Kind::choice, { "Jump when near right edge", "Continuous Scrolling", "Don't" }, numbers ({ 1, 2, 0 }) },
            { "Use OpenGL", Kind::toggle, {}, {} },
            { "Prompt to Save song", Kind::toggle, {}, {} },
            { "Load Last Saved Song", Kind::toggle, {}, {} },
            { "Auto Adjust Pitch", Kind::toggle, {}, {} },
            { "Auto Download Lyrics", Kind::toggle, {}, {} },
            { "Chord Notation", Kind::choice, { "Normal", "Roman", "Nashville" }, numbers ({ 0, 2, 1 }) },
            { "Sections show num bars", Kind::toggle, {}, {} },
            { "Track UI Height", Kind::choice, { "normal", "a bit bigger", "bigger", "even bigger" }, factors ({ 1.0f, 1.3f, 1.6f, 2.0f }) },
            { "Bottom Panel UI Height", Kind::choice, { "normal", "a bit bigger", "bigger" }, factors ({ 1.0f, 1.2f, 1.5f }) },
            { "On Audio/Song Loaded", Kind::choice, { "Do nothing", "Show Song Info tab" }, { false, true } },
            { "On Audio/Song Loaded Start Playing", Kind::toggle, {}, {} },
            { "On Playlist Loaded", Kind::choice, { "Do nothing", "Show Playlist tab" }, { false, true } },
        };
        return specs;
    }

    // The group titles, by the row they stand above.
    const char* titleAbove (int row)
    {
        // Keyed by the first row of each group; a new row placed before one of these falls into
        // the group above. A null result means no title.
        switch (row)
        {
            case Row::songDir: return "File Locations";
            case Row::zoomRefPt: return "Waveform View";
            case Row::promptToSave: return "Other";
            case Row::onAudioSongLoadedShowTab: return "UI Actions";
            default: return nullptr;
        }
    }
}

const juce::String& GeneralSettingsComponent::infoText (int row)
{
    // The numbers at the line ends count from 1 while rows count from 0, so row 0 gets the text
    // marked 1.
    static const juce::StringArray texts {
        "Set this to the directory you want to save your Tune Forge (.song) files to.", // 1
        "Set this to the directory that contains all your music audio files.", // 2
        "This can be set to another directory that contains audio files. The File Browser (in the side pane) will display this directory when it's 'Other' button is activated.", // 3
        "Set this to the directory you want to save your Tune Forge Playlist (.tfpl) files to.", // 4
        "This is the directory where you want the generated Stem audio files to be saved.", // 5
        "If checked, then Stems will be saved to the song's project folder; otherwise, stems will be saved to the 'Stem Cache Path' set above. If checked, any Stems saved to the 'Stem Cache Path' will automatically be migrated to the song song's folder when the file is opened.", // 6
        "If checked, the audio file will be copied to the song's project folder. This helps keep the song file completely self contained. Your original audio file still exists where it currently is.", // 7
        "Select the format to use when saving stem files:\n  Flac: lossless, smaller than wav\n  Ogg: lossy but small\n  Wav: lossless but larger than flac\n", // 8
        "Select the quality for the audio format (not valid for all audio formats)\n", // 9
        "When saving new songs, if this is checked, the song will be saved into a directory named the same as the directory the audio file is in. This helps to keep song files a little more organized.", // 10
        "When zooming the wave form:\n  Playhead: keep the area at the playhead in the same position\n  View Left: keep the leftmost visible part of waveform at same position\n  View Middle: keep the middle part of waveform at same position\n  Mouse: keep the time under the mouse in the same position", // 11
        "This determines what happens when the mouse wheel is moved.", // 12
        "Select this option to reverse the direction when scrolling with the mouse wheel.", // 13
        "As the playhead moves across the wave form, select how you want the waveform to scroll:\n  Jump    : Scroll the waveform when the play head is about to go out of view\n  Continuous Scrolling: Keep the play head fixed and scroll the waveform under it\n  Don't   : if the playhead is moves out of view, don't bother to keep it in view\n", // 14
        "Use OpenGL for rendering. You probably want to use this option when Auto Scroll is set to 'Playhead Centered' unless you experience rendering issues.", // 15
        "Select this option to be PROMPTED to save the current song if changes have been made.\n\nIf this is not checked and you've made changes, YOU need to explicitly save the document.", // 16
        "Select this option to automatically load the last saved song when Tune Forge is started.", // 17
        "Select to always adjust a song's tuning to A440 (same as clicking the 'Auto Pitch' button.", // 18
        "Select this option to automatically try to find and download lyrics.", // 19
        "Determines the default notation format used to display chord names on the Chord track for new songs.", // 20
        "Select this option to display the number of bars in a section in the top-left corner of the section marker.", // 21
        "Use to change the height of the various marker tracks", // 22
        "Use to change the height of the bottom panel", // 23
        "This determines what happens when an audio or song file has been loaded.", // 24
        "When an audio or song file has been loaded, do you want to have it start playing immediately. This applies to new songs only; if the song has a saved position, then playback will not immediately start.", // 25
        "This determines what happens after a playlist in the Browser is double-clicked and loaded.", // 26
    };
    // The function returns a reference, so the text for an unknown row has to outlive the call.
    static const juce::String none;
    return juce::isPositiveAndBelow (row, texts.size()) ? texts.getReference (row) : none;
}

GeneralSettingsComponent::GeneralSettingsComponent (SettingsDialogHost& h) : host (h)
{
    // The colour is written into the text here, taken from the default look and feel, so it does
    // not follow later theme changes by itself.
    juce::AttributedString text;
    text.append ("General Settings", juce::Font (18.0f),
                 juce::LookAndFeel::getDefaultLookAndFeel().findColour (TC::colourId (TC::onSurface)));
    text.setJustification (juce::Justification::centredLeft);
    text.setWordWrap (juce::AttributedString::byWord);
    text.setLineSpacing (5.0f);
    group.description = text;
    group.addAndMakeVisible (group.header);

    group.setSize (600, 590);
    addAndMakeVisible (viewport);
    // False keeps the viewport from deleting group, which is a member.
    viewport.setViewedComponent (&group, false);
    viewport.setSize (600, 700);

    // The order matters. The values must be in place before the rows are built, since the quality
    // row depends on the format. The listener comes last: a format assigned while it was listening
    // would trigger valueChanged, which would replace the saved quality with the format's default.
    readValues (host.settings());
    createProperties();
    values[stemAudioFormat].addListener (this);
}

GeneralSettingsComponent::~GeneralSettingsComponent()
{
    values[stemAudioFormat].removeListener (this);
    // Detaches group from the viewport before either member is destroyed.
    viewport.setViewedComponent (nullptr, false);
}

// Works with or without settings. With none, the two trees stay empty and the lookups below fall
// back to their defaults. The trees are handles to the settings' own data, but this method only
// reads them; it writes to the row values alone.
void GeneralSettingsComponent::readValues (AppSettings* settings)
{
    juce::ValueTree app (IDs::AppSettings), ui (IDs::UiState);
    if (settings != nullptr)
    {
        app = settings->settingsTree;
        ui = settings->uiStateTree;
    }
    // A property that was never stored gives the default passed in, while a stored false stays
    // false.
    auto flag = [] (const juce::ValueTree& tree, const juce::Identifier& key, bool missing)
    {
        return (bool) tree.getProperty (key, missing);
    };
    // For settings kept as numbers: 0 is false and anything else true. Two of these feed choice
    // rows whose stored values are false and true.
    auto truth = [&app] (const juce::Identifier& key) { return SettingsNumbers::getInt (app, key) != 0; };

    if (settings != nullptr)
    {
        values[songDir] = settings->GetSongDir();
        values[audioDir] = settings->GetAudioDir();
        values[otherDir] = settings->GetOtherDir();
        values[playlistDir] = settings->GetPlaylistDir();
        values[stemCacheDir] = settings->GetStemCacheDir();
    }
    else
    {
        values[songDir] = AppSettings::GetDefaultDir (IDs::SongDir);
        values[audioDir] = AppSettings::GetDefaultDir (IDs::AudioDir);
        values[otherDir] = AppSettings::GetDefaultDir (IDs::OtherDir);
        values[playlistDir] = AppSettings::GetDefaultDir (IDs::PlaylistDir);
        values[stemCacheDir] = AppSettings::GetDefaultDir (IDs::StemCacheDir);
    }
    values[saveStemsToSongFolder] = flag (app, IDs::SaveStemsToSongFolder, D::SaveStemsToSongFolder);
    values[copyAudioToSongFolder] = flag (app, IDs::CopyAudioToSongFolder, D::CopyAudioToSongFolder);
    // Converted to a string because the format row's choices are the strings "flac", "ogg" and
    // "wav".
    values[stemAudioFormat] = app.getProperty (IDs::StemAudioFormat, D::StemAudioFormat).toString();
    values[stemFormatQ] = SettingsNumbers::getInt (app, IDs::StemFormatQ);
    values[mirrorAudioDirForSongs] = settings != nullptr ? settings->GetMirrorAudioDirForSongs() : D::MirrorAudioDirForSongs;

    values[zoomRefPt] = SettingsNumbers::getInt (ui, K::ZoomRefPt);
    values[mouseWheelAction] = SettingsNumbers::getInt (ui, K::MouseWheelAction);
    values[reverseMouseWheel] = flag (app, IDs::ReverseMouseWheel, D::ReverseMouseWheel);
    values[autoScroll] = SettingsNumbers::getInt (ui, K::AutoScroll);
    values[useOpenGL] = flag (app, IDs::UseOpenGL, D::UseOpenGL);

    values[promptToSave] = truth (IDs::PromptToSave);
    values[loadLastSong] = flag (app, IDs::LoadLastSong, D::LoadLastSong);
    values[autoPitchNewSongs] = flag (app, K::AutoPitchNewSongs, D::AutoPitchNewSongs);
    values[downloadLyrics] = settings != nullptr ? settings->GetDownloadLyrics() : D::DownloadLyrics;
    values[chordNotationFormat] = SettingsNumbers::getInt (app, IDs::ChordNotationFormat);
    values[showNumBarsInSection] = flag (app, IDs::ShowNumBarsInSection, D::ShowNumBarsInSection);
    // Both scales go through narrowed() so that their choice rows find the matching entry.
    values[markerTracksScaleFactor] = narrowed (SettingsNumbers::get (app, IDs::MarkerTracksScaleFactor));
    values[bottomPanelScaleFactor] = narrowed (SettingsNumbers::get (app, IDs::BottomPanelScaleFactor));

    values[onAudioSongLoadedShowTab] = truth (IDs::OnAudioSongLoadedShowTab);
    values[onAudioSongLoadedStartPlaying] = flag (app, IDs::OnAudioSongLoadedStartPlaying, D::OnAudioSongLoadedStartPlaying);
    values[onPlaylistLoadedShowTab] = truth (IDs::OnPlaylistLoadedShowTab);
}

// Lists the quality names of a format in the order of their indexes. The mp3 format is asked for
// directly, the others by file extension from the engine's format manager. With no engine or no
// matching format the list is empty, and so is the quality row.
juce::StringArray GeneralSettingsComponent::qualityOptionsFor (const juce::String& format)
{
    juce::AudioFormat* audioFormat = nullptr;
    // The format row does not offer mp3, so this name can only come from a stored setting.
    if (format == "mp3")
        audioFormat = getMp3EncoderFormat();
    else if (auto* engine = AudioEngine::getInstance())
        audioFormat = engine->getFormatManager().findFormatForFileExtension (format);
    return audioFormat != nullptr ? audioFormat->getQualityOptions() : juce::StringArray();
}

// Makes the component for one row, bound to that row's value, so an edit lands in values without
// further code. The caller takes over the new component.
juce::PropertyComponent* GeneralSettingsComponent::createRow (int row)
{
    const auto& rowDef = rowSpecs()[(size_t) row];
    switch (rowDef.kind)
    {
        case Kind::folder:
            // The empty base folder makes the row store full paths, which acceptFolder later
            // insists on.
            return new FilePathPropertyComponent (values[(size_t) row], rowDef.label, "*", {});
        case Kind::toggle:
            return new juce::BooleanPropertyComponent (values[(size_t) row], rowDef.label, {});
        case Kind::choice:
            break;
    }

    // The quality is stored as an index into the current format's list: three options give the
    // values 0, 1 and 2. The list is fixed when the row is made, so a new format needs a new row.
    if (row == stemFormatQ)
    {
        const auto options = qualityOptionsFor (values[stemAudioFormat].toString());
        juce::Array<juce::var> indexes;
        for (int i = 0; i < options.size(); ++i)
            indexes.add (i);
        return new juce::ChoicePropertyComponent (values[(size_t) row], rowDef.label, options, indexes);
    }
    return new juce::ChoicePropertyComponent (values[(size_t) row], rowDef.label, rowDef.choices, rowDef.choiceValues);
}

// Builds the whole list anew, with a title row in front of each group. New rows have no bounds
// yet, so a call after the first layout must be followed by resized().
void GeneralSettingsComponent::createProperties()
{
    PropertyListBuilder builder;
    const juce::Font titleFont (16.0f, juce::Font::bold);
    for (int row = 0; row < numRows; ++row)
    {
        if (auto* title = titleAbove (row))
            builder.add (new LabelPropertyComponent (title, 25, true, titleFont));
        auto* component = createRow (row);
        component->setTooltip (infoText (row));
        builder.add (component);
    }
    group.setProperties (builder);
}

void GeneralSettingsComponent::valueChanged (juce::Value& value)
{
    // Compares sources because the listener may be handed a different Value object for the same
    // data. An index from the old format may mean another quality in the new one, or none, so the
    // new format's default is set, and this must happen before the rows are rebuilt from it.
    if (value.refersToSameSourceAs (values[stemAudioFormat]))
        values[stemFormatQ] = getDefaultQualityIndexForFormat (values[stemAudioFormat].toString());
    createProperties();
    // The component's own size has not changed, so nothing else would lay out the new rows.
    resized();
}

// Stacks header, description and rows downwards, with y as the top of the next item and 10 pixels
// between them. The group then takes the full height reached, and the viewport scrolls over it.
void GeneralSettingsComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    viewport.setBounds (0, 0, w, h);

    int y = 10;
    if (group.headerHeight != 0)
    {
        group.header.setBounds (0, 0, w - 10, group.headerHeight);
        // A header 30 high puts the next item at 40.
        y = group.header.getBottom() + 10;
    }

    group.descriptionLayout.createLayout (group.description, (float) (w - 50));
    // An empty description takes no room, not even its gap.
    if (const int dh = (int) group.descriptionLayout.getHeight(); dh > 0)
        y += dh + 10;

    // The name is drawn left of the row's content at up to 24 px * 0.65 on
    // at most two lines: a row is two high where its name needs them, measured
    // at the width the row is given now (not the one it had before).
    const juce::Font nameFont (0.65f * 24.0f);
    for (auto* row : group.properties)
    {
        const int ph = row->getPreferredHeight();
        // The width has to be set before the content position is asked for, as the look and feel
        // works out the label's share from it.
        row->setSize (juce::jmax (0, w - 60), ph);
        const int labelWidth = getLookAndFeel().getPropertyComponentContentPosition (*row).getX() - 15;
        int lines = 1;
        // With no room for a label there is nothing to measure, and the row stays one line high.
        if (labelWidth > 0)
        {
            juce::AttributedString name;
            name.append (row->getName(), nameFont);
            juce::TextLayout layout;
            layout.createLayout (name, (float) labelWidth);
            // Names that would wrap to three lines or more still get two, matching what is drawn.
            lines = juce::jlimit (1, 2, layout.getNumLines());
        }
        // A row of preferred height 25 becomes 50 when its name needs two lines.
        const int rowHeight = ph * lines;

        for (auto* button : group.infoButtons)
            if (button->row == row)
            {
                button->setSize (16, 16);
                // Centres the info button on the full row: a row at y 100 and 50 high puts the
                // centre at 125.
                button->setCentrePosition (16, y + rowHeight / 2);
            }

        // Laying out the row stretches its children to the new height, which the next step
        // corrects, so this has to come first.
        row->setBounds (40, y, w - 60, rowHeight);

        const auto* text = dynamic_cast<juce::TextPropertyComponent*> (row);
        // These editors hold a single line and would look bloated at double height. Multi-line
        // text rows and the folder rows are not in the test and keep the full height.
        const bool oneLine = (text != nullptr && ! text->isTextEditorMultiLine())
                             || dynamic_cast<juce::ChoicePropertyComponent*> (row) != nullptr
                             || dynamic_cast<juce::ButtonPropertyComponent*> (row) != nullptr
                             || dynamic_cast<juce::BooleanPropertyComponent*> (row) != nullptr;
        if (oneLine)
            for (auto* child : row->getChildren())
                child->setBounds (child->getX(), child->getY() + (child->getHeight() - ph) / 2, child->getWidth(), ph);

        y += rowHeight + 10;
    }

    // At least as tall as the viewport, so a short list still fills it.
    group.setBounds (0, 0, w - 10, juce::jmax (y, h));
}

// Checks only that the text has the form of a full path, not that the folder exists; empty text is
// refused too. The warning is shown asynchronously, so the caller carries on and skips this one
// setting.
bool GeneralSettingsComponent::acceptFolder (int row)
{
    const auto text = values[(size_t) row].toString();
    if (juce::File::isAbsolutePath (text))
        return true;
    UserPrompt::get().showMessageAsync ("Settings",
                                        "\"" + juce::String (rowSpecs()[(size_t) row].label) + "\" must be a full folder path"
                                            + (text.isEmpty() ? juce::String() : " (not \"" + text + "\")")
                                            + "; the previous folder is kept.",
                                        UserPrompt::Icon::warning);
    return false;
}

// Writes the edited values to the settings trees, without undo, and updates what is already
// running. Models and views may not exist at this point, so they are looked up and tested before
// use.
void GeneralSettingsComponent::applySettings (AppSettings& settings)
{
    auto& app = settings.settingsTree;
    auto& ui = settings.uiStateTree;
    auto set = [] (juce::ValueTree& tree, const juce::Identifier& key, const juce::var& v) { tree.setProperty (key, v, nullptr); };
    auto asBool = [this] (int row) { return (bool) values[(size_t) row].getValue(); };
    auto asInt = [this] (int row) { return (int) values[(size_t) row].getValue(); };
    auto* models = &host.models();
    auto viewArea = [models]() -> ViewAreaDataModel*
    {
        return models->Contains ("ViewArea") ? &models->Get<ViewAreaDataModel> ("ViewArea") : nullptr;
    };

    const std::pair<int, const juce::Identifier*> folders[] = {
        { audioDir, &IDs::AudioDir }, { songDir, &IDs::SongDir }, { playlistDir, &IDs::PlaylistDir }, { otherDir, &IDs::OtherDir }
    };
    // Each folder is judged alone: one bad path keeps its old setting while the others are saved.
    for (auto& [row, key] : folders)
        if (acceptFolder (row))
            set (app, *key, values[(size_t) row].toString());

    set (app, IDs::UseOpenGL, asBool (useOpenGL));
    set (app, IDs::PromptToSave, asBool (promptToSave));
    set (app, IDs::LoadLastSong, asBool (loadLastSong));
    set (app, K::AutoPitchNewSongs, asBool (autoPitchNewSongs));
    set (app, K::DownloadLyrics, asBool (downloadLyrics));

    set (app, IDs::ChordNotationFormat, asInt (chordNotationFormat));
    // The stored format alone would not reach a chord model that already exists, so it is told
    // directly.
    if (models->Contains ("Chords"))
        models->Get<ChordsDataModel> ("Chords").setChordNotationFormat (asInt (chordNotationFormat));

    set (app, IDs::ShowNumBarsInSection, asBool (showNumBarsInSection));
    // The bar counts are drawn on the section markers, so that track must be painted again.
    if (auto* workArea = host.settingsWorkArea())
        if (auto* sections = workArea->getMarkerTrack (WaveformWorkArea::sectionTrack))
            sections->repaint();

    set (app, IDs::SaveStemsToSongFolder, asBool (saveStemsToSongFolder));
    set (app, IDs::CopyAudioToSongFolder, asBool (copyAudioToSongFolder));
    if (acceptFolder (stemCacheDir))
        set (app, IDs::StemCacheDir, values[stemCacheDir].toString());
    set (app, IDs::StemAudioFormat, values[stemAudioFormat].toString());
    set (app, IDs::StemFormatQ, asInt (stemFormatQ));

    const auto trackScale = (float) (double) values[markerTracksScaleFactor].getValue();
    set (app, IDs::MarkerTracksScaleFactor, (double) trackScale);
    // Compared as floats, the type of the global, so an unchanged 1.3 is not taken for a change.
    // The global is set before the host is told, so that a layout done in response can use the new
    // scale.
    if (trackScale != ::markerTracksScaleFactor)
    {
        ::markerTracksScaleFactor = trackScale;
        host.markerTracksScaleChanged();
    }

    const auto bottomScale = (float) (double) values[bottomPanelScaleFactor].getValue();
    // The stored scale is the only record of the old one here, so it must be compared before it is
    // overwritten. The host is told afterwards, and only on a real change.
    if (bottomScale != (float) SettingsNumbers::get (app, IDs::BottomPanelScaleFactor))
    {
        set (app, IDs::BottomPanelScaleFactor, (double) bottomScale);
        host.bottomPanelScaleChanged();
    }

    // Unlike the other song folder options, this one is kept in the UI state tree.
    set (ui, K::MirrorAudioDirForSongs, asBool (mirrorAudioDirForSongs));
    settings.SetAutoScroll (asInt (autoScroll));
    set (ui, K::ZoomRefPt, asInt (zoomRefPt));
    // The numbers in the choice list are cast straight to the enum, so the two must agree; the
    // mouse wheel action below works the same way.
    if (auto* area = viewArea())
        area->zoomRefPoint = static_cast<ZoomRefPoint> (asInt (zoomRefPt));
    set (ui, K::MouseWheelAction, asInt (mouseWheelAction));
    if (auto* area = viewArea())
        area->mouseWheelAction = static_cast<MouseWheelAction> (asInt (mouseWheelAction));

    set (app, IDs::ReverseMouseWheel, asBool (reverseMouseWheel));
    // The show-tab rows are choices, not check boxes, but their stored values are false and true,
    // so they convert in the same way.
    set (app, IDs::OnAudioSongLoadedShowTab, asBool (onAudioSongLoadedShowTab));
    set (app, IDs::OnAudioSongLoadedStartPlaying, asBool (onAudioSongLoadedStartPlaying));
    set (app, IDs::OnPlaylistLoadedShowTab, asBool (onPlaylistLoadedShowTab));
}
