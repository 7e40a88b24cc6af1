/*
 * Checks numeric settings against a table of rules, each found by tree type and key. Stored values
 * go through check, which uses parse for text and either yields an acceptable number or nothing;
 * out-of-range values are never clamped. get falls back to the rule's default without touching the
 * tree, while repair writes that default into it. Keys without a rule are only examined by repair,
 * and only for values that are not finite.
 */
#include "document/SettingsNumbers.h"
#include "document/AppSettings.h"
#include "core/Identifiers.h"

#include <charconv>
#include <cmath>

namespace
{
    using Rule = SettingsNumbers::Rule;
    namespace D = SettingsDefaults;
    namespace K = SettingsKeys;

    Rule real (const juce::Identifier& tree, const juce::Identifier& key, double def, double lo, double hi)
    {
        return { tree, key, def, lo, hi, false };
    }

    Rule whole (const juce::Identifier& tree, const juce::Identifier& key, int def, int lo, int hi)
    {
        return { tree, key, (double) def, (double) lo, (double) hi, true };
    }

    bool looksNonFinite (const juce::String& text)
    {
        // The whole text has to match after the signs are stripped: "-INF" does, "info" does not.
        // The prefix test covers forms such as "nan(ind)".
        const auto t = text.trim().trimCharactersAtStart ("+-").toLowerCase();
        return t == "nan" || t == "inf" || t == "infinity" || t.startsWith ("nan(");
    }
}

const std::vector<SettingsNumbers::Rule>& SettingsNumbers::rules()
{
    // Built on the first call and never changed afterwards, so the pointers that find returns stay
    // valid. Each default has to lie within its own range, because get returns it and repair
    // stores it without a check.
    static const std::vector<Rule> table {
        // "AppSettings"
        whole (IDs::AppSettings, IDs::SettingsVersion, D::SettingsVersion, 0, 1000000),
        whole (IDs::AppSettings, IDs::StemFormatQ, D::StemFormatQ, 0, 10),
        whole (IDs::AppSettings, IDs::StemQuality, D::StemQuality, 0, 10),
        real (IDs::AppSettings, IDs::MarkerTracksScaleFactor, D::MarkerTracksScaleFactor, 0.5, 4.0),
        real (IDs::AppSettings, IDs::BottomPanelScaleFactor, D::BottomPanelScaleFactor, 0.5, 4.0),
        whole (IDs::AppSettings, IDs::PromptToSave, D::PromptToSave, 0, 1),
        whole (IDs::AppSettings, IDs::SpacebarPlaysFromLast, D::SpacebarPlaysFromLast, 0, 1),
        whole (IDs::AppSettings, IDs::OnAudioSongLoadedShowTab, D::OnAudioSongLoadedShowTab, 0, 16),
        whole (IDs::AppSettings, IDs::OnPlaylistLoadedShowTab, D::OnPlaylistLoadedShowTab, 0, 16),
        whole (IDs::AppSettings, IDs::SimplifyChords, D::SimplifyChords, 0, 16),
        whole (IDs::AppSettings, IDs::ChordNotationFormat, D::ChordNotationFormat, 0, 2),
        whole (IDs::AppSettings, IDs::CountInNumBars, D::CountInNumBars, 1, 16),
        whole (IDs::AppSettings, IDs::MetroSubdivisions, D::MetroSubdivisions, 1, 8),
        whole (IDs::AppSettings, IDs::MidiExpOptions, D::MidiExpOptions, 0, 0xffffff),
        whole (IDs::AppSettings, IDs::DevMode, D::DevMode, 0, 16),
        // "UiState"
        whole (IDs::UiState, K::AutoScroll, D::AutoScroll, 0, 2),
        whole (IDs::UiState, K::MouseWheelAction, D::MouseWheelAction, 0, 1),
        whole (IDs::UiState, K::ZoomRefPt, D::ZoomRefPt, 0, 3),
        whole (IDs::UiState, K::CB_ShowTime, D::CB_ShowTime, 0, 16),
        whole (IDs::UiState, K::SB_ActiveTab, D::SB_ActiveTab, 0, 64),
        whole (IDs::UiState, K::BP_ActiveTab, D::BP_ActiveTab, 0, 64),
        whole (IDs::UiState, K::FB_ActiveDirTab, D::FB_ActiveDirTab, 0, 64),
        whole (IDs::UiState, K::OVR_ShowSections, D::OVR_ShowSections, 0, 1),
        whole (IDs::UiState, K::OVR_LargeText, D::OVR_LargeText, 0, 1),
        whole (IDs::UiState, K::OVR_ShowWaveform, D::OVR_ShowWaveform, 0, 1),
        real (IDs::UiState, IDs::masterVolume, D::masterVolume, 0.0, 1.0),
        // "WindowPos"
        whole (IDs::WindowPos, K::SettingsDlg_ActiveTab, D::SettingsDlg_ActiveTab, 0, 3),
        // "PianoBar"
        real (IDs::PianoBar, IDs::PB_Tone, D::PB_Tone, 0.0, 2.0),
        // "Layout"
        whole (IDs::Layout, IDs::SidePanelWidth, D::SidePanelWidth, 0, 10000),
        // "SongSheet"
        whole (IDs::SongSheet, IDs::ZoomLevel, 100, 10, 200),
    };
    return table;
}

const SettingsNumbers::Rule* SettingsNumbers::find (const juce::Identifier& treeType, const juce::Identifier& key)
{
    // Both parts must match, since the same key name can occur under different tree types; the
    // first matching row wins.
    for (auto& rule : rules())
        if (rule.key == key && rule.tree == treeType)
            return &rule;
    return nullptr;
}

std::optional<double> SettingsNumbers::parse (const juce::String& text)
{
    // from_chars accepts neither leading spaces nor a plus sign, so both are removed first.
    auto t = text.trim().toStdString();
    if (! t.empty() && t.front() == '+')
        t.erase (0, 1);
    if (t.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars (t.data(), t.data() + t.size(), value);
    // Requiring the end of the text refuses partial reads: "12px" and "0,5" give nothing. An
    // overflowing "1e999" is reported as an error, but "inf" and "nan" do parse, so callers must
    // still test for a finite value.
    if (error != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return value;
}

std::optional<double> SettingsNumbers::check (const juce::var& value, const Rule& rule)
{
    // Stays empty for a void value, an array or an object, which then fails like unreadable text.
    std::optional<double> number;
    if (value.isString())
        number = parse (value.toString());
    else if (value.isBool())
        number = (bool) value ? 1.0 : 0.0;
    else if (value.isInt() || value.isInt64() || value.isDouble())
        number = (double) value;

    // NaN compares false with both limits, so the range test alone would let it through. The
    // limits themselves are allowed.
    if (! number || ! std::isfinite (*number) || *number < rule.minimum || *number > rule.maximum)
        return std::nullopt;
    // A fraction is refused, not rounded: for a whole-number key 3.0 passes and 3.5 does not.
    if (rule.integer && std::floor (*number) != *number)
        return std::nullopt;
    return number;
}

double SettingsNumbers::get (const juce::ValueTree& tree, const juce::Identifier& key)
{
    const auto* rule = find (tree.getType(), key);
    // An invalid tree has an empty type and so finds no rule either; where assertions are compiled
    // out the result is 0.
    jassert (rule != nullptr); // every numeric setting has a row in the table
    if (rule == nullptr)
        return 0.0;
    if (const auto* value = tree.getPropertyPointer (key))
        if (auto number = check (*value, *rule))
            return *number;
    return rule->defaultValue;
}

int SettingsNumbers::getInt (const juce::ValueTree& tree, const juce::Identifier& key)
{
    // An integer key's value is already whole, so rounding only matters for a real key, where 0.5
    // gives 1.
    return (int) std::lround (get (tree, key));
}

juce::StringArray SettingsNumbers::repair (juce::ValueTree& tree)
{
    juce::StringArray changed;
    if (! tree.isValid())
        return changed;

    for (auto& rule : rules())
    {
        if (rule.tree != tree.getType())
            continue;
        // A missing key is left missing, because get supplies the default anyway.
        if (const auto* value = tree.getPropertyPointer (rule.key); value != nullptr && ! check (*value, rule))
        {
            changed.add (rule.key.toString());
            // Stored as an int so that a whole-number setting does not turn into a floating-point
            // value.
            if (rule.integer)
                tree.setProperty (rule.key, (int) rule.defaultValue, nullptr);
            else
                tree.setProperty (rule.key, rule.defaultValue, nullptr);
        }
    }

    // Runs backwards because removing a property shifts the ones after it.
    for (int i = tree.getNumProperties(); --i >= 0;)
    {
        const auto name = tree.getPropertyName (i);
        if (find (tree.getType(), name) != nullptr)
            continue;
        // Refers to the value inside the tree, so it must not be used once the property is
        // removed.
        const auto& value = tree[name];
        const bool bad = value.isDouble() ? ! std::isfinite ((double) value)
                                          : value.isString() && looksNonFinite (value.toString());
        if (bad)
        {
            changed.add (name.toString());
            tree.removeProperty (name, nullptr);
        }
    }
    return changed;
}
