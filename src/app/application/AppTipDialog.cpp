/*
 * Shows a tip window with a heading, an optional body text, an optional list of details and an
 * optional toggle to suppress the tip. The AppTipSpec drives everything: the same height helpers
 * set the dialog's size and the card's height, which paint() and resized() then use. ShowDialog()
 * wraps the content in a panel, launches it without blocking and attaches a callback. That
 * callback turns the button result and the toggle into an AppTipResult, stores a suppression if
 * asked, and passes the answer on.
 */
#include "application/AppTipDialog.h"

#include "document/AppSettings.h"
#include "look/AppLookAndFeel.h"
#include "look/DialogLaunch.h"
#include "look/DialogPanelWithOkClose.h"
#include "look/ThemeColourTable.h"

namespace
{
juce::Colour theme (const juce::Component& c, int index) { return c.findColour (ThemeColourTable::colourId (index)); }

// The share of the height outside the card; offering the toggle adds 30. partB() and partC()
// together make up the card, so a changed spacing in resized() has to be matched in these helpers.
int partA (const AppTipSpec& s) { return s.offerSuppression ? 94 : 64; }
int partB (const AppTipSpec& s) { return s.body.isEmpty() ? 20 : (s.details.isEmpty() ? 84 : 94); }
// Allows 24 per entry with a floor of 42: one entry gives 42, two give 48, three give 72.
int detailsTextHeight (const AppTipSpec& s) { return juce::jmax (24 * s.details.size(), 42); }
int partC (const AppTipSpec& s) { return s.details.isEmpty() ? 16 : detailsTextHeight (s) + 38; }

// Has to run before setText(): a juce::TextEditor applies its font and text colour only to text
// added afterwards.
void setUpReadOnlyText (juce::TextEditor& editor, float fontSize, juce::Colour textColour)
{
    editor.setReadOnly (true);
    editor.setMultiLine (true, true);
    editor.setCaretVisible (false);
    editor.setScrollbarsShown (false);
    editor.setPopupMenuEnabled (false);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::textColourId, textColour);
    editor.setFont (juce::Font (fontSize));
}
} // namespace

AppTipDialog::AppTipDialog (const AppTipSpec& s) : tip (s)
{
    // Derived from the card's background so the text stands out in any theme. It is read once
    // here, while paint() looks its colours up each time, so a theme change while the dialog is
    // open reaches only the painted parts.
    const auto textColour = theme (*this, ThemeColourTable::surface2).contrasting (0.92f);

    headingLabel.setColour (juce::Label::textColourId, theme (*this, ThemeColourTable::controlPrimary));
    headingLabel.setJustificationType (juce::Justification::centredLeft);
    headingLabel.setFont (juce::Font (22.0f, juce::Font::bold));
    headingLabel.setText (tip.heading, juce::dontSendNotification);
    addAndMakeVisible (headingLabel);

    setUpReadOnlyText (bodyText, 18.0f, textColour);
    bodyText.setText (tip.body, false);
    // Added hidden, then shown only when there is text. The editor exists either way, so resized()
    // can set its bounds without a check.
    addChildComponent (bodyText);
    bodyText.setVisible (tip.body.isNotEmpty());

    const bool hasDetails = ! tip.details.isEmpty();
    // The cast selects the byte version of withAlpha(); the float version expects 0 to 1. 0xE6 is
    // 230 of 255, about 90 percent.
    detailsHeadingLabel.setColour (juce::Label::textColourId, textColour.withAlpha ((juce::uint8) 0xE6));
    detailsHeadingLabel.setJustificationType (juce::Justification::centredLeft);
    detailsHeadingLabel.setFont (juce::Font (16.0f, juce::Font::bold));
    // A heading from the spec wins; otherwise kind 0 gets the first default and any other kind the
    // second.
    detailsHeadingLabel.setText (tip.detailsHeading.isNotEmpty() ? tip.detailsHeading
                                 : tip.kind == 0              ? juce::String ("Why this matters")
                                                               : juce::String ("Helpful details"),
                                 juce::dontSendNotification);
    addChildComponent (detailsHeadingLabel);
    detailsHeadingLabel.setVisible (hasDetails);

    setUpReadOnlyText (detailsText, 16.0f, textColour);
    juce::StringArray lines;
    // One line per entry, matching the count that detailsTextHeight() multiplies by 24.
    for (auto& d : tip.details)
        lines.add ("- " + d);
    detailsText.setText (lines.joinIntoString ("\n"), false);
    addChildComponent (detailsText);
    detailsText.setVisible (hasDetails);

    if (tip.offerSuppression)
        addAndMakeVisible (suppressToggle);

    // Comes last because setSize() calls resized() at once, which places the children and reads
    // the tip.
    setSize (getDialogSize (tip).getWidth(), getDialogSize (tip).getHeight());
}

AppTipDialog::~AppTipDialog() = default;

bool AppTipDialog::ShortcutKeys::keyPressed (const juce::KeyPress& key, juce::Component* originator)
{
    // Returning false reports the key as unhandled, so Escape and Return stay available to the
    // dialog instead of reaching the main window. The comparison matches the bare keys only; with
    // a modifier held they are forwarded like the rest.
    if (key == juce::KeyPress::escapeKey || key == juce::KeyPress::returnKey)
        return false;
    return forwarder.keyPressed (key, originator);
}

juce::Rectangle<int> AppTipDialog::getDialogSize (const AppTipSpec& s)
{
    // For a tip with a body, three details and the toggle: 94 + 94 + (72 + 38) = 298 high.
    return { 500, partA (s) + partB (s) + partC (s) };
}

int AppTipDialog::cardHeight() const
{
    return partB (tip) + partC (tip);
}

void AppTipDialog::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (theme (*this, ThemeColourTable::surface1));

    // The limits keep the line and the card from getting negative sizes when the component is very
    // small.
    const int top = juce::jmin (juce::jmax (0, h - 32), 32);
    const int innerWidth = juce::jmax (0, w - 36);
    g.setColour (theme (*this, ThemeColourTable::controlPrimary).withAlpha ((juce::uint8) 0x8C));
    g.fillRect (18, 18 + top, innerWidth, 1);

    const int below = juce::jmax (0, h - (16 + top));
    const int gap = juce::jmin (8, below);
    // At normal height the card starts at 16 + 32 + 8 = 56. resized() reaches the same 56 as 16 +
    // 30 + 10, so a change to either sum has to be made in both, or the texts drift off the card.
    const juce::Rectangle<int> card (18, 16 + top + gap, innerWidth, juce::jmin (below - gap, cardHeight()));

    // Falls back to a flat fill when another look and feel is in force, since the gradient is a
    // member of AppLookAndFeel.
    if (auto* lnf = dynamic_cast<AppLookAndFeel*> (&getLookAndFeel()))
        lnf->fillSurfaceGradient (g, card, 1.2f);
    else
    {
        g.setColour (theme (*this, ThemeColourTable::surface2));
        g.fillRect (card);
    }
    g.setColour (theme (*this, ThemeColourTable::controlPrimary).withAlpha ((juce::uint8) 0x29));
    g.drawRect (card, 1);
}

void AppTipDialog::resized()
{
    const int w = getWidth();
    const int innerWidth = juce::jmax (0, w - 36);
    // The height still to be given out, less margins of 16 at top and bottom. Each part takes at
    // most what remains, so in a small window the lower parts shrink to nothing first.
    int left = juce::jmax (0, getHeight() - 32);

    const int headingHeight = juce::jmin (left, 30);
    headingLabel.setBounds (18, 16, innerWidth, headingHeight);
    left -= headingHeight;
    int y = 16 + headingHeight;

    const int gap = juce::jmin (10, left);
    left -= gap;
    y += gap;
    const int card = juce::jmin (left, cardHeight());
    const int cardTop = y;
    left -= card;

    // Removes the outer margins of 18 and an inner padding of 16 on each side: 500 leaves 432, and
    // a width of 68 or less leaves 0.
    const int contentWidth = w - 36 <= 32 ? 0 : w - 68;
    int contentLeft = juce::jmax (0, card - 28);
    int cy = cardTop + 14;
    // Hands out the next strip inside the card as its top and height, moving the cursor on. Once
    // the space is used up it returns a height of 0.
    auto take = [&contentLeft, &cy] (int wanted) {
        const int got = juce::jmin (wanted, contentLeft);
        contentLeft -= got;
        const int at = cy;
        cy += got;
        return std::pair<int, int> { at, got };
    };

    if (tip.body.isNotEmpty())
    {
        auto [at, got] = take (54);
        bodyText.setBounds (34, at, contentWidth, got);
    }
    else
        bodyText.setBounds ({});

    if (! tip.details.isEmpty())
    {
        // The result is dropped on purpose, as the call only moves the cursor past a gap. With a
        // body at 70 to 124, the details heading lands at 134 and the details text at 156.
        take (10);
        auto [hy, hh] = take (18);
        detailsHeadingLabel.setBounds (34, hy, contentWidth, hh);
        take (4);
        auto [dy, dh] = take (detailsTextHeight (tip));
        detailsText.setBounds (34, dy, contentWidth, dh);
    }
    else
    {
        detailsHeadingLabel.setBounds ({});
        detailsText.setBounds ({});
    }

    if (tip.offerSuppression)
    {
        const int toggleGap = juce::jmin (10, left);
        left -= toggleGap;
        suppressToggle.setBounds (18, cardTop + card + toggleGap, innerWidth, juce::jmin (24, left));
    }
}

// Returns while the dialog is still open, so the answer arrives only through the callback. Whether
// the tip was suppressed earlier is not tested here.
void AppTipDialog::ShowDialog (AppWindowHost& host, const AppTipSpec& tip, juce::Component* parent,
                               std::function<void (const AppTipResult&)> callback)
{
    auto* dialog = new AppTipDialog (tip);
    const bool hasAction = tip.actionText.isNotEmpty();

    auto* panel = new DialogPanelWithOkClose (dialog, 12, theme (*dialog, ThemeColourTable::surface1), false, hasAction);
    // Without an action the OK button serves as the close button and carries its text.
    panel->okButton.setButtonText (hasAction ? tip.actionText : tip.closeText);
    if (hasAction)
        panel->cancelButton.setButtonText (tip.closeText);

    auto* window = DialogLaunch (tip.windowTitle.isNotEmpty() ? tip.windowTitle : juce::String ("Tune Forge"), panel,
                                 parent != nullptr ? parent : host.mainWindow())
                       .launchAsync();
    // With no window there is nothing to attach to, so the callback is not called in this case.
    if (window == nullptr)
        return;
    window->setAlwaysOnTop (true);
    // The window does not take ownership of a key listener. The dialog owns this one, so it has to
    // live as long as the window can still deliver keys.
    dialog->shortcutKeys = std::make_unique<ShortcutKeys> (host);
    dialog->shortcutKeys->forwarder.target = host.mainWindow();
    window->addKeyListener (dialog->shortcutKeys.get());

    // Becomes null if the dialog is deleted before the answer comes, and the toggle then counts as
    // off.
    const juce::Component::SafePointer<AppTipDialog> safeDialog (dialog);
    // The tree itself, not the host: the answer may come after the application has gone.
    auto* settings = host.settings();
    juce::ValueTree uiState = settings != nullptr ? settings->uiStateTree : juce::ValueTree();
    // The tip and the callback are captured by copy, because the caller's references may be gone
    // by then. The lambda is mutable because setProperty() is not const on the captured tree.
    juce::ModalComponentManager::getInstance()->attachCallback (
        window, juce::ModalCallbackFunction::create ([uiState, safeDialog, tip, callback] (int result) mutable {
            AppTipResult answer;
            // The text is tested too, because in a tip without an action the OK button means close
            // and its non-zero result must not count as an action.
            answer.actionChosen = tip.actionText.isNotEmpty() && result != 0;
            answer.suppress = tip.offerSuppression && safeDialog != nullptr && safeDialog->suppressToggle.getToggleState();

            // A tip without a name has no key to store under, and without settings the tree is
            // invalid. In both cases nothing is saved, yet the callback still sees suppress as
            // true.
            if (answer.suppress && tip.name.isNotEmpty())
                if (uiState.isValid())
                    uiState.setProperty (makeTipSuppressedKey (tip.name), true, nullptr);

            // Calling an empty std::function would throw, so passing no callback is allowed.
            if (callback)
                callback (answer);
        }));
}
