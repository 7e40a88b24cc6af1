// A small non-blocking tip: heading, text, optional details and action, and a
// "Don't show this tip again" box whose answer is kept in the settings.
#pragma once

#include "application/AppWindowHost.h"
#include "application/KeyListenerForwarder.h"

#include <JuceHeader.h>

struct AppTipSpec
{
    int kind = 1;                                 // 0: fallback details heading "Why this matters"
    juce::String name;                            // empty: the tip cannot be suppressed
    juce::String windowTitle { "Tune Forge" };
    juce::String secondTitle;
    juce::String heading;
    juce::String body;
    juce::String detailsHeading;
    juce::StringArray details;
    juce::String actionText;                      // empty: no action button
    juce::String closeText { "Got it" };
    bool offerSuppression = true;
};

struct AppTipResult
{
    bool actionChosen = false;
    bool suppress = false;
};

class AppTipDialog : public juce::Component
{
public:
    explicit AppTipDialog (const AppTipSpec& tip);
    ~AppTipDialog() override;

    // Launches the tip without blocking; parent null centres it over the main
    // window. The callback runs once on the message thread when it is dismissed.
    static void ShowDialog (AppWindowHost& host, const AppTipSpec& tip, juce::Component* parent,
                            std::function<void (const AppTipResult&)> callback);

    // Width 500; the height depends on which parts the tip has.
    static juce::Rectangle<int> getDialogSize (const AppTipSpec& tip);

    void paint (juce::Graphics&) override;
    void resized() override;

    AppTipSpec tip;
    juce::Label headingLabel;
    juce::TextEditor bodyText;
    juce::Label detailsHeadingLabel;
    juce::TextEditor detailsText;
    juce::ToggleButton suppressToggle { "Don't show this tip again" };

private:
    int cardHeight() const;

    // The tip may come up while a song plays: keys it has no use for go on to
    // the main window's shortcuts; Escape and Return stay with the tip.
    struct ShortcutKeys : juce::KeyListener
    {
        explicit ShortcutKeys (AppWindowHost& host) : forwarder (host) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component* originator) override;
        KeyListenerForwarder forwarder;
    };
    std::unique_ptr<ShortcutKeys> shortcutKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppTipDialog)
};
