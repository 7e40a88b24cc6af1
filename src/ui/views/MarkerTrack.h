// The marker track every marker kind builds on: shows the "Marker" children of
// one tree at the view area's zoom and scroll, selects them, and turns mouse,
// keyboard, menu and clipboard input into undoable edits of that tree.
// MarkerTrack.cpp: binding, layout, painting, selection, keys and commands;
// MarkerTrackMouse.cpp: hits, drags and the context menu; MarkerTrackEditing.cpp:
// adding, labels, deletion and menu results; MarkerTrackClipboard.cpp: copy and
// paste. The rules that keep markers tiled (waveform/MarkerTiling), the
// clipboard's copies and paste placement (waveform/MarkerClipboard) and the
// ".lab" file (music/MarkerLabFile) are headless and tested without a display.
#pragma once

#include "document/MarkerLabelSet.h"
#include "document/ViewAreaDataModel.h"
#include "look/ProgressMonitorSite.h"
#include "music/SnappingInterface.h"
#include "views/GenericMarker.h"
#include "views/MarkerTrackBase.h"
#include "core/ValueTreeObjectList.h"
#include "waveform/MarkerClipboard.h"
#include "waveform/MarkerTiling.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BarLineDrawer;
class BarTrack;
class BeatsDataModel;
class MarkerEditControl;
class MarkerTrackHost;
class TransportModel;

class MarkerTrack : public MarkerTrackBase,
                    public ViewAreaDataModel::Listener,
                    public arbo::ValueTreeObjectList<GenericMarker, juce::DummyCriticalSection>,
                    public ProgressMonitorSite,
                    public MarkerLabelSet::ColourableTrack
{
public:
    using MarkerFactory = std::function<std::unique_ptr<GenericMarker> (const juce::ValueTree&, MarkerTrack*)>;

    // The time line a track shows: the view's visible range, the bars it
    // snaps to, and the transport whose playing keeps the view where it is.
    struct Timeline
    {
        ViewAreaDataModel& viewArea;
        BeatsDataModel& bars;
        TransportModel& transport;
    };

    // The kinds of track, set by each kind's constructor; the context menu and
    // the clipboard commands differ by kind.
    enum class Kind { generic, timeSignature, section, chord, note, lyric };

    // Context-menu ids the base serves.
    enum MenuIds
    {
        addPlainMarkerId = 1,
        deleteId = 2,
        editPropertiesId = 3,
        deleteAllId = 4,
        copyId = 5,
        pasteId = 6,
        tidyId = 9,
        saveLabId = 10,
        addChordId = 11,
        convertToBarsId = 47,
        addLabelBase = 100,
        replaceLabelBase = 200,
        insertCopyBase = 1000,
        replaceFromMarkerBase = 2000,
        zoomToFitSectionId = 0x300076,
        zoomToFitNotesId = 0x300077,
        copyChordsInSectionId = 0x301402,
        copyChordsToAllSectionsId = 0x301403,
        pasteChordsToSectionId = 0x301404,
        simplifySelectedChordsId = 0x301405,
        simplifyChordsOptionsId = 0x301406,
        copyNotesInSectionId = 0x30140d,
        copyNotesToAllSectionsId = 0x30140e,
        pasteNotesToSectionId = 0x30140f
    };

    MarkerTrack (MarkerTrackHost& host, const juce::ValueTree& markerParent, const juce::String& trackName, const Timeline& timeline,
                 MarkerFactory factory, int colourIdBase, const juce::String& markerTypeName, bool contiguous,
                 const std::string& progressTaskFilter = {}, const juce::String& progressTitle = {});
    ~MarkerTrack() override;

    // juce::Component
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify (const juce::MouseEvent&, float scaleFactor) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    // Placed in a work area, the track draws its bar track's grid and moves
    // its drag reference line; taken out of it, neither.
    void parentHierarchyChanged() override;

    // MarkerTrackBase
    double timeToX (double seconds) const override;
    double xToTime (int x) const override;
    double timeToLayoutX (double seconds) const override;
    double layoutXToTime (int x) const override;
    juce::Font getLabelFont() const override { return m_markerFont; }
    void requestMarkerLayout (bool positionsChanged, bool textChanged) override;

    // Binding and the tree
    virtual void setMarkerParentTree (const juce::ValueTree& markerParent, juce::UndoManager* undoManager);
    virtual void insertMarker (juce::ValueTree& newMarker);
    virtual void removeMarker (GenericMarker* marker);
    virtual void deleteAllMarkers();
    virtual GenericMarker* createMarkerFromPrototype (const GenericMarker& prototype);
    virtual void handleMarkerDrag (const juce::Point<int>& position, const juce::ModifierKeys& mods, juce::UndoManager* um);
    virtual void dragSelectedMarkers (const juce::Point<int>& position, const juce::ModifierKeys& mods, juce::UndoManager* um);

    // ViewAreaDataModel::Listener
    void visibleRangeChanged (juce::Range<double>& range) override;
    void totalRangeChanged (juce::Range<double>& range) override;
    void visibleLengthChanged (double length) override;

    // The object list
    bool isSuitableType (const juce::ValueTree& tree) const override;
    GenericMarker* createNewObject (const juce::ValueTree& tree) override;
    void deleteObject (GenericMarker* marker) override;
    void newObjectAdded (GenericMarker* marker) override;
    void objectRemoved (GenericMarker* marker) override;
    void objectOrderChanged() override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    virtual void selectMarkerAtTime (double seconds);
    virtual bool customiseEditControl (MarkerEditControl* control);
    virtual void tidyUpTimings (int resolution, bool ownTransaction);
    virtual MarkerEditControl* CreateMarkerEditor (MarkerTrack* track);
    virtual GenericMarker* addMarker (int labelIndex, int unused, const juce::ValueTree* source, float time);
    void showGauge (std::shared_ptr<GuiAttachment> gauge) override;
    void removeGauge (std::shared_ptr<GuiAttachment> gauge) override;
    virtual bool canMoveMarker (GenericMarker* marker, double newStart);

    // juce::ApplicationCommandTarget
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    bool perform (const InvocationInfo& info) override;

    // Hooks for the kinds
    virtual void setCurrentMarker (GenericMarker* marker);
    virtual void prepareMarkerTree (juce::ValueTree& marker);
    virtual void endMarkerDrag (const juce::MouseEvent& event);
    virtual void beginMarkerDrag (GenericMarker* marker, float start, float end);
    virtual void markerDragEnded (GenericMarker* marker);
    virtual void rippleMarkers (juce::UndoManager* um);
    virtual void closeGaps (juce::UndoManager* um);
    virtual void markerAdded (GenericMarker* marker, bool isNew);
    virtual bool canDeleteMarker (GenericMarker* marker);
    virtual void markerMoved (const juce::ValueTree& marker, juce::UndoManager* um, float oldStart, float newStart);
    virtual void layoutMarkers (bool positionsChanged, bool textChanged);
    virtual void layoutMarker (GenericMarker* marker);
    virtual void applyLabel (const juce::String& name, const juce::String& colour, juce::ValueTree& marker);
    virtual void handleContextMenuResult (int itemId);
    virtual void initialiseNewMarker (juce::ValueTree& marker, float time);

    void initialiseTrack();

    // Selection
    void selectMarker (GenericMarker* marker);
    void deselectMarker (GenericMarker* marker);
    void clearSelection();
    void toggleMarkerSelection (GenericMarker* marker);
    std::vector<GenericMarker*>& getSelectedMarkers();
    GenericMarker* getNeighbourMarker (GenericMarker* marker, bool previous) const;
    GenericMarker* getCurrentMarker() const noexcept { return m_currentMarker; }
    void addLabelSetItemsToMenu (MarkerLabelSet* labelSet, int firstId, juce::PopupMenu& menu) const;

    // Edit dialog
    void closeEditDialog();
    MarkerEditControl* editMarkerInDialog (std::vector<GenericMarker*>& markers, int mode);
    bool isEditDialogOpen() const noexcept { return m_editDialog != nullptr; }
    juce::Component* getEditDialog() const noexcept { return m_editDialog.get(); }

    void scrollToMarker (GenericMarker* marker);

    // Editing
    void deleteMarkers (GenericMarker* const* first, GenericMarker* const* last);

    // Clipboard
    void copySelectedMarkers();
    void deleteSelection();
    void pasteMarkers (const juce::String& undoName, bool useAnchor, bool snapTime, bool stretch, float time, float endLimit);
    void copyMarkersInRange (bool anchor, float start, float end);
    void pasteMarkersAt (const juce::String& undoName, float time, float endLimit);
    const juce::ValueTree& getClipboard() const noexcept { return m_clipboard.getTree(); }

    // Mouse
    MarkerHit findMarkerAt (juce::Point<int> position);
    float moveBoundary (GenericMarker* left, GenericMarker* right, juce::UndoManager* um, float time);
    bool selectBlockForDrag();
    // Builds the context menu for a popup click at the last press position.
    juce::PopupMenu buildContextMenu();
    void showContextMenu();

    // Queries
    int getNumMarkers() const noexcept override { return objects.size(); }
    GenericMarker* getMarker (int index) const noexcept { return objects[index]; }
    int indexOfMarker (const GenericMarker* marker) const noexcept { return objects.indexOf (const_cast<GenericMarker*> (marker)); }
    // The marker a time belongs to (same start within 1e-5 s, else the
    // one before it on tiled tracks); -1 for none.
    int indexOfMarkerAtTime (double t) const;
    juce::UndoManager* getUndoManager() const noexcept override { return m_undoManager; }

    // MarkerLabelSet::ColourableTrack
    juce::String getMarkerText (int index) const override { return objects[index]->markerText.get(); }
    // CachedValue::setValue leaves a marker alone when its colour is already
    // stored, so an unchanged track records nothing.
    void setMarkerColour (int index, juce::Colour colour, juce::UndoManager* undo) override
    {
        objects[index]->markerColor.setValue (colour, undo);
    }
    void repaintMarkers() override { repaint(); }
    const juce::ValueTree& getMarkerParent() const noexcept { return parent; }
    bool isContiguous() const noexcept { return m_contiguous; }
    Kind getKind() const noexcept { return m_kind; }
    const juce::String& getTrackName() const noexcept { return m_trackName; }
    const juce::String& getMarkerTypeName() const noexcept { return m_markerTypeName; }
    double getTimeTolerance() const noexcept { return m_timeTolerance; }
    // How far apart a tidy keeps two markers it would put on one time: the
    // snap tolerance, and never so little that float times fall together.
    double minimumSpacing() const noexcept { return juce::jmax (m_timeTolerance, 0.001); }
    bool isDragging() const noexcept { return m_dragMarker != nullptr; }
    GenericMarker* getDragMarker() const noexcept { return m_dragMarker; }
    // The kind's label set: each kind takes its own from the host when it is made.
    void setLabelSet (std::shared_ptr<MarkerLabelSet> set) { m_labelSet = std::move (set); }
    std::shared_ptr<MarkerLabelSet> getLabelSet() const { return m_labelSet; }
    // The snap type the track uses where the bars model's snapping is automatic.
    void setOwnSnapType (int type) noexcept { m_defaultSnapResolution = type; }
    int getOwnSnapType() const noexcept { return m_defaultSnapResolution; }
    SnappingInterface& getSnapping() const noexcept;
    MarkerTrackHost& getHost() const noexcept { return m_host; }
    // The bar track whose grid the track draws: its work area's; null outside one.
    BarTrack* getGridBarTrack() const noexcept { return m_barTrack; }

    static constexpr double sameTimeTolerance = MarkerTiling::sameTimeTolerance;

protected:
    MarkerTrackHost& m_host;
    // A new marker with text and the label set's first colour.
    void initialiseNewMarkerWithText (juce::ValueTree& marker, const juce::String& text);

    std::unique_ptr<juce::Component> m_editDialog;
    ViewAreaDataModel& m_viewArea;
    BeatsDataModel& m_bars;
    TransportModel& m_transport;
    // The open song's undo history, given with each marker tree the track is
    // bound to; null before the first (edits are then not undoable).
    juce::UndoManager* m_undoManager = nullptr;
    juce::String m_trackName;
    juce::String m_markerTypeName;
    int m_colourIdBase = 0;
    bool m_needsLayout = false, m_needsTextMeasure = false;
    juce::Range<double> m_visibleRange;
    std::unique_ptr<BarLineDrawer> m_barLineDrawer;
    int m_defaultSnapResolution = 6;
    bool m_dragStarted = false;
    GenericMarker* m_currentMarker = nullptr;
    GenericMarker* m_copySource = nullptr;
    GenericMarker* m_lastSwapTarget = nullptr;
    juce::Font m_markerFont { 14.0f };
    std::shared_ptr<MarkerLabelSet> m_labelSet;
    int m_dragModifiers = 0;
    juce::MouseCursor m_stretchCursor, m_shiftCursor, m_moveCursor;
    juce::Point<int> m_mouseDownPos;
    juce::Range<double> m_totalRange;
    float m_dragStartTime = 0.0f, m_dragEndTime = 0.0f;
    GenericMarker* m_dragMarker = nullptr;
    int m_dragZone = 0;
    GenericMarker* m_dragNeighbour = nullptr;
    MarkerFactory m_markerFactory;
    double m_timeTolerance = 0.0;
    bool m_contiguous = false;
    MarkerClipboard m_clipboard;
    int m_dragMarkerIndex = -1;
    bool m_blockDrag = false;
    std::vector<juce::ValueTree> m_dragSnapshot;
    std::vector<GenericMarker*> m_selectedMarkers;
    // The bar track of the work area the track is placed in; null outside one.
    BarTrack* m_barTrack = nullptr;
    Kind m_kind = Kind::generic;

    // A double-click the track does not answer: disabled, a pop-up menu click or a scroll gesture.
    bool isIgnoredDoubleClick (const juce::MouseEvent& e) const;
    // The snap mode of the "Bars" model with "Auto" replaced by the track's default.
    int getTrackSnapMode() const;
    float snapWithTrackMode (double time) const;
    BeatsDataModel& getBarsModel() const noexcept { return m_bars; }
    double getSongLength() const { return m_totalRange.getEnd(); }
    bool isTimeSignatureTrack() const { return m_kind == Kind::timeSignature; }
    bool isMainSectionTrack() const;

private:
    // Every marker tree of the parent with its times when a drag started, in
    // child order: the commit puts all of them back before recording the
    // final state, so one undo returns exactly to the state before the drag.
    struct DragOrigin
    {
        juce::ValueTree tree;
        juce::var start, end;
    };

    static void menuCallback (int result, MarkerTrack* track);
    void startDragGesture (const juce::ModifierKeys& mods);
    const juce::ValueTree* snapshotOf (const GenericMarker* marker) const;
    void reorderFloatingCopy();
    void applyBlockRule (float t, juce::UndoManager* um);
    void commitDragAsOneStep();
    void closeEditDialogIfEmpty();
    // Lays out and repaints after the tiling rules changed times in the tree.
    void markersMoved();

    std::unique_ptr<GenericMarker> m_floatingCopy;      // owns m_dragMarker during a body drag on a tiled track
    std::vector<juce::ValueTree> m_dragSnapshotSources; // the trees m_dragSnapshot was copied from
    std::vector<DragOrigin> m_dragOrigins;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarkerTrack)
};
