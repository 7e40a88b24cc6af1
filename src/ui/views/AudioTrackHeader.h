// The header of the waveform view. While the song plays from its stems it
// shows one row per stem, lined up with the view's stem lanes; rows resize,
// reorder, rename, solo, mute and hide their stems through the stems model.
#pragma once

#include "audio/SongAudioPlayer.h"
#include "stems/StemsDataModel.h"
#include "views/TrackHeader.h"
#include "views/stemTrackHeader.h"

#include <memory>
#include <vector>

class AudioDataModel;
class MarkerLabelSet;
class MultiMixer;

class AudioTrackHeader : public TrackHeader,
                         public StemsDataModel::Listener,
                         public SongAudioPlayer::Listener
{
public:
    static constexpr int titleStripHeight = 15;
    static constexpr juce::uint32 dropLineColour = 0xff32cd32;

    // Told when the rows change their heights or order and when their colours
    // change: the waveform view's stem lanes follow the rows.
    class RowListener
    {
    public:
        virtual ~RowListener() = default;
        virtual void stemRowsLaidOut() = 0;
        virtual void stemRowColoursChanged() = 0;
    };

    AudioTrackHeader (WaveformViewHost& host, const juce::String& title, StemsDataModel& stems, AudioDataModel& audio, Menu menu);
    ~AudioTrackHeader() override;

    void addRowListener (RowListener* l) { rowListeners.add (l); }
    void removeRowListener (RowListener* l) { rowListeners.remove (l); }

    void rebuildStemHeaders (MultiMixer& mixer);
    void resetStemHeights();
    void refreshTrackColours() override;
    void editLabelSet() override;
    void moveStemBoundary (stemTrackHeader& row, int delta, bool fromTop);
    void updateDropIndex (const juce::MouseEvent& e);
    // Drop position for a point in the header's coordinates (-1: none).
    int dropIndexAt (juce::Point<int> p) const;
    void finishDrop();
    bool isStemOrderedBefore (int a, int b) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool opensMenuWithoutTrack() const override { return stemsShown; }

    // SongAudioPlayer::Listener
    void sourceChanged (std::shared_ptr<juce::PositionableAudioSource>, bool isStems) override;
    // StemsDataModel::Listener
    void stemMuteChanged (int index, bool muted) override;
    void stemSoloChanged (int index, bool soloed) override;
    void stemIgnoreChanged (int, bool) override;
    void stemOrderChanged() override;

    const std::vector<std::unique_ptr<stemTrackHeader>>& getStemHeaders() const noexcept { return stemHeaders; }
    // The rows' area and the pixels a channel gets in it (0 when none).
    juce::Rectangle<int> getStemArea() const;
    int getPixelsPerChannel() const;

    StemsDataModel& stemsModel;
    AudioDataModel& audioModel;
    std::vector<std::unique_ptr<stemTrackHeader>> stemHeaders;
    std::shared_ptr<MarkerLabelSet> audioLabelSet;
    bool stemsShown = false;
    int totalStemChannels = 0;
    int dropIndex = -1;
    stemTrackHeader* draggedStemHeader = nullptr;   // the row being dragged to a new place, if any

private:
    juce::Colour colourForName (const juce::String& name) const;
    void rebuildFromModel();
    void viewColoursChanged();
    void rowsLaidOut();

    SongAudioPlayer* const player;   // null where the host has no player: no stem rows are shown
    juce::ListenerList<RowListener> rowListeners;
};
