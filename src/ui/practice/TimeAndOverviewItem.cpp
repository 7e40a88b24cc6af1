/*
 * Shows the playhead position, tempo, time signature and key, and turns typed or chosen values
 * into calls on the models. Model callbacks come in through the listener methods, most of them
 * ending in updatePosition or showTempo, which write the fields without notification so that a
 * display update is not taken for user input. Edits go the other way, through labelTextChanged,
 * applyTempoEntry and comboBoxChanged. The speed factor joins the two directions: the tempo shown
 * is the song's tempo times speed, and a typed tempo is divided by it. The two display modes are
 * kept in the tree that uiState returns.
 */
#include "practice/TimeAndOverviewItem.h"

#include "document/AppSettings.h"
#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "core/UserPrompt.h"
#include "look/AppLookAndFeel.h"
#include "look/ThemeColourTable.h"
#include "music/MetronomeDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "views/WaveformViewHost.h"

#include <cmath>

namespace
{
    juce::Colour themeColour (const juce::Component& c, int index)
    {
        return c.findColour (ThemeColourTable::colourId (index));
    }

    juce::Colour dimmed (juce::Colour c)
    {
        // The products are cut down to whole numbers, so a channel of 255 becomes 182; alpha is
        // left as it was.
        constexpr float f = 0.71428573f;
        return juce::Colour::fromRGBA ((juce::uint8) (c.getRed() * f), (juce::uint8) (c.getGreen() * f),
                                       (juce::uint8) (c.getBlue() * f), c.getAlpha());
    }

    // The order fixes the combo box ids, which are index + 1: C is 1, B is 12, Cm is 13 and Bm is
    // 24. The chords model is given the text, not the id, so the spelling matters too.
    const char* const keyNames[] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B",
                                     "Cm", "C#m", "Dm", "Ebm", "Em", "Fm", "F#m", "Gm", "G#m", "Am", "Bbm", "Bm" };
}

TimeAndOverviewItem::TimeAndOverviewItem (PracticeHost& h, BeatsDataModel& b, TransportModel& t, ChordsDataModel& c,
                                          DspDataModel& d, KeyTrainerDataModel& keys, MetronomeDataModel& m)
    : host (h), beats (b), transport (t), chords (c), dsp (d), keyTrainer (keys), metronome (m)
{
    setName ("TimeComponent");
    // In JUCE a disabled parent disables its children as well, so none of the controls respond
    // until the item is enabled from outside; no code in this class does it.
    setEnabled (false);
    // Read before the first showTempo call further down, which multiplies by it. Later changes
    // arrive through dspDataChanged.
    speed = dsp.speed.get();
    showGlobalBpm = (bool) uiState().getProperty (SettingsKeys::CB_ShowBpm, true);

    timeButton.setButtonText ("TIME");
    timeButton.setTooltip ("Display the current song position as mins:secs:ms");
    timeButton.onClick = [this] { setShowTime (true); };
    barButton.setButtonText ("BAR");
    barButton.setTooltip ("Display the current song position as bar and beat");
    barButton.onClick = [this] { setShowTime (false); };
    globalButton.setButtonText ("GLB");
    globalButton.setTooltip ("Display the Global (average over entire song) Bpm");
    globalButton.onClick = [this] { setShowGlobalBpm (true); };
    instButton.setButtonText ("INST");
    instButton.setTooltip ("Display the Instantaneous Bpm (estimated bpm for current bar)");
    instButton.onClick = [this] { setShowGlobalBpm (false); };
    for (auto* button : { &timeButton, &barButton, &globalButton, &instButton })
        addAndMakeVisible (button);
    timeButton.setBounds (2, 2, 26, 14);
    barButton.setBounds (26, 2, 26, 14);
    globalButton.setBounds (117, 2, 26, 14);
    instButton.setBounds (140, 2, 26, 14);

    for (auto* field : { &timeField, &barField, &beatField, &tempoField })
    {
        addAndMakeVisible (field);
        field->addListener (this);
    }
    // labelTextChanged ignores tempoField, so a typed tempo takes effect through this callback
    // alone.
    tempoField.onEditCommitted = [this] { applyTempoEntry(); };
    timeField.setBounds (2, 27, 112, 20);
    barField.setBounds (2, 15, 60, 40);
    beatField.setBounds (81, 15, 30, 40);
    tempoField.setBounds (122, 27, 40, 18);

    addAndMakeVisible (timeSigButton);
    timeSigButton.setButtonText ({});
    timeSigButton.setBounds (180, 11, 24, 46);
    // lastTime is read at the click, not here, so the edit applies to the position last shown.
    timeSigButton.onClick = [this] { host.editTimeSignatureAt (lastTime); };
    // The digits sit over the button and let its clicks through.
    for (auto* digits : { &numerator, &denominator })
    {
        digits->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (digits);
    }
    numerator.addListener (this);
    numerator.setBounds (180, 11, 24, 16);
    denominator.setBounds (180, 30, 24, 16);

    for (int i = 0; i < 24; ++i)
        keyCombo.addItem (keyNames[i], i + 1);
    keyCombo.setTextWhenNothingSelected ("C");
    keyCombo.setTextWhenNoChoicesAvailable ("(no choices)");
    keyCombo.setEditableText (false);
    keyCombo.setWantsKeyboardFocus (false);
    keyCombo.setTooltip ("The key of the song");
    keyCombo.setSelectedId (1, juce::dontSendNotification);
    keyCombo.addListener (this);
    keyCombo.setBounds (224, 11, 50, 40);
    addAndMakeVisible (keyCombo);

    timeCaption.setBounds (2, 50, 116, 14);
    barCaption.setBounds (2, 50, 64, 14);
    beatCaption.setBounds (80, 50, 32, 14);
    bpmCaption.setBounds (123, 50, 40, 14);
    timeSigCaption.setBounds (166, 50, 50, 14);
    keyCaption.setBounds (235, 50, 24, 14);
    for (auto* caption : { &timeCaption, &barCaption, &beatCaption, &bpmCaption, &timeSigCaption, &keyCaption })
    {
        caption->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (caption);
    }

    // This applies showTime, still false at this point, but puts the stored setting back
    // afterwards. That is why the next line can still read the saved choice.
    lookAndFeelChanged();
    setShowTime ((bool) uiState().getProperty (SettingsKeys::CB_ShowTime, false));
    // The metronome takes the saved tempo choice too.
    setShowGlobalBpm (showGlobalBpm);

    // Listening starts only once the controls are set up. The listeners report changes from here
    // on, so the current key trainer state and playhead position are fetched by hand below.
    beats.addListener (this);
    transport.listeners.add (this);
    chords.addListener (this);
    dsp.listeners.add (this);
    keyTrainer.addListener (this);
    keyCombo.setEnabled (! keyTrainer.enabled.get());
    updatePosition (transport.playheadTime.get());
}

TimeAndOverviewItem::~TimeAndOverviewItem()
{
    // Every registration made on a model in the constructor is undone here: the models are held by
    // reference, and one that outlives this item would otherwise call into a destroyed object.
    keyTrainer.removeListener (this);
    beats.removeListener (this);
    transport.listeners.remove (this);
    chords.removeListener (this);
    dsp.listeners.remove (this);
}

juce::ValueTree TimeAndOverviewItem::uiState() const
{
    // A ValueTree is a handle to shared data, so setting a property on the returned copy changes
    // the host's tree itself. While the host has no valid tree, ownUiState keeps the choices for
    // as long as this item lives.
    auto tree = host.uiStateTree();
    return tree.isValid() ? tree : ownUiState;
}

//==============================================================================
juce::String TimeAndOverviewItem::formatTime (double seconds)
{
    if (! std::isfinite (seconds))
        seconds = 0.0;
    // Rounding to whole milliseconds comes before the split, so carries work out: 59.9996 gives
    // 60000 ms and shows as 001:00.000, not as 60 seconds. The sign is dropped.
    const auto ms = (juce::int64) std::llround (std::abs (seconds) * 1000.0);
    const int millis = (int) (ms % 1000), secs = (int) ((ms / 1000) % 60);
    const auto minutes = ms / 60000;
    // For 3725.5 seconds there are 62 minutes, giving 1:02:05.500; 75.25 seconds stays below the
    // hour and gives 001:15.250.
    if (minutes >= 60)
        return juce::String::formatted ("%d:%02d:%02d.%03d", (int) (minutes / 60), (int) (minutes % 60), secs, millis);
    return juce::String::formatted ("%03d:%02d.%03d", (int) minutes, secs, millis);
}

double TimeAndOverviewItem::parseTime (const juce::String& text)
{
    // Whole numbers as C's atoi reads them: leading blanks and sign, then digits.
    const auto number = [] (const juce::String& part) { return (double) part.trimStart().getLargeIntValue(); };

    // The text is eaten from the left: one colon means minutes, two mean hours and minutes.
    // "1:02:05.500" becomes 3600 + 120 + 5 + 0.5 = 3725.5. Parts without digits count as 0, so
    // empty text gives 0.
    auto rest = text;
    double hours = 0.0, minutes = 0.0;
    if (const int first = rest.indexOfChar (':'); first >= 0)
    {
        const auto head = rest.substring (0, first);
        rest = rest.substring (first + 1);
        if (const int second = rest.indexOfChar (':'); second >= 0)
        {
            hours = number (head);
            minutes = number (rest.substring (0, second));
            rest = rest.substring (second + 1);
        }
        else
        {
            minutes = number (head);
        }
    }
    const int dot = rest.indexOfChar ('.');
    const double seconds = number (dot >= 0 ? rest.substring (0, dot) : rest);
    // The digits after the dot are a count of milliseconds, not a decimal fraction: "5.250" is
    // 5.25 seconds, while "5.5" is 5.005.
    const double millis = dot >= 0 ? number (rest.substring (dot + 1)) : 0.0;
    return hours * 3600.0 + minutes * 60.0 + seconds + millis * 0.001;
}

//==============================================================================
void TimeAndOverviewItem::setModeColours (juce::TextButton& chosen, juce::TextButton& other)
{
    // The colour is looked up afresh on each call, so calling again after a theme change is enough
    // to renew both buttons.
    const auto full = themeColour (*this, ThemeColourTable::onDisplayScreen);
    chosen.setColour (juce::TextButton::buttonOnColourId, full);
    other.setColour (juce::TextButton::buttonOnColourId, dimmed (full));
}

void TimeAndOverviewItem::setShowTime (bool b)
{
    timeField.setVisible (b);
    timeCaption.setVisible (b);
    barField.setVisible (! b);
    beatField.setVisible (! b);
    barCaption.setVisible (! b);
    beatCaption.setVisible (! b);
    if (b)
        setModeColours (timeButton, barButton);
    else
        setModeColours (barButton, timeButton);
    showTime = b;
    // Every call saves the mode, including those that only refresh the look; lookAndFeelChanged
    // has to restore the stored value for that reason.
    uiState().setProperty (SettingsKeys::CB_ShowTime, b, nullptr);
}

void TimeAndOverviewItem::setShowGlobalBpm (bool b)
{
    if (b)
        setModeColours (globalButton, instButton);
    else
        setModeColours (instButton, globalButton);
    showGlobalBpm = b;
    uiState().setProperty (SettingsKeys::CB_ShowBpm, b, nullptr);
    metronome.setShowBpm (b);
    // showGlobalBpm must be set by now, as updatePosition tests it. In bar mode updatePosition
    // looks up the local tempo and shows it; in global mode it leaves the tempo field alone, which
    // spares an entry being typed.
    if (! b || tempoField.isBeingEdited())
        updatePosition (transport.playheadTime.get());
    else
        showTempo (beats.getAvgBpm());
}

void TimeAndOverviewItem::showTempo (float bpm)
{
    // Without bar lines there is no tempo to show: the bar model's default
    // would read as the song's next to the metronome's own tempo.
    const auto list = beats.bars();
    const bool hasBars = list != nullptr && ! list->empty();
    // The figure is the tempo as heard: a song at 120 played at speed 0.5 shows 60.
    tempoField.setText (hasBars ? juce::String (juce::roundToInt (speed * bpm)) : juce::String(), juce::dontSendNotification);
}

void TimeAndOverviewItem::updatePosition (double t)
{
    // Kept for the time signature button, which opens its editor at this position.
    lastTime = t;
    // This runs on every playhead change, so a field being typed into is passed over here and
    // below; otherwise playback would overwrite the entry.
    if (! timeField.isBeingEdited())
        timeField.setText (formatTime (t), juce::dontSendNotification);

    const auto ts = beats.getTimeSignatureAt (t);
    numerator.setText (juce::String (ts.numerator), juce::dontSendNotification);
    denominator.setText (juce::String (ts.denominator), juce::dontSendNotification);

    int bar = 0, beat = 1;
    // Zero stands for no local tempo, in which case the tempo already shown stays.
    float localBpm = 0.0f;
    beats.getBarBeatAt (t, bar, beat, localBpm);
    if (! showGlobalBpm && localBpm != 0.0f)
        showTempo (localBpm);
    if (! barField.isBeingEdited())
        barField.setText (juce::String (bar), juce::dontSendNotification);
    if (! beatField.isBeingEdited())
        beatField.setText (juce::String (beat), juce::dontSendNotification);
}

//==============================================================================
void TimeAndOverviewItem::moveTo (double time)
{
    transport.SetPlayheadTime (false, time);
}

double TimeAndOverviewItem::barLineTime (int n, int& index) const
{
    // index stays -1 unless the bar is really found, and callers must test it before using it on
    // the list. Without bars the result is 0.0.
    index = -1;
    const auto list = beats.bars();
    if (list == nullptr || list->empty())
        return 0.0;
    const int count = (int) list->size();
    // A number outside the song is moved to the nearest end: with 10 bar lines, 50 becomes 9 and
    // -3 becomes 0. Numbering starts at 0, so a line in its regular place has a bar number equal
    // to its index.
    n = juce::jlimit (0, count - 1, n);
    if ((*list)[(size_t) n].bar == n)
    {
        index = n;
        return (*list)[(size_t) n].time;
    }
    // A bar line numbered otherwise than its place: not the bar that was asked for.
    return -1.0;
}

void TimeAndOverviewItem::labelTextChanged (juce::Label* label)
{
    if (label == &timeField)
    {
        // The transport keeps a time before or beyond the song inside it.
        moveTo (parseTime (timeField.getText()));
        return;
    }
    if (label != &barField && label != &beatField)
        return;

    const auto list = beats.bars();
    if (list == nullptr || list->empty())
    {
        // With no bars there is nothing to count from, so any typed bar or beat leads to the
        // start.
        moveTo (0.0);
        return;
    }
    int index = -1;
    // The bar is taken from barField even when it was the beat that was typed: a beat is always
    // relative to the bar on display.
    const double barTime = barLineTime (barField.getText().getIntValue(), index);
    // A bar line numbered otherwise than its place gives -1, the song's start.
    if (index < 0 || label == &barField)
    {
        moveTo (barTime);
        return;
    }

    const int k = beatField.getText().getIntValue();
    if (beats.getTimeSignatureModel() != nullptr && k > 1)
    {
        // At least 1, because the beat position below is divided by it.
        const int n = juce::jmax (1, beats.getTimeSignatureAt (barTime).numerator);
        const int thisBar = (*list)[(size_t) index].bar;
        // The bar ends where the next different bar number begins. If none follows, the time of
        // the last list entry serves as the end, which makes the length 0 for the last entry
        // itself.
        double next = list->back().time;
        for (size_t i = (size_t) index + 1; i < list->size(); ++i)
            if ((*list)[i].bar != thisBar)
            {
                next = (*list)[i].time;
                break;
            }
        const double length = next - barTime;
        // Beats are spread evenly over the bar. For a bar from 10.0 to 12.0 seconds in 4/4, beat 3
        // gives 10.0001 + 2 * 2 / 4 = 11.0001; beat 9 is held to 4 and gives 11.5001. The 0.0001
        // places the playhead just past the beat's start.
        moveTo (barTime + 0.0001 + length * (double) (juce::jmin (n, k) - 1) / (double) n);
        return;
    }
    // Reached for beat 1 or less, for text that holds no number, and when there is no time
    // signature model.
    moveTo (barTime);
}

void TimeAndOverviewItem::applyTempoEntry()
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // speeds, before the division.
    if (! (speed > 0.0f))
        return;
    // Undoes the factor showTempo applies: 60 typed at speed 0.5 means a song tempo of 120. Text
    // without a number gives 0 and changes nothing in the model.
    const float bpm = (float) (tempoField.getText().getDoubleValue() / speed);
    const auto list = beats.bars();
    if (bpm > 0.0f && list != nullptr && ! list->empty())
    {
        auto* um = host.currentUndoManager();
        // The indices span the whole list, so the new tempo is meant for all bars, whichever tempo
        // mode is on.
        beats.setBpmWithPrompt (um, 0, (int) list->size() - 1, true, bpm);
    }
    // If the model's average is not exactly the tempo entered, for instance because the entry was
    // empty, the field goes back to the model's figure.
    if (beats.getAvgBpm() != bpm)
        showTempo (beats.getAvgBpm());
}

void TimeAndOverviewItem::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &keyCombo)
        return;
    const auto newKey = keyCombo.getText();
    juce::Component::SafePointer<TimeAndOverviewItem> self (this);
    // The question is put off until the combo box has finished its own callback. The key text is
    // captured by value, so a later change of the box does not alter what was asked about.
    juce::MessageManager::callAsync ([self, newKey]
    {
        if (self == nullptr)
            return;
        const auto answer = UserPrompt::get().askYesNoCancel (
            "Change Key",
            "Would you like to change the Pitch of the AUDIO to correspond to the new key?\n\n"
            "Select 'No' if you want to use a different Key than Tune Forge chose.",
            "Yes", "No", "Cancel", UserPrompt::Icon::question);
        // The item may be deleted while the question is open, so the pointer is tested a second
        // time. "No" still sets the key; it only passes false for the audio pitch flag.
        if (self == nullptr || answer == UserPrompt::Answer::cancel)
            return;
        auto key = newKey;
        auto* um = self->host.currentUndoManager();
        self->chords.setKey (key, true, answer == UserPrompt::Answer::yes, um);
    });
}

//==============================================================================
void TimeAndOverviewItem::playheadTimeChanged (double time) { updatePosition (time); }
// A jump is announced with the time asked for, which may lie past the song's
// end; the playhead itself stops there.
void TimeAndOverviewItem::playheadJumped (double time, bool) { updatePosition (transport.clampToAudioLength (juce::jmax (0.0, time))); }

void TimeAndOverviewItem::barTimingsChanged (BeatTimingsPtr, bool, bool)
{
    updatePosition (transport.playheadTime.get());
    // In bar mode updatePosition has already renewed the tempo; the global average is not its
    // business and is fetched here.
    if (showGlobalBpm && ! tempoField.isBeingEdited())
        showTempo (beats.getAvgBpm());
}

void TimeAndOverviewItem::bpmChanged (float bpm)
{
    // bpmChanged and avgBpmChanged both arrive whatever the mode; each is heeded only in its own,
    // and a zero is ignored.
    if (! showGlobalBpm && bpm != 0.0f)
        showTempo (bpm);
}

void TimeAndOverviewItem::avgBpmChanged (float bpm)
{
    if (showGlobalBpm && bpm != 0.0f && ! tempoField.isBeingEdited())
        showTempo (bpm);
}

void TimeAndOverviewItem::dspDataChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property != IDs::speed)
        return;
    // A tree without the property counts as normal speed, 1.
    speed = (float) tree.getProperty (IDs::speed, 1.0f);
    // At any speed other than exactly 1 the figure is not the song's own tempo, and the playhead
    // colour marks that.
    tempoField.setColour (juce::Label::textColourId,
                          themeColour (*this, speed == 1.0f ? ThemeColourTable::onDisplayScreen : ThemeColourTable::playhead));
    showTempo (beats.getAvgBpm());
}

void TimeAndOverviewItem::keyChanged (const juce::String& realKey, int, const juce::String& key)
{
    // The same signal as for the tempo: the playhead colour shows that the displayed key differs
    // from realKey.
    keyCombo.setColour (juce::ComboBox::textColourId,
                        themeColour (*this, realKey == key ? ThemeColourTable::onDisplayScreen : ThemeColourTable::playhead));
    // Must stay silent: a notification would reach comboBoxChanged and ask the user about a change
    // that came from the model.
    keyCombo.setText (key, juce::dontSendNotification);
}

void TimeAndOverviewItem::keyTrainerEnabledChanged (bool enabled)
{
    keyCombo.setEnabled (! enabled);
}

//==============================================================================
void TimeAndOverviewItem::lookAndFeelChanged()
{
    // Colours set on a component override the look and feel and do not follow a theme change, so
    // each one is looked up and set again here.
    const auto onScreen = themeColour (*this, ThemeColourTable::onDisplayScreen);
    const auto screen = themeColour (*this, ThemeColourTable::displayScreen);

    keyCombo.setColour (juce::ComboBox::textColourId, onScreen);
    keyCombo.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    keyCombo.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    keyCombo.setColour (juce::ComboBox::focusedOutlineColourId, juce::Colours::transparentBlack);

    const auto captionStyle = [&] (juce::Label& label, float height)
    {
        label.setFont (getLookAndFeel().getLabelFont (label).withHeight (height).withStyle (juce::Font::plain));
        label.setJustificationType (juce::Justification::centred);
        label.setEditable (false);
        label.setColour (juce::Label::textColourId, onScreen);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
        label.setColour (juce::Label::backgroundWhenEditingColourId, screen);
        label.setColour (juce::Label::textWhenEditingColourId, onScreen);
        label.setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    };
    for (auto* caption : { &timeCaption, &barCaption, &beatCaption, &bpmCaption, &timeSigCaption, &keyCaption })
        captionStyle (*caption, 10.0f);
    captionStyle (numerator, 15.0f);
    captionStyle (denominator, 15.0f);

    for (auto* button : { &timeSigButton, &timeButton, &barButton, &globalButton, &instButton })
    {
        button->setColour (ThemeColourTable::colourId (ThemeColourTable::surface2), juce::Colours::transparentBlack);
        button->setColour (ThemeColourTable::colourId (ThemeColourTable::controlPrimary), onScreen);
        button->setColour (juce::TextButton::textColourOffId, onScreen);
        button->setColour (juce::TextButton::buttonOnColourId, onScreen);
    }
    // The time mode is applied again; the stored setting stays as it is.
    const auto stored = uiState().getProperty (SettingsKeys::CB_ShowTime);
    // Has to come after the loop above, which gives both the TIME and BAR buttons the full colour;
    // this call dims the one not chosen.
    setShowTime (showTime);
    // Void means that no choice was ever saved. Removing what setShowTime has just written keeps
    // it so, and the default goes on applying.
    if (stored.isVoid())
        uiState().removeProperty (SettingsKeys::CB_ShowTime, nullptr);
    else
        uiState().setProperty (SettingsKeys::CB_ShowTime, stored, nullptr);
}

void TimeAndOverviewItem::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto onScreen = themeColour (*this, ThemeColourTable::onDisplayScreen);
    g.setColour (themeColour (*this, ThemeColourTable::displayScreen));
    g.fillRoundedRectangle (bounds, 4.0f);

    g.setColour (findColour (AppLookAndFeel::displayDimColourId).withAlpha ((juce::uint8) 0x33));
    const int h = getHeight();
    // Each divider stands midway between two neighbouring captions, so it follows them if they are
    // moved. With the present bounds the first is at (112 + 123) / 2 = 117, the others at 164 and
    // 225.
    for (int x : { (beatCaption.getRight() + bpmCaption.getX()) / 2, (bpmCaption.getRight() + timeSigCaption.getX()) / 2,
                   (timeSigCaption.getRight() + keyCaption.getX()) / 2 })
        g.fillRect (x, 0, 1, h);

    g.setColour (onScreen);
    // The fraction line, in the gap between the numerator, which ends at y 27, and the
    // denominator, which starts at 30. Its place is fixed, so it has to be moved together with
    // those two labels.
    g.fillRect (188, 28, 8, 1);

    g.setColour (juce::Colour (0xff808080).withAlpha ((juce::uint8) 0x4c));
    g.drawRoundedRectangle (bounds, 4.0f, 2.0f);
}
