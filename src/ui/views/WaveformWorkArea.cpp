/*
 * Builds and runs the stacked song timeline: a column of headers on the left, and beside it the
 * bar track, marker tracks, extra tracks, waveform view and scroll bar, with an overlay across
 * them. The constructor makes the parts in dependency order and listens to the song's models; when
 * a model swaps its tree, the matching track is rebound to the new one. Track visibility is kept
 * in the layout tree, and resized() stacks the visible rows and gives the rest to the audio. The
 * work area also hears its children's mouse events, which it turns into panning, loop-handle drags
 * and playhead moves through state shared by the mouse methods.
 */
#include "views/WaveformWorkArea.h"

#include "beats/ExtraMarkerTrack.h"
#include "document/AppSettings.h"
#include "document/AudioThumbnailDataModel.h"
#include "document/TransportModel.h"
#include "core/CommandIDs.h"
#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "look/MarkerTracksScale.h"
#include "music/BeatsDataModel.h"
#include "stems/StemsDataModel.h"
#include "views/AudioTrackHeader.h"
#include "views/BarLineDrawer.h"
#include "views/BarTrack.h"
#include "views/MarkerTrack.h"
#include "views/SectionTrackHeader.h"
#include "views/TrackHeader.h"
#include "views/WaveformView.h"
#include "views/WaveformViewHost.h"
#include "views/WaveformViewScrollbar.h"
#include "views/WorkAreaHost.h"
#include "views/WorkAreaTrackFactory.h"
#include "views/waveOverlay.h"

#include <cmath>

namespace
{
    // Plain header-menu ids.
    enum MenuItem
    {
        // Menu ids start above 0 because juce::PopupMenu reports 0 when it is dismissed without a
        // choice.
        deleteAllItem = 3,
        hideTrackItem = 4,
        tidyItem = 6,
        simplifyItem = 8,
        // These three must stay consecutive and in this order: the handler subtracts
        // normalNotationItem to get the model's format, so 10, 11 and 12 become 0, 1 and 2.
        normalNotationItem = 10,
        nashvilleNotationItem = 11,
        romanNotationItem = 12,
        refreshColoursItem = 20,
        editLabelSetItem = 21,
        refreshAllColoursItem = 22
    };

    bool isShiftCtrl (const juce::ModifierKeys& m) { return m.isShiftDown() && m.isCtrlDown() && ! m.isAltDown(); }

    // mouseDown and mouseUp both use this test to decide whether a press counts in
    // viewArea.mouseDownCount, so the two must keep sharing it or the count drifts.
    bool anyButtonOrCtrl (const juce::ModifierKeys& m) { return m.isAnyMouseButtonDown() || m.isCtrlDown(); }

    // Returns 0 for a type without a toggle command, which postCommand takes as nothing to do.
    juce::CommandID toggleCommandOf (int trackType)
    {
        switch (trackType)
        {
            case WaveformWorkArea::timeSignatureTrack: return CommandIDs::toggleTimeSignatureTrack;
            case WaveformWorkArea::sectionTrack:       return CommandIDs::toggleSectionTrack;
            case WaveformWorkArea::subSectionTrack:    return CommandIDs::toggleSubSectionTrack;
            case WaveformWorkArea::chordTrack:         return CommandIDs::toggleChordTrack;
            case WaveformWorkArea::noteTrack:          return CommandIDs::toggleNoteTrack;
            case WaveformWorkArea::lyricTrack:         return CommandIDs::toggleLyricTrack;
            default:                                   return 0;
        }
    }

    // Invokes asynchronously: the call returns before the command runs, so a menu callback has
    // finished by the time the command changes tracks or headers. A missing manager or an id of 0
    // is ignored.
    void postCommand (juce::ApplicationCommandManager* cm, juce::CommandID id)
    {
        if (cm != nullptr && id != 0)
            cm->invoke (juce::ApplicationCommandTarget::InvocationInfo (id), true);
    }

    // A null result means the type has no tidy action; markerMenu then leaves the item out, as it
    // does for the time signature track.
    const char* tidyTextOf (int trackType)
    {
        switch (trackType)
        {
            case WaveformWorkArea::sectionTrack:    return "Tidy up Sections to bars";
            case WaveformWorkArea::subSectionTrack: return "Tidy up Sub-sections to bars";
            case WaveformWorkArea::chordTrack:      return "Tidy up chords to Snap setting";
            case WaveformWorkArea::noteTrack:       return "Tidy up Notes to Snap setting";
            case WaveformWorkArea::lyricTrack:      return "Tidy up Lyrics to Snap setting";
            default:                                return nullptr;
        }
    }
}

//==============================================================================
int WaveformWorkArea::scaledHeight (int base, float scale)
{
    // Rounds to the nearest pixel, with halves going to the even number in the default rounding
    // mode: 35 at scale 1.5 is 52.5 and gives 52, while 25 at 1.5 is 37.5 and gives 38.
    return (int) std::nearbyint ((float) base * scale);
}

int WaveformWorkArea::notesTrackHeight (int textLines, float scale)
{
    // The line height is cut to whole pixels before it is multiplied, and the 8 pixels of padding
    // do not scale. Three lines at scale 1.3 give 3 * 20 + 8 = 68.
    return textLines * (int) (16.0f * scale) + 8;
}

DataModelStore& WaveformWorkArea::modelStore() const { return host.models(); }
juce::ApplicationCommandManager* WaveformWorkArea::commandManager() const { return host.commands(); }

// The order here matters. Later parts take references or raw pointers to earlier ones, and the
// first resized() call, made through setTrackVisible, dereferences the overlay, the scroll bar,
// the six marker tracks and their headers without a null check.
WaveformWorkArea::WaveformWorkArea (WorkAreaHost& workAreaHost, juce::ValueTree layoutTree, ViewAreaDataModel& va, TransportModel& tr,
                                    AudioThumbnailDataModel& thumbnails, BeatsDataModel& b, AudioDataModel& a,
                                    StemsDataModel& s)
    : host (workAreaHost), workspaceTree (layoutTree), viewArea (va), transport (tr), bars (b), audio (a), stems (s)
{
    setName ("WaveformWorkArea");
    setOpaque (true);
    // The flags live in the layout tree and have no undo manager, so showing or hiding a track is
    // not an undo step. A layout without these properties shows the section and chord tracks and
    // hides the others.
    timeSigVisible.referTo (layoutTree, IDs::IsTimeSignatureTrackVisible, nullptr, false);
    sectionVisible.referTo (layoutTree, IDs::IsSectionTrackVisible, nullptr, true);
    subSectionVisible.referTo (layoutTree, IDs::IsSubSectionTrackVisible, nullptr, false);
    chordVisible.referTo (layoutTree, IDs::IsChordTrackVisible, nullptr, true);
    noteVisible.referTo (layoutTree, IDs::IsNoteTrackVisible, nullptr, false);
    lyricVisible.referTo (layoutTree, IDs::IsLyricTrackVisible, nullptr, false);
    controllerVisible.referTo (layoutTree, IDs::IsControllerTrackVisible, nullptr, false);

    auto& models = modelStore();
    const auto settings = host.settingsTree();

    // The bar track and the audio header first: the view draws the bar track's
    // grid and lines its stem lanes up with the header's rows.
    barTrack = std::make_unique<BarTrack> (host, va, tr, b);
    // audioHeaderMenu() only packs lambdas that look up the command manager when they run, so it
    // can be called this early in construction.
    audioHeader = std::make_unique<AudioTrackHeader> (host, "Audio", stems, audio, audioHeaderMenu());

    waveformView = std::make_unique<WaveformView> (host, va, tr, thumbnails, b, a, s, *barTrack, *audioHeader);
    waveformView->setStemsAsMono ((bool) settings.getProperty (SettingsKeys::StemsAsMono, true));
    // A second, non-owning pointer to the same view; the mouse methods use it for hit tests.
    mainViewer = waveformView.get();
    addAndMakeVisible (*waveformView);

    addAndMakeVisible (*barTrack);
    barTrack->toBack();

    scrollbar = std::make_unique<WaveformViewScrollbar> (va);
    addAndMakeVisible (*scrollbar);

    using K = WorkAreaTrackFactory::Kind;
    // The host may supply its own track for a kind; when it returns null, the factory's plain
    // track stands in. Either way the track is initialised before it becomes a child, and it is
    // used from then on without a further null check in resized().
    auto makeTrack = [&] (K kind)
    {
        const auto values = WorkAreaTrackFactory::valuesFor (kind, host, models, va, b, tr);
        auto track = host.makeTrack (values);
        if (track == nullptr)
            track = WorkAreaTrackFactory::makePlain (values);
        track->initialiseTrack();
        addAndMakeVisible (*track);
        return track;
    };
    timeSigTrack = makeTrack (K::timeSignature);
    sectionTrackComponent = makeTrack (K::section);
    subSectionTrackComponent = makeTrack (K::subSection);
    chordTrackComponent = makeTrack (K::chord);
    notesTrackComponent = makeTrack (K::notes);
    lyricTrackComponent = makeTrack (K::lyric);

    // Always on top, so that extra tracks and headers which addTrack adds later do not come to lie
    // over the overlay.
    overlay = std::make_unique<waveOverlay> (va, tr, *barTrack);
    addAndMakeVisible (*overlay);
    overlay->setAlwaysOnTop (true);

    // The headers are given raw pointers to their tracks, so this has to follow the creation of
    // the tracks above.
    setupTrackHeaders();

    setStemsColourBackground ((bool) settings.getProperty (SettingsKeys::StemsColorBg, true));

    // Listening starts only once the tracks and headers exist, since the callbacks rebind tracks
    // and lay out rows. Each registration here has its counterpart in the destructor, and a new
    // one needs the same.
    models.Get<SectionsDataModel> ("Sections").addListener (this);
    models.Get<ChordsDataModel> ("Chords").addListener (this);
    // The notes model is stored under the key "Markers", not "Notes"; the destructor must use the
    // same key to unregister from the same model.
    models.Get<NotesDataModel> ("Markers").listeners.add (this);
    models.Get<LyricDataModel> ("Lyric").addListener (this);
    audio.addListener (this);

    // Passing each flag back through setTrackVisible applies it to both track and header, and also
    // writes the property into a layout tree that lacks it. After this the tree holds explicit
    // values instead of relying on the defaults above.
    setTrackVisible (timeSignatureTrack, timeSigVisible.get());
    setTrackVisible (sectionTrack, sectionVisible.get());
    setTrackVisible (subSectionTrack, subSectionVisible.get());
    setTrackVisible (chordTrack, chordVisible.get());
    setTrackVisible (noteTrack, noteVisible.get());
    setTrackVisible (lyricTrack, lyricVisible.get());

    setMainViewerDisplaying ((int) workspaceTree.getProperty (IDs::MainViewerDisplaying, 0));
    // With true, events of nested children arrive here too. Their positions are relative to the
    // child that was hit, which is why the handlers below convert with getEventRelativeTo before
    // comparing coordinates.
    addMouseListener (this, true);
}

WaveformWorkArea::~WaveformWorkArea()
{
    // Unregisters from everything before any part is destroyed, so no model callback can reach a
    // half-dismantled work area.
    removeMouseListener (this);

    {
        auto& models = host.models();
        models.Get<SectionsDataModel> ("Sections").removeListener (this);
        models.Get<ChordsDataModel> ("Chords").removeListener (this);
        models.Get<NotesDataModel> ("Markers").listeners.remove (this);
        models.Get<LyricDataModel> ("Lyric").removeListener (this);
    }
    audio.removeListener (this);

    // Headers point at their tracks: they go first. The view lines its lanes
    // up with the audio header: it goes before that.
    addedHeaders.clear();
    // This gives up only the work area's share of each extra track; one that is also held
    // elsewhere lives on.
    addedTracks.clear();
    waveformView.reset();
    audioHeader.reset();
    lyricHeader.reset();
    notesHeader.reset();
    chordHeader.reset();
    subSectionHeader.reset();
    sectionHeader.reset();
    timeSigHeader.reset();
    // The bar and marker tracks are not reset here. They go with the members after this body, and
    // so outlive the headers that point at them.
    barHeader.reset();
}

//==============================================================================
void WaveformWorkArea::setupTrackHeaders()
{
    // The bar menu consists of command items alone, which the command manager carries out itself,
    // so the second function, for a chosen result, is left empty. Without a manager the menu gets
    // no items.
    TrackHeader::Menu barMenu { [this] (juce::PopupMenu& menu)
                                {
                                    auto* cm = commandManager();
                                    if (cm == nullptr)
                                        return;
                                    for (auto id : { CommandIDs::halveBpm, CommandIDs::doubleBpm, CommandIDs::shiftBeatsLeft,
                                                     CommandIDs::shiftBeatsRight })
                                        menu.addCommandItem (cm, id);
                                    menu.addSeparator();
                                    menu.addCommandItem (cm, CommandIDs::modifyBarsInLoop);
                                    menu.addSeparator();
                                    menu.addCommandItem (cm, CommandIDs::editBarTimes);
                                    menu.addCommandItem (cm, CommandIDs::editAsFixedBpm);
                                },
                                {} };
    barHeader = std::make_unique<TrackHeader> (host, "Bars", barTrack.get(), juce::String(), std::move (barMenu));
    timeSigHeader = std::make_unique<TrackHeader> (host, "Time Sig.", timeSigTrack.get(), juce::String(), markerMenu (timeSignatureTrack));
    sectionHeader = std::make_unique<SectionTrackHeader> (host, "Structure", sectionTrackComponent.get(), juce::String(),
                                                          markerMenu (sectionTrack));
    subSectionHeader = std::make_unique<SectionTrackHeader> (host, "Sub-structure", subSectionTrackComponent.get(), juce::String(),
                                                             markerMenu (subSectionTrack));
    chordHeader = std::make_unique<TrackHeader> (host, "Chords", chordTrackComponent.get(), "Chords", markerMenu (chordTrack));
    notesHeader = std::make_unique<TrackHeader> (host, "Notes", notesTrackComponent.get(), juce::String(), markerMenu (noteTrack));
    lyricHeader = std::make_unique<TrackHeader> (host, "Lyric", lyricTrackComponent.get(), juce::String(), markerMenu (lyricTrack));

    // The audio header was made in the constructor, ahead of the view, but joins the children here
    // with the other headers.
    for (juce::Component* h : { (juce::Component*) barHeader.get(), (juce::Component*) timeSigHeader.get(),
                                (juce::Component*) sectionHeader.get(), (juce::Component*) subSectionHeader.get(),
                                (juce::Component*) chordHeader.get(), (juce::Component*) notesHeader.get(),
                                (juce::Component*) lyricHeader.get(), (juce::Component*) audioHeader.get() })
        addAndMakeVisible (h);
}

// Only the label-colour item carries an id of its own and comes back to the second lambda. The
// rest are command items that the manager performs, and their results fall through it untouched.
TrackHeader::Menu WaveformWorkArea::audioHeaderMenu()
{
    return { [this] (juce::PopupMenu& menu)
             {
                 menu.addItem (editLabelSetItem, "Edit Label-Color Scheme...");
                 auto* cm = commandManager();
                 if (cm == nullptr)
                     return;
                 menu.addSeparator();
                 menu.addCommandItem (cm, CommandIDs::stemsStereoAsMono);
                 menu.addCommandItem (cm, CommandIDs::stemsColourBackground);
                 menu.addSeparator();
                 menu.addCommandItem (cm, CommandIDs::resetStemTrackHeights);
                 menu.addCommandItem (cm, CommandIDs::resetStemTrackOrder);
             },
             [] (TrackHeader& header, int result)
             {
                 if (result == editLabelSetItem)
                     header.editLabelSet();
             } };
}

// One builder serves the six marker tracks, with trackType captured by value in both lambdas. The
// items are put together when build runs, so the notation tick follows the chord model's format at
// that moment.
TrackHeader::Menu WaveformWorkArea::markerMenu (int trackType)
{
    TrackHeader::Menu menu;
    menu.build = [this, trackType] (juce::PopupMenu& items)
    {
        if (trackType == chordTrack)
        {
            // Roman is shown second but is format 2, and Nashville is shown third but is format 1.
            // The ticks must be matched by format number, not by place in the menu.
            const int format = modelStore().Get<ChordsDataModel> ("Chords").chordNotationFormat.get();
            items.addItem (normalNotationItem, "Normal Notation", true, format == 0);
            items.addItem (romanNotationItem, "Roman Notation", true, format == 2);
            items.addItem (nashvilleNotationItem, "Nashville Notation", true, format == 1);
            items.addSeparator();
            items.addItem (tidyItem, tidyTextOf (trackType));
            items.addItem (simplifyItem, "Simplify Chords...");
            items.addSeparator();
            // The separator is added inside this block so that a host without a command manager
            // does not get two in a row.
            if (auto* cm = commandManager())
            {
                items.addCommandItem (cm, CommandIDs::playChordWhenClicked);
                items.addCommandItem (cm, CommandIDs::autoPlayChords);
                items.addSeparator();
            }
        }
        else if (auto* text = tidyTextOf (trackType))
        {
            items.addItem (tidyItem, text);
            items.addSeparator();
        }
        items.addItem (editLabelSetItem, "Edit Label-Color Scheme...");
        items.addItem (refreshColoursItem, "Refresh Colors for track");
        items.addItem (refreshAllColoursItem, "Refresh Colors for ALL tracks");
        items.addSeparator();
        items.addItem (deleteAllItem, "Delete all markers");
        items.addItem (hideTrackItem, "Hide track");
    };
    menu.chosen = [this, trackType] (TrackHeader& header, int result) { handleMarkerMenuResult (header, trackType, result); };
    return menu;
}

// Acts on the result of a menu made by markerMenu. A dismissed menu gives 0, which ends in the
// default case, and a type without a marker track is turned away before the switch.
void WaveformWorkArea::handleMarkerMenuResult (TrackHeader& header, int trackType, int result)
{
    auto* track = getMarkerTrack (trackType);
    if (track == nullptr)
        return;
    switch (result)
    {
        case deleteAllItem:
            track->deleteAllMarkers();
            break;
        case hideTrackItem:
            // Hiding goes through the toggle command, not straight to setTrackVisible, so without
            // a command manager this item does nothing.
            postCommand (commandManager(), toggleCommandOf (trackType));
            break;
        case tidyItem:
        {
            // Selects every marker on the track and notifies each one before tidying, so the tidy
            // call finds the whole track selected and not just what the user had picked.
            for (int i = 0; i < track->getNumMarkers(); ++i)
            {
                auto* m = track->getMarker (i);
                m->selected = true;
                m->markerChanged();
            }
            // Finds a concrete snap value in up to three steps: the track's setting, then the
            // track's own type if that is Auto, then the Bars model if the outcome is FromSetting.
            // The second test is deliberately not an else: a track on Auto whose own type is
            // FromSetting has to pass through both.
            int r = (int) track->getSnapping().getSnapping();
            if (r == (int) SnappingValue::Auto)
                r = track->getOwnSnapType();
            if (r == (int) SnappingValue::FromSetting)
                r = (int) modelStore().Get<BeatsDataModel> ("Bars").getSnapping();
            track->tidyUpTimings (r, true);
            break;
        }
        case simplifyItem:
            if (trackType == chordTrack)
                postCommand (commandManager(), CommandIDs::simplifyChordsDialog);
            break;
        case normalNotationItem:
        case nashvilleNotationItem:
        case romanNotationItem:
            // For example, choosing Roman gives 12 - 10 = 2, the same number the menu compares
            // when it places the tick.
            if (trackType == chordTrack)
                modelStore().Get<ChordsDataModel> ("Chords").setChordNotationFormat (result - normalNotationItem);
            break;
        case refreshColoursItem:
            header.refreshTrackColours();
            break;
        case editLabelSetItem:
            header.editLabelSet();
            break;
        case refreshAllColoursItem:
            refreshAllTrackColours();
            break;
        default:
            break;
    }
}

// Covers the six marker headers and the audio header. The bar header and the headers of extra
// tracks are left out.
void WaveformWorkArea::refreshAllTrackColours()
{
    for (TrackHeader* h : { timeSigHeader.get(), (TrackHeader*) sectionHeader.get(), (TrackHeader*) subSectionHeader.get(),
                            chordHeader.get(), notesHeader.get(), lyricHeader.get(), (TrackHeader*) audioHeader.get() })
        h->refreshTrackColours();
}

//==============================================================================
juce::Component* WaveformWorkArea::componentOf (int trackType) const
{
    return getMarkerTrack (trackType);
}

// The central mapping from type number to track. Types other than the six marker tracks give null,
// and most callers lean on that to ignore an unknown type.
MarkerTrack* WaveformWorkArea::getMarkerTrack (int trackType) const
{
    switch (trackType)
    {
        case timeSignatureTrack: return timeSigTrack.get();
        case sectionTrack:       return sectionTrackComponent.get();
        case subSectionTrack:    return subSectionTrackComponent.get();
        case chordTrack:         return chordTrackComponent.get();
        case noteTrack:          return notesTrackComponent.get();
        case lyricTrack:         return lyricTrackComponent.get();
        default:                 return nullptr;
    }
}

// Has to cover the same types as getMarkerTrack: setTrackVisible and resized() look up both for
// one type and dereference the header unchecked.
TrackHeader* WaveformWorkArea::getHeader (int trackType) const
{
    switch (trackType)
    {
        case timeSignatureTrack: return timeSigHeader.get();
        case sectionTrack:       return sectionHeader.get();
        case subSectionTrack:    return subSectionHeader.get();
        case chordTrack:         return chordHeader.get();
        case noteTrack:          return notesHeader.get();
        case lyricTrack:         return lyricHeader.get();
        default:                 return nullptr;
    }
}

// Shows or hides a track together with its header and records the choice in the layout tree. For
// an unknown type no component or flag is touched, and only the relayout at the end takes place.
void WaveformWorkArea::setTrackVisible (int trackType, bool visible)
{
    juce::CachedValue<bool>* stored = nullptr;
    switch (trackType)
    {
        case timeSignatureTrack: stored = &timeSigVisible; break;
        case sectionTrack:       stored = &sectionVisible; break;
        case subSectionTrack:    stored = &subSectionVisible; break;
        case chordTrack:         stored = &chordVisible; break;
        case noteTrack:          stored = &noteVisible; break;
        case lyricTrack:         stored = &lyricVisible; break;
        default:                 break;
    }
    if (stored != nullptr)
    {
        componentOf (trackType)->setVisible (visible);
        getHeader (trackType)->setVisible (visible);
        // CachedValue leaves an equal value alone; an absent property must still be written.
        if (stored->get() != visible || ! stored->getValueTree().hasProperty (stored->getPropertyID()))
            stored->getValueTree().setProperty (stored->getPropertyID(), visible, nullptr);
    }
    // Hidden rows take no space, so the rows below must move and the waveform view must take up or
    // give back the height.
    resized();
}

// Reads the component's own visible flag, not whether it is on screen, so the answer holds even
// while a parent is hidden.
bool WaveformWorkArea::isTrackVisible (int trackType) const
{
    auto* c = componentOf (trackType);
    return c != nullptr && c->isVisible();
}

// The line count is a property of the notes tree itself and is 1 when absent. It travels with the
// song's notes, which is why notesTreeChanged has to lay out again.
int WaveformWorkArea::getNumNotesTextLines() const
{
    if (notesTrackComponent == nullptr)
        return 1;
    return (int) notesTrackComponent->getMarkerParent().getProperty (IDs::NotesNumTextLines, 1);
}

//==============================================================================
void WaveformWorkArea::resized()
{
    // Leaves a one-pixel border all round. At a width of 1000 and a headerWidth of, say, 120,
    // innerW is 998, the tracks start at x 121 and they are 878 wide. The jmax and jmin calls keep
    // sizes from going negative in a very small window.
    const int W = getWidth(), H = getHeight();
    const int innerW = juce::jmax (W - 2, 0), innerH = juce::jmax (H - 2, 0);
    const float s = markerTracksScaleFactor;
    const int hw = juce::jmin (headerWidth, innerW);
    headerColumnBounds = { 1, 1, hw, innerH };
    const int trackX = hw + 1, trackW = innerW - hw;

    // The overlay spans all the rows and the waveform view but stops above the scroll bar's strip.
    overlay->setBounds (trackX, 1, trackW, innerH - juce::jmin (innerH, scrollbarStrip));

    int y = 1, remaining = innerH;
    // Takes a row off the top of the space that is left, giving header and track the same y and
    // height. y + remaining stays constant throughout. When space runs out, rows are cut and then
    // flattened: with 30 left, a row of 40 gets 30 and the next one gets 0.
    auto place = [&] (juce::Component& track, juce::Component& header, int height)
    {
        const int h = juce::jmin (remaining, height);
        header.setBounds (1, y, hw, h);
        track.setBounds (trackX, y, trackW, h);
        y += h;
        remaining -= h;
    };

    if (barTrack->isVisible())
        place (*barTrack, *barHeader, scaledHeight (35, s));
    struct Row { int type; int base; };
    // This list sets the order of the rows from top to bottom. The note track's base of 0 is a
    // filler, as its height comes from its number of text lines instead.
    for (auto row : { Row { timeSignatureTrack, 25 }, Row { sectionTrack, 30 }, Row { subSectionTrack, 25 },
                      Row { chordTrack, 40 }, Row { noteTrack, 0 }, Row { lyricTrack, 40 } })
    {
        auto* track = getMarkerTrack (row.type);
        if (! track->isVisible())
            continue;
        const int height = row.type == noteTrack ? notesTrackHeight (getNumNotesTextLines(), s) : scaledHeight (row.base, s);
        place (*track, *getHeader (row.type), height);
    }
    // addedTracks and addedHeaders are parallel, so index i must mean the same track in both. An
    // extra track without a component takes up no row.
    for (size_t i = 0; i < addedTracks.size(); ++i)
        if (auto* c = addedTracks[i]->getTrackComponent())
            place (*c, *addedHeaders[i], scaledHeight (30, s));

    // What is left goes to the audio. The header takes the full height, while the view stops short
    // of the scroll bar's strip. The bar is inset by 2 pixels on each side: a strip of 20 gives a
    // bar 16 high. paint() fills that margin, so the two have to change together.
    const int g = juce::jmin (remaining, scrollbarStrip);
    scrollbar->setBounds (hw + 3, y + remaining - g + 2, juce::jmax (innerW - hw - 4, 0), juce::jmax (g - 4, 0));
    audioHeader->setBounds (1, y, hw, remaining);
    waveformView->setBounds (trackX, y, trackW, remaining - g);
}

void WaveformWorkArea::paint (juce::Graphics& g)
{
    g.setColour (findColour (surface1ColourId));
    g.fillRect (headerColumnBounds);
    const int W = getWidth(), H = getHeight();
    // The frame is 3 pixels at top and bottom and 1 at the sides, clamped so the bands do not
    // overlap in a tiny window: at a height of 4, top is 3, bottom is 1 and the sides are 0.
    const int top = juce::jmin (3, H), bottom = juce::jmin (3, juce::jmax (H - top, 0));
    g.fillRect (0, 0, W, top);
    g.fillRect (0, H - bottom, W, bottom);
    const int sideH = juce::jmax (H - top - bottom, 0);
    g.fillRect (0, top, juce::jmin (1, W), sideH);
    g.fillRect (juce::jmax (W - 1, 0), top, juce::jmin (1, W), sideH);
    // Widening by 2 pixels matches the inset given to the scroll bar in resized(), so its margin
    // is painted in the header colour.
    g.fillRect (scrollbar->getBounds().expanded (2));
}

//==============================================================================
void WaveformWorkArea::setMainViewerDisplaying (int v)
{
    bool waveformAllowed = true;
    if (v != mainViewerDisplaying)
    {
        // Modes 2 and 3 are folded into 1 and 0. Since the folded value is what gets stored below,
        // the layout tree does not keep a 2 or a 3 passed in here.
        mainViewerDisplaying = v == 2 ? 1 : v == 3 ? 0 : v;
        const bool noExternalStem = ! host.songHasExternalStem();
        const bool primaryLoaded = audio.getPrimarySource() != nullptr;
        // With a primary source loaded, only an external stem rules the waveform out. With none
        // loaded, mode 0 rules it out as well: a request for 0 then gives false, and the next test
        // turns the mode into 1.
        waveformAllowed = primaryLoaded ? noExternalStem : (mainViewerDisplaying != 0 && noExternalStem);
        if (! waveformAllowed && mainViewerDisplaying == 0)
            mainViewerDisplaying = 1;

        mainViewer = waveformView.get();
        // The cast turns a negative mode into a huge number, so this one comparison accepts
        // exactly 0 and 1. The zoom methods use the same test.
        const bool shown = (unsigned) mainViewerDisplaying <= 1u;
        waveformView->setVisible (shown);
        audioHeader->setVisible (shown);
        resized();
        host.commandStatusChanged();
    }
    workspaceTree.setProperty (IDs::MainViewerDisplaying, mainViewerDisplaying, nullptr);
    waveformViewerAllowed = waveformAllowed;
    host.showViewerButtons (mainViewerDisplaying, waveformAllowed);
    waveformView->repaint();
}

// Leaves early when nothing changes. Otherwise the stem header rows are laid out again, since
// their resized() is not triggered by a change that leaves their bounds alone.
void WaveformWorkArea::setStemsColourBackground (bool on)
{
    if (on == waveformView->getStemsColourBackground())
        return;
    waveformView->setStemsColourBackground (on);
    for (auto& row : audioHeader->getStemHeaders())
        row->resized();
}

bool WaveformWorkArea::getStemsColourBackground() const { return waveformView->getStemsColourBackground(); }
void WaveformWorkArea::setStemsAsMono (bool on) { waveformView->setStemsAsMono (on); }
bool WaveformWorkArea::getStemsAsMono() const { return waveformView->getStemsAsMono(); }
void WaveformWorkArea::resetStemHeights() { audioHeader->resetStemHeights(); }

// Mind the mixed senses: the first four flags switch things off, while lyricOn switches the lyrics
// on. Four times false followed by true enables everything here. Time signature and chords share
// one flag, as do sections and sub-sections.
void WaveformWorkArea::setTracksEnabled (bool barsOff, bool timeSigAndChordsOff, bool sectionsOff, bool notesOff, bool lyricOn)
{
    auto enable = [] (juce::Component* track, juce::Component* header, bool on)
    {
        track->setEnabled (on);
        header->setEnabled (on);
    };
    enable (barTrack.get(), barHeader.get(), ! barsOff);
    enable (timeSigTrack.get(), timeSigHeader.get(), ! timeSigAndChordsOff);
    enable (chordTrackComponent.get(), chordHeader.get(), ! timeSigAndChordsOff);
    enable (sectionTrackComponent.get(), sectionHeader.get(), ! sectionsOff);
    enable (subSectionTrackComponent.get(), subSectionHeader.get(), ! sectionsOff);
    enable (notesTrackComponent.get(), notesHeader.get(), ! notesOff);
    enable (lyricTrackComponent.get(), lyricHeader.get(), lyricOn);
}

// Changes only the enabled state. Visibility, the stored flags and the layout stay as they are,
// and setTracksEnabled sets the state anew.
void WaveformWorkArea::disableTracksForSongLoad()
{
    for (juce::Component* c : { (juce::Component*) barTrack.get(), (juce::Component*) timeSigTrack.get(),
                                (juce::Component*) sectionTrackComponent.get(), (juce::Component*) subSectionTrackComponent.get(),
                                (juce::Component*) chordTrackComponent.get(), (juce::Component*) notesTrackComponent.get(),
                                (juce::Component*) barHeader.get(), (juce::Component*) timeSigHeader.get(),
                                (juce::Component*) sectionHeader.get(), (juce::Component*) subSectionHeader.get(),
                                (juce::Component*) chordHeader.get(), (juce::Component*) notesHeader.get(),
                                (juce::Component*) lyricHeader.get() })
        c->setEnabled (false);
}

//==============================================================================
void WaveformWorkArea::addTrack (std::shared_ptr<ExtraMarkerTrack> track, const juce::String& title)
{
    if (track == nullptr)
        return;
    auto* component = track->getTrackComponent();
    // Track and header are appended as a pair, even if the track has no component, so that the
    // indices in the two lists keep matching. Both must be in place before resized() walks them.
    addedTracks.push_back (track);
    auto header = std::make_shared<TrackHeader> (host, title, component, juce::String(), TrackHeader::Menu {});
    addedHeaders.push_back (header);
    if (component != nullptr)
        addAndMakeVisible (component);
    addAndMakeVisible (*header);
    resized();
}

void WaveformWorkArea::removeTrack (ExtraMarkerTrack* track)
{
    for (size_t i = 0; i < addedTracks.size(); ++i)
    {
        if (addedTracks[i].get() != track)
            continue;
        // The copy keeps the header alive past the erase, so it can still be taken out of the
        // children.
        auto header = addedHeaders[i];
        addedHeaders.erase (addedHeaders.begin() + (long) i);
        addedTracks.erase (addedTracks.begin() + (long) i);
        removeChildComponent (header.get());
        if (auto* c = track->getTrackComponent())
            removeChildComponent (c);
        resized();
        // The erase has shifted the indices, so the loop must not go on.
        return;
    }
}

// Must be called while a track is going away, so that neither activeTrack nor the command manager
// keeps a pointer to it. Commands go back to the host's main target. For a track that is not the
// active one there is nothing to undo.
void WaveformWorkArea::trackDeleted (TrackBaseComponent* track)
{
    if (track == nullptr || track != activeTrack)
        return;
    if (auto* cm = commandManager())
        cm->setFirstCommandTarget (host.mainCommandTarget());
    activeTrack = nullptr;
}

// Gives -1 when no track is active, and also when the active one is not among the six marker
// tracks, such as an extra track.
int WaveformWorkArea::getActiveTrackType() const
{
    for (int type : { timeSignatureTrack, sectionTrack, subSectionTrack, chordTrack, noteTrack, lyricTrack })
        if (activeTrack != nullptr && getMarkerTrack (type) == activeTrack)
            return type;
    return -1;
}

int WaveformWorkArea::getTimelineViewWidth() const { return waveformView->getWidth(); }

//==============================================================================
void WaveformWorkArea::zoomIn()
{
    if ((unsigned) mainViewerDisplaying > 1u)
        return;
    const double total = viewArea.totalRange.get().getLength();
    // setZoom takes the share of the song to show. With 100 of 200 seconds visible, zooming in
    // asks for 100 * 0.8 / 200 = 0.4, and zooming out for 0.6. An empty song would divide by zero,
    // so it gets 1.0, the whole range.
    waveformView->setZoom (total == 0.0 ? 1.0 : viewArea.visibleRange.get().getLength() * 0.8 / total);
}

void WaveformWorkArea::zoomOut()
{
    if ((unsigned) mainViewerDisplaying > 1u)
        return;
    const double total = viewArea.totalRange.get().getLength();
    waveformView->setZoom (total == 0.0 ? 1.0 : viewArea.visibleRange.get().getLength() * 1.2 / total);
}

void WaveformWorkArea::zoomToFit()
{
    if ((unsigned) mainViewerDisplaying > 1u)
        return;
    waveformView->setZoom (1.0);
}

void WaveformWorkArea::tidyUpTimings (int trackType, int resolution, bool ownTransaction)
{
    if (auto* track = getMarkerTrack (trackType))
        track->tidyUpTimings (resolution, ownTransaction);
}

void WaveformWorkArea::addMarkerAtTime (int trackType, double time)
{
    if (auto* track = getMarkerTrack (trackType))
    {
        // Opens a new transaction first, so the marker is undone by itself and not along with the
        // edit before it. A track without an undo manager still gets its marker.
        if (auto* um = track->getUndoManager())
            um->beginNewTransaction ("add " + track->getTrackName() + " marker");
        track->addMarker (-1, 0, nullptr, (float) time);
    }
}

void WaveformWorkArea::simplifyChords (bool undoable, bool allChords)
{
    if (chordTrackComponent != nullptr)
        host.simplifyChordTrack (*chordTrackComponent, undoable, allChords);
}

int WaveformWorkArea::getNumMarkers (int trackType) const
{
    auto* track = getMarkerTrack (trackType);
    return track != nullptr ? track->getNumMarkers() : 0;
}

//==============================================================================
void WaveformWorkArea::rebind (MarkerTrack* track, juce::ValueTree& tree, juce::UndoManager* um)
{
    // Points a track at the tree its model now uses. When the change came without an undo manager,
    // the open song's is used, so later edits on the track can still be undone if a song is open.
    if (track != nullptr)
        track->setMarkerParentTree (tree, um != nullptr ? um : host.currentUndoManager());
}

void WaveformWorkArea::sectionsChanged (juce::ValueTree& t, juce::UndoManager* um) { rebind (sectionTrackComponent.get(), t, um); }
void WaveformWorkArea::subSectionsChanged (juce::ValueTree& t, juce::UndoManager* um) { rebind (subSectionTrackComponent.get(), t, um); }
void WaveformWorkArea::chordsChanged (juce::ValueTree& t, juce::UndoManager* um) { rebind (chordTrackComponent.get(), t, um); }
void WaveformWorkArea::notesTreeChanged (juce::ValueTree& t, juce::UndoManager* um)
{
    // The rebind comes first because the row height is read from the tree the track is bound to;
    // laying out before it would use the old number of lines.
    rebind (notesTrackComponent.get(), t, um);
    resized();
}
void WaveformWorkArea::lyricsReplaced (LyricDataModel&, juce::ValueTree& t, juce::UndoManager* um) { rebind (lyricTrackComponent.get(), t, um); }

// A new source ends both bar editing modes and drops the extra tracks. The arguments are not used:
// the event itself is what matters.
void WaveformWorkArea::audioSourceChanged (std::shared_ptr<juce::PositionableAudioSource>, bool, int, double)
{
    barTrack->leaveEditBarTimesMode();
    barTrack->leaveEditFixedBpmMode();
    while (! addedTracks.empty())
    {
        // The component is detached while the list still holds its track, since popping the entry
        // may destroy both.
        if (auto* c = addedTracks.back()->getTrackComponent())
            removeChildComponent (c);
        addedTracks.pop_back();
    }
    while (! addedHeaders.empty())
    {
        removeChildComponent (addedHeaders.back().get());
        addedHeaders.pop_back();
    }
    resized();
}

//==============================================================================
bool WaveformWorkArea::isPlaying() const { return transport.playState.get() == PlayState::playing; }

int WaveformWorkArea::snappingSetting() const
{
    return (int) modelStore().Get<BeatsDataModel> ("Bars").getSnapping();
}

bool WaveformWorkArea::inLoopDragZone (const juce::MouseEvent& e) const
{
    return WaveformView::isInLoopDragZone (waveformView->getWidth(), waveformView->getHeight(), e);
}

// Clears the selection on the marker tracks and on those extra tracks that are marker tracks,
// apart from the one given. Passing null spares none.
void WaveformWorkArea::deselectMarkersExcept (juce::Component* except)
{
    std::vector<MarkerTrack*> tracks;
    for (int type : { timeSignatureTrack, sectionTrack, subSectionTrack, chordTrack, noteTrack, lyricTrack })
        tracks.push_back (getMarkerTrack (type));
    for (auto& added : addedTracks)
        if (auto* m = dynamic_cast<MarkerTrack*> (added->getTrackComponent()))
            tracks.push_back (m);
    for (auto* track : tracks)
    {
        if (track == nullptr || track == except)
            continue;
        // Tracks with neither a current nor a selected marker are passed over, which avoids
        // needless clearing on each change of active track.
        if (track->getCurrentMarker() == nullptr && track->getSelectedMarkers().empty())
            continue;
        track->clearSelection();
    }
}

// Finds the loop edge under the mouse, or null. The marker returned belongs to the bar track's
// loop handles and is not the caller's to delete.
BaseMarker* WaveformWorkArea::getLoopHandleAt (const juce::MouseEvent& e) const
{
    if (! overlay->looping)
        return nullptr;
    const auto p = e.getEventRelativeTo (overlay.get()).position;
    // Handles can be caught only from the lower half of the bar track downwards. With a bar track
    // 35 high the limit is (int) 18.5 = 18, so y has to be above 18 and within the overlay.
    if (! ((float) (int) (barTrack->getHeight() * 0.5 + 1.0) < p.y && p.y < (float) overlay->getHeight()))
        return nullptr;
    const int px = juce::roundToInt (p.x);
    const auto visible = viewArea.visibleRange.get();
    const double S = visible.getStart(), L = visible.getLength();
    const int w = overlay->getWidth();
    // Turns a time into an overlay x. With 10 to 30 seconds visible across 1000 pixels, 15 seconds
    // lands at (15 - 10) * 1000 / 20 = 250. An empty visible range gives 0 instead of a division
    // by zero.
    auto xOf = [=] (double t) { return L <= 0.0 ? 0 : juce::roundToInt ((t - S) * w / L); };
    const auto inner = transport.loopInnerRegion.get();
    const auto loop = transport.loopRegion.get();
    auto& handles = *barTrack->loopHandles;
    // The order decides ties: where an inner and an outer edge lie within reach of the same pixel,
    // the inner handle is returned. The reach is 2 pixels either side, so an edge at 250 is caught
    // from 248 to 252.
    const std::pair<double, BaseMarker*> edges[] = { { inner.getStart(), &handles.innerStartMarker },
                                                     { inner.getEnd(), &handles.innerEndMarker },
                                                     { loop.getStart(), &handles.outerStartMarker },
                                                     { loop.getEnd(), &handles.outerEndMarker } };
    for (auto& [t, handle] : edges)
        if (std::abs (xOf (t) - px) < 3)
            return handle;
    return nullptr;
}

// Moves the playhead to the mouse on a plain left press or drag. Ctrl and Command are kept for
// other gestures, and nothing happens while the transport is stopped.
void WaveformWorkArea::setPlayheadFromMouse (const juce::MouseEvent& e, bool snap)
{
    if (! e.mods.isLeftButtonDown() || e.mods.isCtrlDown() || e.mods.isCommandDown())
        return;
    if (transport.playState.get() == PlayState::stopped)
        return;
    const auto visible = viewArea.visibleRange.get();
    const int w = overlay->getWidth();
    const int x = (int) e.getEventRelativeTo (overlay.get()).position.x;
    // The reverse of the mapping in getLoopHandleAt: pixel 250 of 1000 with 10 to 30 seconds
    // visible gives 15 seconds.
    double t = w < 1 ? 0.0 : visible.getStart() + x * visible.getLength() / w;
    auto& barsModel = modelStore().Get<BeatsDataModel> ("Bars");
    if (snap)
        t = barsModel.snapTime (t, SnappingValue::FromSetting);
    // The result can fall below zero when the visible range starts before the song does, so it is
    // clamped to the start.
    transport.SetPlayheadTime (true, juce::jmax (t, 0.0));
}

void WaveformWorkArea::mouseMove (const juce::MouseEvent& e)
{
    if (isShiftCtrl (e.mods) || e.mods.isMiddleButtonDown())
    {
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        return;
    }
    // Only x is tested, not y. The rows above the view share its left edge, and the loop handles
    // can be caught there too.
    if (mainViewer != nullptr && mainViewer->isVisible() && e.getEventRelativeTo (mainViewer).position.x >= 0.0f)
    {
        // The handle found while hovering is remembered, and mouseDown, mouseDrag and mouseUp act
        // on it without searching again. A drag therefore stays with its handle even if the mouse
        // gets ahead of the edge.
        hoveredLoopHandle = getLoopHandleAt (e);
        setMouseCursor (hoveredLoopHandle != nullptr ? juce::MouseCursor::LeftRightResizeCursor
                                                     : juce::MouseCursor::NormalCursor);
        return;
    }
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void WaveformWorkArea::mouseDown (const juce::MouseEvent& e)
{
    pressedInViewer = mainViewer != nullptr && mainViewer->getLocalBounds().contains (e.getEventRelativeTo (mainViewer).getPosition());

    // originalComponent is the component that was actually hit. When that is a track other than
    // the active one, it becomes the first target for commands, and the other tracks lose their
    // selection.
    if (auto* track = dynamic_cast<TrackBaseComponent*> (e.originalComponent); track != nullptr && track != activeTrack)
    {
        activeTrack = track;
        if (auto* cm = commandManager())
            cm->setFirstCommandTarget (track);
        deselectMarkersExcept (track);
    }

    if (anyButtonOrCtrl (e.mods))
        ++viewArea.mouseDownCount;

    const int x = e.getEventRelativeTo (this).getPosition().x;
    if (x >= waveformView->getX() && x <= waveformView->getRight() && e.mods.isLeftButtonDown() && ! draggingView
        && (isShiftCtrl (e.mods) || e.mods.isMiddleButtonDown()))
    {
        // The range at the start of the pan is kept because mouseDrag works out each new position
        // from it, not from the previous event.
        viewDragStartRange = viewArea.visibleRange.get();
        draggingView = true;
        return;
    }
    if (e.mods.isCtrlDown() || ! pressedInViewer)
        return;

    if (hoveredLoopHandle != nullptr)
    {
        // A region drag already running in the view takes priority: the hovered handle is
        // forgotten and the press goes on to the playhead code.
        if (! waveformView->isRegionDragActive())
        {
            barTrack->loopHandles->onMarkerMouseDown (*hoveredLoopHandle, e);
            return;
        }
        hoveredLoopHandle = nullptr;
    }
    const int snapping = snappingSetting();
    // In the loop drag zone any setting but 0 snaps; elsewhere 1 does not snap either. A setting
    // of 1 therefore snaps a press inside the zone but not outside it. While playing, the playhead
    // is set without snapping.
    const bool snap = inLoopDragZone (e) ? snapping != 0 : (snapping != 0 && snapping != 1);
    setPlayheadFromMouse (e, snap && ! isPlaying());
}

void WaveformWorkArea::mouseDrag (const juce::MouseEvent& e)
{
    if (draggingView)
    {
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        const double length = viewArea.visibleRange.get().getLength();
        const auto local = e.getEventRelativeTo (this);
        // Dragging left moves forward in time. In a work area 1000 pixels wide showing 20 seconds,
        // a drag of 100 pixels to the left adds 100 * 20 / 1000 = 2 seconds. Measuring from the
        // press keeps rounding from building up over many events.
        const double shift = getWidth() < 1 ? 0.0
                                            : (juce::roundToInt (local.mouseDownPosition.x) - local.position.x) * length / getWidth();
        viewArea.SetVisibleStart (viewDragStartRange.getStart() + shift);
        return;
    }
    if (e.mods.isCtrlDown() || mainViewer == nullptr
        || ! mainViewer->getLocalBounds().contains (e.getEventRelativeTo (mainViewer).getPosition()))
        return;
    if (hoveredLoopHandle != nullptr)
    {
        barTrack->loopHandles->onMarkerDrag (*hoveredLoopHandle, e, ! e.mods.isShiftDown());
        return;
    }
    // The drag must have begun in the viewer, so one that starts on a header or marker row and
    // strays into the view leaves the playhead alone.
    if (! pressedInViewer || waveformView->isRegionDragActive())
        return;
    // Holding Shift turns snapping off. Otherwise a drag inside the loop zone asks for it whatever
    // the setting, and elsewhere only a setting of 1 prevents it.
    const bool snap = ! e.mods.isShiftDown() && (inLoopDragZone (e) || snappingSetting() != 1);
    setPlayheadFromMouse (e, snap && ! isPlaying());
}

// JUCE passes the modifiers as they were just before the release, so the button tests here still
// see the button that is going up.
void WaveformWorkArea::mouseUp (const juce::MouseEvent& e)
{
    pressedInViewer = false;
    // The check against zero keeps the count from going negative on a release whose press was not
    // counted.
    if (anyButtonOrCtrl (e.mods) && viewArea.mouseDownCount > 0)
        --viewArea.mouseDownCount;
    if (draggingView)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        draggingView = false;
    }
    else if (! e.mods.isCtrlDown() && mainViewer != nullptr && hoveredLoopHandle != nullptr && e.mods.isLeftButtonDown()
             && mainViewer->getLocalBounds().contains (e.getEventRelativeTo (mainViewer).getPosition()))
    {
        // One last drag step puts the handle at the release position before it is forgotten below.
        barTrack->loopHandles->onMarkerDrag (*hoveredLoopHandle, e, ! e.mods.isShiftDown());
    }
    if (e.mods.isLeftButtonDown())
        hoveredLoopHandle = nullptr;
}

// Only Escape without modifiers is taken; it clears the selection on the active track as well.
// Returning false for other keys lets JUCE offer them to the parent components.
bool WaveformWorkArea::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown()
        && ! mods.isCommandDown())
    {
        deselectMarkersExcept (nullptr);
        return true;
    }
    return false;
}
